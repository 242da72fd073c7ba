/*
 * Builds one row per channel entry over a tinted, blurred picture and turns a tap on a row into a
 * stored choice. The fields filled by initWithChannelList are read by viewDidLoad, which stacks
 * the rows, sets the colours and starts the picture load. A tap runs through pressedItemAtIndex,
 * which marks the row, may switch playback, stores the id and schedules close; the close button
 * reaches close directly. The row, scroll, picture and timer callbacks hold the controller weakly,
 * so a late one does nothing once it is gone.
 */
#include "pages/live/SelectDistrictChannelViewController.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/RuntimeSettings.h"
#include "pages/live/DistrictChannelButtonView.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerInterface.h"
#include "playback/TrackerActions.h"
#include "services/HistoryManager.h"
#include "uikit/AsyncLoading.h"
#include "uikit/BlurHelper.h"
#include "uikit/DesaturationHelper.h"
#include "uikit/EasyAdding.h"
#include "uikit/YoxColors.h"
#include "uikit/YoxLogos.h"
#include "uikit/YxColors.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SelectDistrictChannelViewController, ui::ViewController,
    cls.connections()
        .outlet("scrollView", &SelectDistrictChannelViewController::scrollView_)
        .outlet("tintView", &SelectDistrictChannelViewController::tintView_)
        .outlet("imageView", &SelectDistrictChannelViewController::imageView_)
        .outlet("channelIcon", &SelectDistrictChannelViewController::channelIcon_)
        .outlet("chooseDistrictLabel", &SelectDistrictChannelViewController::chooseDistrictLabel_)
        .outlet("exitbutton", &SelectDistrictChannelViewController::exitbutton_)
        .outlet("baseGradient", &SelectDistrictChannelViewController::baseGradient_)
        .action("close:", &SelectDistrictChannelViewController::closeButtonPressed);
)

std::shared_ptr<SelectDistrictChannelViewController> SelectDistrictChannelViewController::initWithChannelList(
    std::vector<std::shared_ptr<EpgDO>> channels, std::shared_ptr<ChannelDO> parentChannel,
    std::string selectedChannelID, std::function<void()> changeBlock, std::optional<std::string> imageURL) {
    // The view must not load before these assignments are done, because viewDidLoad builds the
    // rows from channels_ and picks the logo and tint from parentChannel_.
    auto chooser = ui::ViewController::make<SelectDistrictChannelViewController>();
    chooser->channels_ = std::move(channels);
    chooser->parentChannel_ = std::move(parentChannel);
    chooser->selectedChannelId_ = std::move(selectedChannelID);
    chooser->changedBlock_ = std::move(changeBlock);
    chooser->imageURL_ = std::move(imageURL);
    return chooser;
}

gfx::Color SelectDistrictChannelViewController::textColor() {
    return RuntimeSettings::isKalo() ? YxColors::yx_whiteColor() : YxColors::yx_blackColor();
}

// A missing parent and a parent without an id give the same empty result, so callers have one case
// to handle.
std::optional<std::string> SelectDistrictChannelViewController::parentChannelId() const {
    return parentChannel_ ? parentChannel_->channelId() : std::nullopt;
}

void SelectDistrictChannelViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The rows have to exist before the scrollViewDidScroll call at the end of this method, which
    // walks them.
    setupScrollView();

    // Without a main channel there is no logo; the tint takes the table's
    // default colour.
    const auto parentId = parentChannelId();
    if (auto icon = channelIcon()) icon->setImage(parentId ? YoxLogos::whiteLogoForChannelId(*parentId) : nullptr);

    if (RuntimeSettings::isKalo()) {
        if (auto gradient = baseGradient()) gradient->setImage(gfx::Image::named(kKaloGradientImage));
        if (auto tint = tintView()) tint->setBackgroundColor(YoxColors::colorForChannelId(std::string(kDefaultGreyId)));
    } else if (auto tint = tintView()) {
        tint->setBackgroundColor(YoxColors::colorForChannelId(parentId));
    }

    const auto& bundle = base::Bundle::main();
    if (auto label = chooseDistrictLabel()) {
        label->setText(bundle->localizedString("selectdistrictcontroller.choosedistrict"));
        label->setTextColor(textColor());
    }
    if (auto button = exitbutton()) {
        button->setTitle(bundle->localizedString("searchcontroller.closebutton.placeholder"), ui::ControlState::Normal);
        button->setTitleColor(textColor(), ui::ControlState::Normal);
        button->layer()->setBorderColor(textColor());
    }

    if (auto tint = tintView()) tint->setAlpha(kTintAlpha);
    createBackgroundImage();

    // Only the height changes here; position and width stay as they were. The test runs once, at
    // load.
    if (ui::Accessibility::isVoiceOverRunning())
        if (auto list = scrollView()) {
            gfx::Rect frame = list->frame();
            frame.size.height = kVoiceOverListHeight;
            list->setFrame(frame);
        }
    // No scroll has happened yet, so the row update is run once by hand.
    if (auto list = scrollView()) scrollViewDidScroll(*list);
}

void SelectDistrictChannelViewController::setupScrollView() {
    auto list = scrollView();
    // Cleared before the early return, so no rows of an earlier setup stay behind. After the loop
    // below, buttonViews_[i] belongs to channels_[i], which pressedItemAtIndex relies on.
    buttonViews_.clear();
    if (!list) return;
    std::weak_ptr<SelectDistrictChannelViewController> weak =
        std::static_pointer_cast<SelectDistrictChannelViewController>(sharedFromThis());
    // The list stores this callback, so a strong capture would let the list keep its own
    // controller alive.
    list->did_scroll = [weak](ui::ScrollView& scrolled) {
        if (auto self = weak.lock()) self->scrollViewDidScroll(scrolled);
    };
    EasyAdding::empty(*list);
    EasyAdding::pushMargin(*list, kTopMargin);
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        auto row = listViewForItem(i);
        EasyAdding::pushView(*list, row);
        buttonViews_.push_back(row);
    }
    EasyAdding::pushMargin(*list, kBottomMargin);
}

std::shared_ptr<DistrictChannelButtonView> SelectDistrictChannelViewController::listViewForItem(std::size_t index) {
    // The index must be below channels_.size(). A null entry, or one without a channel, still gets
    // a row with an empty title, which keeps row and entry indexes in step.
    const auto& entry = channels_[index];
    auto channel = entry ? entry->channel() : nullptr;
    std::weak_ptr<SelectDistrictChannelViewController> weak =
        std::static_pointer_cast<SelectDistrictChannelViewController>(sharedFromThis());
    auto row = DistrictChannelButtonView::viewWithLabel(channel ? channel->title().value_or("") : "", [weak, index] {
        if (auto self = weak.lock()) self->pressedItemAtIndex(index);
    });
    for (const auto& label : {row->label(), row->boldLabel()})
        if (label) label->setTextColor(textColor());
    // The id's presence is tested first, so a channel without one is not preselected, whatever
    // selectedChannelId_ holds.
    if (channel && channel->channelId() && *channel->channelId() == selectedChannelId_) row->select();
    gfx::Rect frame = row->frame();
    frame.size.width = ui::Screen::main()->bounds().width();
    row->setFrame(frame);
    return row;
}

void SelectDistrictChannelViewController::createBackgroundImage() {
    auto picture = imageView();
    if (!picture) return;
    // Hidden until a picture has arrived; with no address or a failed load it stays at 0 and only
    // the tint shows.
    picture->setAlpha(0);
    if (!imageURL_ || imageURL_->empty()) return;
    std::weak_ptr<SelectDistrictChannelViewController> weak =
        std::static_pointer_cast<SelectDistrictChannelViewController>(sharedFromThis());
    AsyncLoading::setImageWithURL(
        picture, *imageURL_, nullptr,
        [weak](const net::HttpRequest&, const std::optional<net::HttpResponse>&, const gfx::ImagePtr& image) {
            auto self = weak.lock();
            if (!self || !image) return;
            // Each step has its own fallback: if desaturation gives nothing, the loaded picture is
            // blurred instead, and if the blur gives nothing, the loaded picture is shown as it
            // came.
            auto desaturated = DesaturationHelper::desaturateImage(image, self->parentChannelId().value_or(""));
            auto blurred = BlurHelper::blurImage(desaturated ? desaturated : image, kBlurRadius);
            if (auto view = self->imageView()) view->setImage(blurred ? blurred : image);
            self->fadeIn();
        });
}

void SelectDistrictChannelViewController::fadeIn() {
    // The animation needs only the image view, so it holds that weakly and not the controller.
    std::weak_ptr<ui::ImageView> picture = imageView_;
    ui::View::animate(kFadeInDuration, [picture] {
        if (auto view = picture.lock()) view->setAlpha(1.0);
    });
}

void SelectDistrictChannelViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Content exactly as wide as the list leaves nothing to scroll sideways; the height reached by
    // stacking the rows is kept.
    if (auto list = scrollView()) list->setContentSize({list->frame().width(), list->contentSize().height});
    CommonTracker::shared()->trackScreen(TrackerActions::DISTRICT());
}

void SelectDistrictChannelViewController::pressedItemAtIndex(std::size_t index) {
    // Only the first choice counts: the chooser is already on its way out.
    if (choiceMade_ || closed_ || index >= channels_.size()) return;
    // Bars further taps during the close delay. closed_ is still false in that time, so the close
    // button keeps working.
    choiceMade_ = true;

    // All rows are cleared first, because the one preselected in listViewForItem may still be
    // marked.
    for (const auto& row : buttonViews_) row->deselect();
    if (index < buttonViews_.size()) buttonViews_[index]->select();

    auto channel = channels_[index] ? channels_[index]->channel() : nullptr;
    const std::string chosenId = channel ? channel->channelId().value_or("") : "";

    // This test must come before setMyDistrictChannel, as it compares with the previously stored
    // district. With A stored and playing, a tap on B finds A equal to A and switches to B; had B
    // been stored first, A would be compared with B and playback would stay on A.
    const auto& player = PlayerInterface::shared();
    const auto& current = player->currentChannel();
    if (channel && player->isPlaying() && current && current->channelId() &&
        *current->channelId() == HistoryManager::getMyDistrictChannel())
        player->playChannel(channel);

    HistoryManager::setMyDistrictChannel(chosenId);
    CommonTracker::shared()->trackEventWithCategory(TrackerActions::DISTRICT(), TrackerActions::SELECT_LOCAL(), chosenId);

    std::weak_ptr<SelectDistrictChannelViewController> weak =
        std::static_pointer_cast<SelectDistrictChannelViewController>(sharedFromThis());
    // If the close button is used before the delay ends, closed_ turns this later call into a
    // no-op.
    base::RunLoop::main().after(kCloseDelay, weak, [weak] {
        if (auto self = weak.lock()) self->close(nullptr);
    });
}

// The flag is set before the block runs, so a block that calls close again returns at once. After
// a tap the new district is already stored when the block runs, and dismissal is asked for only
// afterwards. The sender is ignored, so the timer can pass null.
void SelectDistrictChannelViewController::close(ui::Control*) {
    if (closed_) return;
    closed_ = true;
    if (changedBlock_) changedBlock_();
    dismissViewControllerAnimated(true);
}

void SelectDistrictChannelViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    EasyAdding::updateChildViewsOfClass(scrollView, DistrictChannelButtonView::viewClass(), &scrollView);
}

}  // namespace radio
