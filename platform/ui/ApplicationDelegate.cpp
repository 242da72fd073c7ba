/*
 * Answers connectionTable() with one shared, default-constructed table, unless a delegate
 * overrides it.
 */
#include "ui/ApplicationDelegate.h"

namespace ui {

const ConnectionTable& ApplicationDelegate::connectionTable() const {
    static const ConnectionTable none;
    return none;
}

}  // namespace ui
