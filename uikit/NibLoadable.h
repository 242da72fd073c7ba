#pragma once

#include "gfx/Geometry.h"
#include "ui/View.h"

#include <memory>

namespace radio {

// Loading a view class's interface file without the component machinery.
struct NibLoadable {
    // The first top-level object of the file named after the class (the
    // last "."-separated part of its name); none when the file fails.
    template <class T>
    static std::shared_ptr<ui::View> loadFromNib() {
        return loadFromNib(T::viewClass());
    }
    template <class T>
    static std::shared_ptr<ui::View> loadFromNib(const gfx::Rect& frame) {
        auto v = loadFromNib(T::viewClass());
        if (v) v->setFrame(frame);
        return v;
    }
    static std::shared_ptr<ui::View> loadFromNib(const ui::ViewClass& cls);
};

}  // namespace radio
