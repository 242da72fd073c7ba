/*
 * Filling in a title and laying it out are two separate passes. setTitleTo changes the text while
 * the view is hidden, and a delayed adjustFrame measures the text, places label and chevron and
 * reveals the view. Both positions come from the screen's width and the view's own left edge, so
 * they are right only if the view already stands where the bar puts it. Taps run the block stored
 * at creation.
 */
#include "pages/programs/SelectCategoryTitleView.h"

#include "pages/programs/LocalizedFormat.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>

namespace radio {

UI_DEFINE_VIEW_CLASS(SelectCategoryTitleView, ComponentView,
    cls.connections()
        .outlet("titleLabel", &SelectCategoryTitleView::titleLabel_)
        .outlet("toggleIcon", &SelectCategoryTitleView::toggleIcon_)
        .outlet("accessibilityButtonLabel", &SelectCategoryTitleView::accessibilityButtonLabel_)
        .action("press:", &SelectCategoryTitleView::press);
)

namespace {
// The room kept between the title and the chevron, and the screen's edge.
constexpr double kTitleGap = 6;
}  // namespace

std::shared_ptr<SelectCategoryTitleView> SelectCategoryTitleView::viewWithPressedBlock(std::function<void()> pressedBlock) {
    auto view = ComponentView::view<SelectCategoryTitleView>();
    view->pressedBlock = std::move(pressedBlock);
    view->setAccessibilityIdentifier(kIdentifier);
    const auto f = view->frame();
    // Only the width changes: a screen 375 wide gives 255, and one narrower than the reserved room
    // gives 0, not a negative width.
    view->setFrame({f.x(), f.y(), std::max(0.0, pageWidth() - kBarButtonsRoom), f.height()});
    return view;
}

double SelectCategoryTitleView::pageWidth() { return ui::Screen::main()->bounds().width(); }

void SelectCategoryTitleView::setTitleTo(const std::string& title) {
    setHidden(true);
    if (auto label = titleLabel()) label->setText(title);
    if (auto button = accessibilityButtonLabel())
        button->setAccessibilityLabel(
            LocalizedFormat::filled(base::Bundle::main()->localizedString(kAccessibilityKey), {title}));
    // The delayed call holds the view weakly, so a title view dropped within the delay is not kept
    // alive just to be laid out.
    std::weak_ptr<SelectCategoryTitleView> weak = std::static_pointer_cast<SelectCategoryTitleView>(sharedFromThis());
    base::RunLoop::main().after(kAdjustDelay, std::weak_ptr<const void>(weak), [weak] {
        if (auto self = weak.lock()) self->adjustFrame();
    });
}

void SelectCategoryTitleView::adjustFrame() {
    const double left = frame().x();
    // Screen positions become the view's own by taking off its left edge. On a screen 375 wide
    // with the view at 60, the centre is 127.5 and the chevron stands at 240. The room on the two
    // sides is then 121.5 and 106.5; the smaller one counts for both, so the title stays centred
    // and is at most 213 wide.
    const double centreX = pageWidth() / 2 - left;
    auto icon = toggleIcon();
    const double iconLeft = pageWidth() - left - kToggleInset;
    if (icon) {
        const auto f = icon->frame();
        icon->setFrame({iconLeft, f.y(), f.width(), f.height()});
    }
    if (auto label = titleLabel()) {
        // As wide as the text, but never over the chevron nor out of the view.
        const double half = std::max(0.0, std::min(centreX - kTitleGap, iconLeft - kTitleGap - centreX));
        const auto f = label->frame();
        const double width = std::min(label->sizeThatFits({0, f.height()}).width, 2 * half);
        label->setFrame({centreX - width / 2, f.y(), width, f.height()});
    }
    setHidden(false);
}

void SelectCategoryTitleView::press(ui::Control&) {
    if (pressedBlock) pressedBlock();
}

}  // namespace radio
