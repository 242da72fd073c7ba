#pragma once

#include "ui/ConnectionTable.h"

#include <string>

namespace ui {

// The run-time description of a view-controller class: its name (which
// also names its interface file), its superclass and the outlets and
// actions an interface file may connect to it as owner.
class ControllerClass {
public:
    ControllerClass(std::string name, const ControllerClass* superclass);

    const std::string& name() const { return name_; }
    const ControllerClass* superclass() const { return superclass_; }
    bool isSubclassOf(const ControllerClass& other) const;  // itself included

    ConnectionTable& connections() { return connections_; }
    const ConnectionTable& connections() const { return connections_; }

private:
    std::string name_;
    const ControllerClass* superclass_;
    ConnectionTable connections_;
};

// Declares the description of a controller class (inside the class).
#define UI_CONTROLLER_CLASS(Class)                                                       \
public:                                                                                  \
    static ::ui::ControllerClass& controllerClass();                                     \
    const ::ui::ControllerClass& isa() const override { return Class::controllerClass(); } \
                                                                                         \
private:

// Defines it in the class's source; the body fills in the connections of
// `cls`, a ControllerClass&.
#define UI_DEFINE_CONTROLLER_CLASS(Class, Super, ...)                                   \
    ::ui::ControllerClass& Class::controllerClass() {                                   \
        static ::ui::ControllerClass* described = [] {                                  \
            auto* c = new ::ui::ControllerClass(#Class, &Super::controllerClass());     \
            [[maybe_unused]] ::ui::ControllerClass& cls = *c;                           \
            __VA_ARGS__                                                                 \
            return c;                                                                   \
        }();                                                                            \
        return *described;                                                              \
    }

}  // namespace ui
