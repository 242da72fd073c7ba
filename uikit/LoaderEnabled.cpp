/*
 * Attaches pulsing loaders to views and finds them again through one shared table keyed by the
 * view's address. The ways of adding a loader all end in addLoaderWithRadius, which records the
 * loader and places it as a subview. Dismissing and removing both take the entry out of the table
 * first and differ only in how the loader then leaves the view.
 */
#include "uikit/LoaderEnabled.h"

#include "base/Shared.h"
#include "uikit/HexColor.h"

#include <map>

namespace radio {

namespace {

// Each view's attached loader, held strongly for the view; entries of views
// that are gone are dropped on the next use.
struct Attachments {
    // The weak pointer shows when the view has gone, which the raw address used as key cannot
    // tell.
    struct Entry {
        std::weak_ptr<ui::View> view;
        std::shared_ptr<YoxLoader> loader;
    };
    std::map<const ui::View*, Entry> entries;

    void prune() {
        // Erasing returns the next valid iterator, so the loop must not advance again after it.
        for (auto it = entries.begin(); it != entries.end();)
            it = it->second.view.expired() ? entries.erase(it) : std::next(it);
    }
    std::shared_ptr<YoxLoader> take(const ui::View& view) {
        // Pruning before the lookup keeps a new view at a reused address from getting the loader
        // of a view that is gone.
        prune();
        auto it = entries.find(&view);
        if (it == entries.end()) return nullptr;
        auto loader = std::move(it->second.loader);
        // The entry goes before the caller acts on the loader, so a second dismiss or remove finds
        // nothing and does nothing.
        entries.erase(it);
        return loader;
    }
};

Attachments& attachments() {
    static base::SharedSlot<Attachments> slot;
    return *slot.get();
}

}  // namespace

void LoaderEnabled::addLoader(ui::View& view) { addLoaderWithRadius(view, kRadius, {0, 0}); }

void LoaderEnabled::addLoaderAtX(ui::View& view, float x, float y) {
    const float halfWidth = float(view.frame().width()) / 2;
    const float halfHeight = float(view.frame().height()) / 2;
    // A view without width or height has only its middle to offer.
    const float ox = halfWidth != 0 ? (x - halfWidth) / halfWidth : 0;
    // Turns a coordinate into halves from the middle: at height 200, y = 150 gives (150 - 100) /
    // 100 = 0.5, which addLoaderWithRadius turns back into 100 + 0.5 * 100 = 150.
    const float oy = halfHeight != 0 ? (y - halfHeight) / halfHeight : 0;
    addLoaderWithRadius(view, kRadius, {ox, oy});
}

void LoaderEnabled::addLoaderWithRadius(ui::View& view, float radius, gfx::Point offset) {
    // 0x14 in RGBA order is black with alpha 20 / 255, about 0.08.
    auto loader = YoxLoader::loaderWithRadius(radius, HexColor::colorWithRGBA(0x14));
    auto& a = attachments();
    a.prune();
    // Replaces an earlier entry, so getLoader, dismissLoader and removeLoader reach only the
    // newest loader. The view must already be owned by a shared pointer for sharedFromThis to
    // work.
    a.entries[&view] = {view.sharedFromThis(), loader};
    const float halfWidth = float(view.frame().width()) / 2;
    const float halfHeight = float(view.frame().height()) / 2;
    loader->setCenter({halfWidth + float(offset.x) * halfWidth, halfHeight + float(offset.y) * halfHeight});
    // With all four margins flexible, the loader can keep its relative place when the view is
    // resized.
    loader->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin |
                                ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleBottomMargin);
    view.addSubview(loader);
}

std::shared_ptr<YoxLoader> LoaderEnabled::getLoader(const ui::View& view) {
    auto& a = attachments();
    a.prune();
    auto it = a.entries.find(&view);
    return it == a.entries.end() ? nullptr : it->second.loader;
}

void LoaderEnabled::dismissLoader(ui::View& view) {
    if (auto loader = attachments().take(view)) loader->dismiss();
}

void LoaderEnabled::removeLoader(ui::View& view) {
    if (auto loader = attachments().take(view)) loader->removeFromSuperview();
}

}  // namespace radio
