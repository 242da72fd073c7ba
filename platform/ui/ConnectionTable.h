#pragma once

#include "base/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>


namespace ui {

class Control;

// The outlets and actions of a class that interface files may connect, by
// name. Outlets are weak or strong members; an outlet refuses an object of
// the wrong class.
class ConnectionTable {
public:
    using OutletSetter = std::function<bool(base::Object& owner, const std::shared_ptr<base::Object>& value)>;
    using ActionMaker = std::function<std::function<void(Control&)>(base::Object& owner)>;

    explicit ConnectionTable(const ConnectionTable* parent = nullptr) : parent_(parent) {}
    void setParent(const ConnectionTable* parent) { parent_ = parent; }

    template <class O, class V>
    ConnectionTable& outlet(const std::string& name, std::weak_ptr<V> O::*member) {
        outlets_[name] = [member](base::Object& owner, const std::shared_ptr<base::Object>& value) {
            auto typed = std::dynamic_pointer_cast<V>(value);
            if (value && !typed) return false;
            static_cast<O&>(owner).*member = typed;
            return true;
        };
        return *this;
    }
    template <class O, class V>
    ConnectionTable& outlet(const std::string& name, std::shared_ptr<V> O::*member) {
        outlets_[name] = [member](base::Object& owner, const std::shared_ptr<base::Object>& value) {
            auto typed = std::dynamic_pointer_cast<V>(value);
            if (value && !typed) return false;
            static_cast<O&>(owner).*member = typed;
            return true;
        };
        return *this;
    }
    template <class O>
    ConnectionTable& action(const std::string& name, void (O::*method)(Control& sender)) {
        actions_[name] = [method](base::Object& owner) -> std::function<void(Control&)> {
            // The target is weak: the owner's lifetime is its own.
            auto* o = &static_cast<O&>(owner);
            std::weak_ptr<base::Object> weak = owner.weak_from_this();
            const bool tracked = !weak.expired();
            return [o, weak, tracked, method](Control& sender) {
                if (tracked && weak.expired()) return;
                (o->*method)(sender);
            };
        };
        return *this;
    }

    const OutletSetter* findOutlet(const std::string& name) const;
    const ActionMaker* findAction(const std::string& name) const;

private:
    const ConnectionTable* parent_;
    std::map<std::string, OutletSetter> outlets_;
    std::map<std::string, ActionMaker> actions_;
};

// Anything an interface file can be loaded for (its owner).
class Connectable {
public:
    virtual ~Connectable() = default;
    virtual const ConnectionTable& connectionTable() const = 0;
};

}  // namespace ui
