/*
 * Links view classes into a superclass chain that subclass tests and property lookups climb, and
 * keeps a table from names to classes.
 */
#include "ui/ViewClass.h"

namespace ui {

namespace {
// Built on first use, because classes register themselves during static initialization, where the
// order between source files is not fixed.
std::map<std::string, const ViewClass*>& registry() {
    static std::map<std::string, const ViewClass*> classes;
    return classes;
}
}  // namespace

ViewClass::ViewClass(std::string name, const ViewClass* superclass, std::function<std::shared_ptr<View>()> make)
    : name_(std::move(name)), superclass_(superclass), make_(std::move(make)),
      connections_(superclass ? &superclass->connections() : nullptr) {}

bool ViewClass::isSubclassOf(const ViewClass& other) const {
    for (const ViewClass* c = this; c; c = c->superclass_)
        if (c == &other) return true;
    return false;
}

ViewClass& ViewClass::property(const std::string& name, PropertySetter setter) {
    properties_[name] = std::move(setter);
    return *this;
}

// The nearest class wins, so a subclass can replace an inherited setter by using the same name.
const ViewClass::PropertySetter* ViewClass::findProperty(const std::string& name) const {
    for (const ViewClass* c = this; c; c = c->superclass_)
        if (auto it = c->properties_.find(name); it != c->properties_.end()) return &it->second;
    return nullptr;
}

const ViewClass* ViewClass::named(const std::string& name) {
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

void ViewClass::registerClass(const ViewClass& c) { registry()[c.name()] = &c; }

}  // namespace ui
