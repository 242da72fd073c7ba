#pragma once

#include <cstdint>
#include <memory>

namespace net {

// The handle of one transfer of HttpClient. Copies share the transfer; a
// handle that outlives it does nothing.
class HttpTask {
public:
    // What a transfer offers its handles.
    class Control {
    public:
        virtual ~Control() = default;
        virtual void cancel() = 0;
        virtual bool isPending() const = 0;
    };

    HttpTask() = default;
    HttpTask(std::weak_ptr<Control> control, std::uint64_t identifier)
        : control_(std::move(control)), identifier_(identifier) {}

    // Stops the transfer. Called on the main loop, it guarantees that
    // neither completion nor progress is delivered afterwards.
    void cancel();
    // Started and neither delivered nor cancelled.
    bool isPending() const;
    // Unique in the process; 0 for an empty handle.
    std::uint64_t identifier() const { return identifier_; }

private:
    std::weak_ptr<Control> control_;
    std::uint64_t identifier_ = 0;
};

}  // namespace net
