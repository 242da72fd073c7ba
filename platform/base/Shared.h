#pragma once

#include <functional>
#include <memory>

namespace base {

// The registry of process-wide shared objects, so that tests can drop them
// all between cases. Main thread only.
class Shared {
public:
    static void registerReset(std::function<bool()> reset);
    // Drops every shared object; repeats while dropping one recreated another.
    static void resetAll();
};

// One shared object, made on first use. Declare it as a function-local static.
template <class T>
class SharedSlot {
public:
    SharedSlot() {
        Shared::registerReset([this] {
            if (!object_) return false;
            auto dropped = std::move(object_);
            object_.reset();
            return true;
        });
    }
    template <class Make>
    const std::shared_ptr<T>& get(Make&& make) {
        if (!object_) object_ = make();
        return object_;
    }
    const std::shared_ptr<T>& get() {
        if (!object_) object_ = std::make_shared<T>();
        return object_;
    }
    bool exists() const { return object_ != nullptr; }

private:
    std::shared_ptr<T> object_;
};

}  // namespace base
