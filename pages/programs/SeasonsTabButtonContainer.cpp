/*
 * Lays out one tab per title in a scrolling strip and keeps an indicator in step with a second
 * scroll view that holds the pages. A tap only reports the tab's index through the selection
 * callback; the owner answers with selectIndex, which sets the flags and scrolls the strip. The
 * indicator moves separately, in updateWithScrollView, from the pages' offset. Tabs, titles and
 * pages share one index, so their order has to agree.
 */
#include "pages/programs/SeasonsTabButtonContainer.h"

#include "pages/programs/SeasonTabButtonView.h"
#include "uikit/YxColors.h"

#include <algorithm>

namespace radio {

UI_DEFINE_VIEW_CLASS(SeasonsTabButtonContainer, ui::ScrollView)

std::shared_ptr<SeasonsTabButtonContainer> SeasonsTabButtonContainer::initWithFrame(
    const gfx::Rect& frame, const std::vector<std::string>& titles, SelectionChangedBlock selectionChangedBlock) {
    auto strip = ui::View::make<SeasonsTabButtonContainer>(frame);
    strip->selectionChangedBlock_ = std::move(selectionChangedBlock);
    strip->setupButtonsWithTitles(titles);
    strip->setAppearanceWithTitles(titles);
    return strip;
}

void SeasonsTabButtonContainer::setAppearanceWithTitles(const std::vector<std::string>& titles) {
    setBackgroundColor(YxColors::yx_cararraColor());
    // The content is at least as wide as the strip: with a frame 320 wide, two titles need 190 and
    // get 320, while six get 570 and can scroll by 250.
    const double width = std::max(double(titles.size()) * kTabWidth, frame().width());
    setContentSize({width, 1.0});
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setDelaysContentTouches(true);
}

// Needs a strip already held by a shared_ptr, because the tabs' callbacks take a weak reference to
// it. The indicator is added before the tabs and so lies beneath them.
void SeasonsTabButtonContainer::setupButtonsWithTitles(const std::vector<std::string>& titles) {
    selectionIndicator_ = ui::View::make(gfx::Rect(0, 0, kTabWidth, frame().height()));
    selectionIndicator_->setBackgroundColor(YxColors::yx_pampas2Color());
    selectionIndicator_->setUserInteractionEnabled(false);
    addSubview(selectionIndicator_);
    std::vector<std::shared_ptr<SeasonTabButtonView>> tabs;
    // The tabs' callbacks refer to the strip without owning it.
    std::weak_ptr<SeasonsTabButtonContainer> weak =
        std::static_pointer_cast<SeasonsTabButtonContainer>(sharedFromThis());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto tab = SeasonTabButtonView::viewWithTitle(
            titles[i],
            [weak, i](SeasonTabButtonView&) {
                auto self = weak.lock();
                if (self && self->selectionChangedBlock_) self->selectionChangedBlock_(i);
            },
            [] {});
        auto f = tab->frame();
        tab->setFrame({double(i) * kTabWidth, f.y(), f.width(), f.height()});
        addSubview(tab);
        tabs.push_back(std::move(tab));
    }
    buttons_ = std::move(tabs);
}

// The new tabs start deselected, so selectedIndex gives kNotFound until selectIndex is called
// again.
void SeasonsTabButtonContainer::updateTitles(const std::vector<std::string>& titles) {
    for (const auto& tab : buttons_) tab->removeFromSuperview();
    buttons_.clear();
    setupButtonsWithTitles(titles);
}

std::size_t SeasonsTabButtonContainer::selectedIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->selected()) return i;
    return kNotFound;
}

// Does not call the selection callback, so the owner can call this from that very callback without
// looping.
void SeasonsTabButtonContainer::selectIndex(std::size_t index) {
    for (const auto& tab : buttons_) tab->deselect();
    if (index >= buttons_.size()) return;
    buttons_[index]->select();
    setOffsetAnimated(static_cast<float>(double(index) * kTabWidth));
}

void SeasonsTabButtonContainer::updateWithScrollView(const ui::ScrollView& pages) {
    const double pagesWidth = pages.contentSize().width;
    // Without pages (a series without seasons) the indicator stays at the start.
    const float share = pagesWidth > 0 ? static_cast<float>(pages.contentOffset().x / pagesWidth) : 0.0f;
    // The share of the pages' width becomes the same share of the tabs' width: three pages of 320
    // at offset 320 give 320 / 960, and a third of 285 puts the indicator at 95, the second tab.
    const float x = share * static_cast<float>(double(buttons_.size()) * kTabWidth);
    if (pages.isDragging()) {
        const auto current = static_cast<float>(contentOffset().x);
        setOffset(current + (x - current));
    }
    if (selectionIndicator_) {
        auto f = selectionIndicator_->frame();
        selectionIndicator_->setFrame({x, f.y(), f.width(), f.height()});
    }
}

void SeasonsTabButtonContainer::setOffset(float x) {
    const auto most = static_cast<float>(contentSize().width - frame().width());
    x = std::min(x, most);
    x = std::max(x, 0.0f);
    setContentOffset({x, 0}, false);
}

// The last tabs cannot reach the left edge: with six tabs in a strip 320 wide, index 3 asks for
// 285 and gets 250.
void SeasonsTabButtonContainer::setOffsetAnimated(float x) {
    const auto most = static_cast<float>(contentSize().width - frame().width());
    x = std::min(x, most);
    setContentOffset({x, 0}, true);
}

}  // namespace radio
