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
// Shared objects that hold each other strongly name a release step: it runs
// on the object as the reset drops it, and lets go of the others, so that
// the cycle does not keep them alive.
template <class T>
class SharedSlot {
public:
    SharedSlot() : SharedSlot(nullptr) {}
    explicit SharedSlot(std::function<void(T&)> release) {
        Shared::registerReset([this, release = std::move(release)] {
            if (!object_) return false;
            auto dropped = std::move(object_);
            object_.reset();
            if (release) release(*dropped);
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
