#pragma once

#include "base/Error.h"
#include "base/Value.h"
#include "ui/ConnectionTable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {

class View;

// The run-time description of a view class: its name, its superclass, how
// to make one, the properties an interface file may set and the outlets and
// actions it may connect. This small table is all the reflection there is.
class ViewClass {
public:
    // Sets a property from an interface file's value; an error value when
    // the value does not fit.
    using PropertySetter = std::function<base::ErrorPtr(View&, const base::Value&)>;

    ViewClass(std::string name, const ViewClass* superclass, std::function<std::shared_ptr<View>()> make);

    const std::string& name() const { return name_; }
    const ViewClass* superclass() const { return superclass_; }
    bool isSubclassOf(const ViewClass& other) const;  // itself included
    std::shared_ptr<View> make() const { return make_ ? make_() : nullptr; }

    ViewClass& property(const std::string& name, PropertySetter setter);
    template <class T>
    ViewClass& property(const std::string& name, std::function<base::ErrorPtr(T&, const base::Value&)> setter) {
        return property(name, [setter](View& v, const base::Value& value) { return setter(static_cast<T&>(v), value); });
    }
    const PropertySetter* findProperty(const std::string& name) const;  // walks the superclasses

    ConnectionTable& connections() { return connections_; }
    const ConnectionTable& connections() const { return connections_; }

    // Classes by name, for interface files. Every class registers itself
    // when it is first described.
    static const ViewClass* named(const std::string& name);
    static void registerClass(const ViewClass& c);

private:
    std::string name_;
    const ViewClass* superclass_;
    std::function<std::shared_ptr<View>()> make_;
    std::map<std::string, PropertySetter> properties_;
    ConnectionTable connections_;
};

// Declares the class description of a view class (inside the class).
#define UI_VIEW_CLASS(Class)                                                  \
public:                                                                       \
    static ::ui::ViewClass& viewClass();                                      \
    const ::ui::ViewClass& isa() const override { return Class::viewClass(); } \
                                                                              \
private:

// Defines the description in the class's source; the body fills in
// properties and connections of `c`, a ViewClass&.
#define UI_DEFINE_VIEW_CLASS(Class, Super, ...)                                                     \
    ::ui::ViewClass& Class::viewClass() {                                                           \
        static ::ui::ViewClass* described = [] {                                                    \
            auto* c = new ::ui::ViewClass(#Class, &Super::viewClass(), [] { return std::make_shared<Class>(); }); \
            [[maybe_unused]] ::ui::ViewClass& cls = *c;                                             \
            __VA_ARGS__                                                                             \
            ::ui::ViewClass::registerClass(*c);                                                     \
            return c;                                                                               \
        }();                                                                                        \
        return *described;                                                                          \
    }                                                                                               \
    [[maybe_unused]] static const bool Class##_registered = (Class::viewClass(), true);

}  // namespace ui
