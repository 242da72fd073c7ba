#pragma once

#include "gfx/Geometry.h"
#include "ui/View.h"
#include "uikit/YoxLoader.h"

#include <memory>

namespace radio {

// A pulsing loader on any view, while it waits for data. A view holds one
// attached loader at a time.
struct LoaderEnabled {
    static constexpr float kRadius = 15;

    // In the middle of the view.
    static void addLoader(ui::View& view);
    // Centred on the point of the view's own coordinates.
    static void addLoaderAtX(ui::View& view, float x, float y);
    // Centred at the offset from the middle, in halves of the view's size:
    // (-1, -1) is the top-left corner, (1, 1) the bottom-right one. A loader
    // attached before stays in the view, pulsing.
    static void addLoaderWithRadius(ui::View& view, float radius, gfx::Point offset);
    static std::shared_ptr<YoxLoader> getLoader(const ui::View& view);
    // Detaches the loader, which goes when its current pulse ends.
    static void dismissLoader(ui::View& view);
    // Detaches the loader and takes it out of the view at once.
    static void removeLoader(ui::View& view);
};

}  // namespace radio
