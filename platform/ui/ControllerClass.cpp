/*
 * Builds a controller class description whose connection table is given its superclass's table,
 * and tests descent by following superclass links, comparing addresses, not names.
 */
#include "ui/ControllerClass.h"

namespace ui {

ControllerClass::ControllerClass(std::string name, const ControllerClass* superclass)
    : name_(std::move(name)), superclass_(superclass),
      connections_(superclass ? &superclass->connections() : nullptr) {}

bool ControllerClass::isSubclassOf(const ControllerClass& other) const {
    for (const ControllerClass* c = this; c; c = c->superclass_)
        if (c == &other) return true;
    return false;
}

}  // namespace ui
