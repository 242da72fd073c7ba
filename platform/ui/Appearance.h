#pragma once

#include "ui/ViewClass.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;

// Appearance proxies: settings recorded for one exact class (not its
// subclasses) and given to each view of that class when it first moves
// to a window, in the order they were recorded.
class Appearance {
public:
    template <class T>
    static void set(std::function<void(T&)> setter) {
        add(T::viewClass(), [setter](View& v) { setter(static_cast<T&>(v)); });
    }
    static void add(const ViewClass& cls, std::function<void(View&)> setter);
    static std::size_t count(const ViewClass& cls);
    static void applyTo(View& view);
    static void reset();
};

}  // namespace ui
