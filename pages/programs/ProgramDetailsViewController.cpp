/*
 * Builds a programme's details page: the first appearance fills the header, makes a tab and a page
 * for each kind of text the programme has, hides the parts and schedules the fade-in. A tapped tab
 * scrolls the pager, and the pager's scrolling is passed on to the tab bar, so taps and swipes
 * move its marker the same way. Closing fades the parts out and then runs the back block, which
 * has to take the page away, since nothing here dismisses it. Callbacks hold the page and its
 * views weakly, so a late one does nothing once they are gone.
 */
#include "pages/programs/ProgramDetailsViewController.h"

#include "core/ContributorDO.h"
#include "core/ProgramDO.h"
#include "core/YoxDateFormatter.h"
#include "pages/programs/ProgramInfoButtonContainer.h"
#include "pages/programs/ProgramInfoTextView.h"
#include "playback/AnalyticsManager.h"
#include "playback/TrackerActions.h"
#include "uikit/EasyAdding.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(ProgramDetailsViewController, ui::ViewController,
    cls.connections()
        .outlet("programTitle", &ProgramDetailsViewController::programTitle_)
        .outlet("programDate", &ProgramDetailsViewController::programDate_)
        .outlet("scrollView", &ProgramDetailsViewController::scrollView_)
        .outlet("closeButton", &ProgramDetailsViewController::closeButton_)
        .outlet("bgContainer", &ProgramDetailsViewController::bgContainer_)
        .outlet("gradient", &ProgramDetailsViewController::gradient_)
        .action("close:", &ProgramDetailsViewController::closePressed);
)

std::shared_ptr<ProgramDetailsViewController> ProgramDetailsViewController::initWithProgram(
    std::shared_ptr<ProgramDO> program, std::shared_ptr<ui::View> background, std::function<void()> backBlock) {
    auto page = ui::ViewController::make<ProgramDetailsViewController>();
    page->program_ = std::move(program);
    page->bgImage_ = std::move(background);
    page->backBlock = std::move(backBlock);
    // The screen it opens over stays behind it until its backdrop shows.
    page->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    return page;
}

std::weak_ptr<ProgramDetailsViewController> ProgramDetailsViewController::weakSelf() {
    return std::static_pointer_cast<ProgramDetailsViewController>(sharedFromThis());
}

float ProgramDetailsViewController::pageWidth() { return float(ui::Screen::main()->bounds().width()); }

// Entries can be null, for an outlet that is not connected or when there is no tab bar, so callers
// test each one. The gradient is left out because it is switched on at once, not faded.
std::vector<std::shared_ptr<ui::View>> ProgramDetailsViewController::fadingParts() const {
    return {scrollView(), buttonContainer_, closeButton(), programTitle(), programDate()};
}

void ProgramDetailsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The view can appear more than once; a second run would add the tabs and pages again and hide
    // everything.
    if (isSetup_) return;
    isSetup_ = true;
    if (auto holder = bgContainer(); holder && bgImage_) holder->addSubview(bgImage_);
    if (program_) {
        if (auto title = programTitle()) title->setText(program_->title().value_or(""));
        if (auto date = programDate()) {
            date->setText(YoxDateFormatter::programDayAndDate(program_).value_or(""));
            // VoiceOver reads this label instead of the visible date text.
            date->setAccessibilityLabel(YoxDateFormatter::programDayAndDateWithMonthName(program_));
        }
    }
    setupContent();
    // Comes after setupContent, which makes the tab bar that has to be hidden too.
    for (const auto& part : fadingParts())
        if (part) part->setAlpha(0);
    if (auto g = gradient()) g->setAlpha(0);
    auto weak = weakSelf();
    base::RunLoop::main().after(kFadeInDelay, std::weak_ptr<const void>(weak), [weak] {
        if (auto self = weak.lock()) self->fadeIn();
    });
}

void ProgramDetailsViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    AnalyticsManager::trackScreen(TrackerActions::PROGRAM_INFO());
}

namespace {
bool hasDescription(const std::shared_ptr<ProgramDO>& program) {
    return program && !ProgramInfoTextView::descriptionOf(*program).value_or("").empty();
}
bool hasContributors(const std::shared_ptr<ProgramDO>& program) { return program && !program->contributors().empty(); }
}  // namespace

// Uses the same two tests, in the same order, as the page list in setupContent. Changing only one
// of them would make a tab scroll to the wrong page.
std::vector<std::string> ProgramDetailsViewController::tabTitles() const {
    std::vector<std::string> titles;
    if (hasDescription(program_)) titles.push_back(base::Bundle::main()->localizedString("programdetails.aboutepisodebutton"));
    if (hasContributors(program_)) titles.push_back(kContributorsTitle);
    return titles;
}

void ProgramDetailsViewController::setupContent() {
    auto pager = scrollView();
    if (!pager) return;
    // The tabs and the pages in the same order: tab i shows page i.
    const std::vector<std::string> titles = tabTitles();
    pages_.clear();
    if (hasDescription(program_)) pages_.push_back(createDescription(program_));
    if (hasContributors(program_)) pages_.push_back(createContributors(program_));
    const double width = pageWidth();
    // Nothing to tell apart: no tab bar, and no marker to place.
    if (!titles.empty()) {
        std::weak_ptr<ui::ScrollView> weakPager = pager;
        // The bar is as tall as the space above the pager. On a pager 375 wide, tab 1 scrolls to x
        // 375 and keeps the vertical offset.
        buttonContainer_ = ProgramInfoButtonContainer::initWithFrame(
            gfx::Rect(0, 0, width, pager->frame().y()), titles, [weakPager](long index) {
                if (auto p = weakPager.lock())
                    p->setContentOffset({double(index) * p->frame().width(), p->contentOffset().y}, true);
            });
        auto f = buttonContainer_->frame();
        buttonContainer_->setFrame({f.x(), 0, f.width(), f.height()});
        view()->addSubview(buttonContainer_);
        // The bar was added last and spans the area above the pager, so the title, date and close
        // button are raised over it to stay visible and to keep getting taps.
        for (const std::shared_ptr<ui::View>& front :
             {std::shared_ptr<ui::View>(programTitle()), std::shared_ptr<ui::View>(programDate()),
              std::shared_ptr<ui::View>(closeButton())})
            if (front) view()->bringSubviewToFront(front.get());
    }
    auto weak = weakSelf();
    // The pager belongs to this page's view, so a strong pointer in its handler would keep the
    // page alive for good.
    pager->did_scroll = [weak](ui::ScrollView& scroll) {
        if (auto self = weak.lock()) self->scrollViewDidScroll(scroll);
    };
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        auto& page = *pages_[i];
        const auto f = page.frame();
        page.setFrame({double(i) * width, f.y(), f.width(), f.height()});
        pager->addSubview(pages_[i]);
    }
    // Two pages 375 wide give 750 to swipe across; the height of 1 leaves the pager nothing to
    // scroll vertically.
    pager->setContentSize({double(pages_.size()) * width, 1});
}

std::shared_ptr<ui::ScrollView> ProgramDetailsViewController::makePage(const std::shared_ptr<ui::View>& text) {
    auto pager = scrollView();
    const double height = pager ? pager->frame().height() : 0;
    auto page = ui::View::make<ui::ScrollView>(gfx::Rect(0, 0, pageWidth(), height));
    page->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    page->setShowsVerticalScrollIndicator(false);
    page->setShowsHorizontalScrollIndicator(false);
    EasyAdding::empty(*page);
    EasyAdding::pushMargin(*page, kTopMargin);
    if (auto info = std::dynamic_pointer_cast<ProgramInfoTextView>(text)) {
        const auto f = info->frame();
        info->setFrame({f.x(), f.y(), pageWidth(), f.height()});
        // Runs at the page's full width, set just above, and before the view joins the page.
        info->fixText();
    }
    EasyAdding::pushView(*page, text);
    return page;
}

std::shared_ptr<ui::ScrollView> ProgramDetailsViewController::createDescription(const std::shared_ptr<ProgramDO>& program) {
    return makePage(ProgramInfoTextView::viewWithProgram(program));
}

std::shared_ptr<ui::ScrollView> ProgramDetailsViewController::createContributors(const std::shared_ptr<ProgramDO>& program) {
    return makePage(ProgramInfoTextView::viewWithContributors(program ? program->contributors()
                                                                      : std::vector<std::shared_ptr<ContributorDO>>{}));
}

void ProgramDetailsViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // There is no tab bar when the programme has neither a description nor contributors, yet the
    // pager can still report scrolling.
    if (buttonContainer_) buttonContainer_->updateWithScrollView(scrollView);
}

void ProgramDetailsViewController::fadeIn() {
    // Closing can begin during the delay before the fade-in; without this test the parts would
    // come back while the page is leaving.
    if (closing_) return;
    if (auto g = gradient()) g->setAlpha(1);
    std::vector<std::weak_ptr<ui::View>> parts;
    for (const auto& part : fadingParts()) parts.push_back(part);
    std::weak_ptr<ui::Button> close = closeButton_;
    ui::View::animate(
        kFadeInDuration,
        [parts] {
            for (const auto& p : parts)
                if (auto v = p.lock()) v->setAlpha(1);
        },
        [close](bool) {
            // Moves VoiceOver to the close button, but only once the fade has ended and the button
            // can be seen.
            if (auto button = close.lock()) ui::Accessibility::post(ui::AccessibilityNotification::ScreenChanged, button);
        });
}

void ProgramDetailsViewController::close(ui::Control*) {
    // A second tap while the page fades out closes nothing more.
    if (closing_) return;
    // Set before the animation starts and not reset afterwards, so it also stops a fade-in that is
    // still waiting.
    closing_ = true;
    std::vector<std::weak_ptr<ui::View>> parts;
    for (const auto& part : fadingParts()) parts.push_back(part);
    auto weak = weakSelf();
    // Only the fading parts disappear here; the gradient and the background keep covering the
    // screen below until the back block runs.
    ui::View::animate(
        kFadeOutDuration,
        [parts] {
            for (const auto& p : parts)
                if (auto v = p.lock()) v->setAlpha(0);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (self && self->backBlock) self->backBlock();
        });
}

}  // namespace radio
