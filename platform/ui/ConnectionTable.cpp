/*
 * Finds an outlet or action by name, starting at the class's own table and going up its parents,
 * so the nearest entry wins; null means none has it.
 */
#include "ui/ConnectionTable.h"

namespace ui {

const ConnectionTable::OutletSetter* ConnectionTable::findOutlet(const std::string& name) const {
    for (const ConnectionTable* t = this; t; t = t->parent_)
        if (auto it = t->outlets_.find(name); it != t->outlets_.end()) return &it->second;
    return nullptr;
}

const ConnectionTable::ActionMaker* ConnectionTable::findAction(const std::string& name) const {
    for (const ConnectionTable* t = this; t; t = t->parent_)
        if (auto it = t->actions_.find(name); it != t->actions_.end()) return &it->second;
    return nullptr;
}

}  // namespace ui
