/*
 * Fills one card of the live channel list from a guide record, keeps it current and turns its taps
 * into playback or page changes. setupWithData stores the row's record and derives texts, picture,
 * arc and spoken labels from it; a district record, when set, takes over as the source of the
 * current entry and the channel to play, while logo and colours stay the row's. Two single-shot
 * timers re-arm themselves, one for the play state and one for the guide. The radio guide is one
 * shared controller, so class-level state holds it and the id of the channel it was opened for,
 * and a card compares that id with its own to know whether to feed it. Starting and pausing live
 * in a free function, which playRow uses to play a row that has no card.
 */
#include "pages/live/ChannelListItemView.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/EpgEntryDO.h"
#include "core/IllustrationDO.h"
#include "core/RuntimeSettings.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"
#include "core/YoxFormat.h"
#include "core/YoxTools.h"
#include "pages/live/EpgViewController.h"
#include "pages/live/RadioGuideTableViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "services/HistoryManager.h"
#include "services/ImageService.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/DesaturationHelper.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxColors.h"
#include "uikit/YoxLogos.h"
#include "uikit/YoxRipple.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/UserDefaults.h"
#include "gfx/AttributedString.h"
#include "gfx/TextLayout.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace radio {

// The casts pick the overloads taking a ui::Control&: pressedButton also exists with a pointer and
// the other three without a parameter, so the bare names would be ambiguous here.
UI_DEFINE_VIEW_CLASS(ChannelListItemView, ParalaxingListItemView,
    cls.connections()
        .outlet("imageView", &ChannelListItemView::imageView_)
        .outlet("title", &ChannelListItemView::title_)
        .outlet("subtitle", &ChannelListItemView::subtitle_)
        .outlet("playIcon", &ChannelListItemView::playIcon_)
        .outlet("tintView", &ChannelListItemView::tintView_)
        .outlet("logo", &ChannelListItemView::logo_)
        .outlet("progressBar", &ChannelListItemView::progressBar_)
        .outlet("districtChannelLabel", &ChannelListItemView::districtChannelLabel_)
        .outlet("toggleDistrictButton", &ChannelListItemView::toggleDistrictButton_)
        .outlet("districtChannelToggle", &ChannelListItemView::districtChannelToggle_)
        .outlet("arcView", &ChannelListItemView::arcView_)
        .outlet("channelbutton", &ChannelListItemView::channelbutton_)
        .outlet("titlePressButton", &ChannelListItemView::titlePressButton_)
        .outlet("playPressbutton", &ChannelListItemView::playPressbutton_)
        .outlet("radioGuideButton", &ChannelListItemView::radioGuideButton_)
        .outlet("programGuideDivider", &ChannelListItemView::programGuideDivider_)
        .action("pressedButton:", static_cast<void (ChannelListItemView::*)(ui::Control&)>(&ChannelListItemView::pressedButton))
        .action("showRadioGuide:", static_cast<void (ChannelListItemView::*)(ui::Control&)>(&ChannelListItemView::showRadioGuide))
        .action("liveElements:", static_cast<void (ChannelListItemView::*)(ui::Control&)>(&ChannelListItemView::liveElements))
        .action("openChannelList:", static_cast<void (ChannelListItemView::*)(ui::Control&)>(&ChannelListItemView::openChannelList));
)

namespace {

// The value stored under this key is the channel's title, not its id.
constexpr const char* kLastPlayedChannelKey = "kLastPlayedChannelKey";
// Both ticks are in seconds and are delays of single-shot timers: a tick goes on only as long as
// its handler decides to arm the next one.
constexpr double kPlayStateTick = 0.5;
constexpr double kGuideTick = 10.0;

// The channels whose guide is offered although the channel list carries no
// entries for them, and the spoken names of the district channels' common
// prefix, with the channel table of the editions.
constexpr std::array<const char*, 2> kGuideWithoutEntries = {"yox_jazz", "kalo_jazz"};
struct DistrictPrefix {
    const char* prefix;
    const char* spoken;
};
constexpr std::array<DistrictPrefix, 2> kDistrictPrefixes = {{{"Yox 1", "Yox én"}, {"Kalo 4", "Kalo fire"}}};

std::string localized(const char* key) { return base::Bundle::main()->localizedString(key); }

// Fills the "%@" places of a format in order.
std::string format(std::string text, const std::vector<std::string>& values) {
    // The search goes on behind the value just put in, so a "%@" inside a title is left as text
    // and never filled by the next value. Values beyond the last place are dropped; places beyond
    // the last value stay in the text.
    std::size_t at = 0;
    for (const auto& value : values) {
        at = text.find("%@", at);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

// For spoken texts only; the labels on screen keep the short forms.
std::string expand(const std::string& text) { return YoxAppearanceHelper::expandAcronyms(text); }

// When the entry starts: its actual start, else its planned start; none
// when neither is given.
std::optional<base::Date> startOf(const EpgEntryDO& entry) {
    // An empty string counts as not given, so an entry whose actual start is "" still gets its
    // planned one.
    if (entry.actualStart() && !entry.actualStart()->empty()) return entry.actualStartNSDate();
    if (entry.plannedStart() && !entry.plannedStart()->empty()) return entry.plannedStartNSDate();
    return std::nullopt;
}

// In seconds, as addingTimeInterval needs it: "PT1H30M" gives 5400.
double durationOf(const EpgEntryDO& entry) { return YoxFormat::parseISO8601Duration(entry.duration()); }

// The two fields belong together: showRadioGuide sets both, and the callback it hands to the guide
// clears both. A controller without an id would be fed by no card.
struct GuideState {
    std::shared_ptr<RadioGuideTableViewController> controller;
    std::optional<std::string> channelId;
};
// The reference leads into the one shared slot, made at the first call; the static setters below
// write through it.
GuideState& guideState() {
    static base::SharedSlot<GuideState> slot;
    return *slot.get();
}

}  // namespace

// ---- Creation

std::shared_ptr<ChannelListItemView> ChannelListItemView::viewWithEpgItem(const std::shared_ptr<EpgDO>& record,
                                                                          ChannelListPressed chooser,
                                                                          std::function<void()> update,
                                                                          const std::shared_ptr<EpgDO>& district) {
    // District record and backdrop must be in place before setupWithData runs: it picks the
    // current entry from the district record and shows the backdrop until a picture has come.
    auto card = ComponentView::view<ChannelListItemView>();
    // An absent chooser leaves the member as it was; openChannelList tests it before calling.
    if (chooser) card->channelListPressed = std::move(chooser);
    card->updateParentBlock = std::move(update);
    card->districtChannel_ = district;
    card->backdropImage_ = gfx::Image::named("gfx_dark_backdrop_.png");
    if (!card->backdropImage_) card->backdropImage_ = gfx::Image::named("gfx_dark_backdrop_");
    card->setupWithData(record);
    card->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin);
    return card;
}

std::shared_ptr<ChannelListItemView> ChannelListItemView::viewWithChannel(const std::shared_ptr<EpgDO>& record,
                                                                          std::function<void()> update) {
    return viewWithEpgItem(record, nullptr, std::move(update), nullptr);
}

// Ends whatever could still fire for this card: both timers, the picture subscription and the
// delayed opening of the channel page.
ChannelListItemView::~ChannelListItemView() {
    if (timer_) timer_->invalidate();
    if (radioGuideUpdateTimer_) radioGuideUpdateTimer_->invalidate();
    setImageDisposable_.dispose();
    liveElementsTask_.cancel();
}

// Works only while a shared pointer owns the card, so not from its constructor. Timers and
// callbacks hold this weak form so that a waiting one does not keep a discarded card alive.
std::weak_ptr<ChannelListItemView> ChannelListItemView::weakSelf() {
    return std::static_pointer_cast<ChannelListItemView>(sharedFromThis());
}

// ---- The class-level guide state

const std::shared_ptr<RadioGuideTableViewController>& ChannelListItemView::staticRadioVC() {
    // A reference into the shared state, which changes when any card opens the guide or the guide
    // closes; updateRadioGuide takes a copy of it for the card first.
    return guideState().controller;
}
void ChannelListItemView::setStaticRadioVC(std::shared_ptr<RadioGuideTableViewController> controller) {
    guideState().controller = std::move(controller);
}
const std::optional<std::string>& ChannelListItemView::staticRadioGuideChannelId() { return guideState().channelId; }
void ChannelListItemView::setStaticRadioGuideChannelId(std::optional<std::string> channelId) {
    guideState().channelId = std::move(channelId);
}

// The id must match in full; a channel without an id is offered no guide on this ground.
bool ChannelListItemView::offersGuideWithoutEntries(const std::optional<std::string>& channelId) {
    if (!channelId) return false;
    return std::any_of(kGuideWithoutEntries.begin(), kGuideWithoutEntries.end(),
                       [&](const char* id) { return *channelId == id; });
}

// ---- Filling

std::shared_ptr<ChannelDO> ChannelListItemView::displayedChannel() const {
    // A district record decides alone: if it has no channel the result is null, not the row's
    // channel.
    if (districtChannel_) return districtChannel_->channel();
    return data_ ? data_->channel() : nullptr;
}

std::shared_ptr<EpgEntryDO> ChannelListItemView::currentEntry() const {
    const auto& record = districtChannel_ ? districtChannel_ : data_;
    if (!record) return nullptr;
    auto entries = record->entries();
    if (entries.empty()) return nullptr;
    // The last entry is the answer when none is running. With entries at 08:00 and 09:00 of an
    // hour each, 08:30 gives the first, 09:30 the second, and so does 11:00, when both are over.
    // The loop does not stop at a match, so of two overlapping entries the later in the list wins.
    auto result = entries.back();
    const base::Date now = base::Date::now();
    for (const auto& entry : entries) {
        auto start = startOf(*entry);
        // An entry without a start cannot be placed in time; it can still be returned as the last
        // one.
        if (!start) continue;
        if (YoxTools::isBetweenDate(now, *start, start->addingTimeInterval(durationOf(*entry)))) result = entry;
    }
    return result;
}

// A record of another type, or null, leaves the card as it is.
void ChannelListItemView::setupWithData(const std::shared_ptr<base::Object>& record) {
    if (auto guide = std::dynamic_pointer_cast<EpgDO>(record)) setupWithData(guide);
}

// May be called again on a filled card: texts are replaced, a running play-state timer is renewed
// and an unchanged picture is kept. Null changes nothing. The record is stored first because the
// helpers called below read data_, not the parameter.
void ChannelListItemView::setupWithData(const std::shared_ptr<EpgDO>& record) {
    if (!record) return;
    data_ = record;
    auto channel = data_->channel();
    const auto channelId = channel ? channel->channelId() : std::nullopt;
    // The console's scripts find a card by the id of its row's channel.
    setAccessibilityIdentifier(channelId.value_or(""));
    if (auto v = imageView()) v->setBackgroundColor(gfx::Color(0, 0, 0, 0.8));
    if (auto tint = tintView()) {
        tint->setBackgroundColor(YoxColors::colorForChannelId(channelId));
        tint->setAlpha(0.3);
    }

    auto entry = currentEntry();
    const auto entryStart = entry ? startOf(*entry) : std::nullopt;
    const bool hasStart = entryStart.has_value();
    // Without a start this is only a default date; test hasStart before using it.
    const base::Date start = entryStart.value_or(base::Date());
    // The same span twice, for the eye and for speech: an entry from 10:00 lasting 3600 seconds
    // gives "10:00 - 11:00" and "klokka 10:00 til 11:00". Both stay empty when there is no entry
    // or no start.
    std::string times, spokenTimes;
    if (entry && hasStart) {
        const base::Date end = start.addingTimeInterval(durationOf(*entry));
        const auto from = YoxDateFormatter::timeStringHHMM(start);
        const auto to = YoxDateFormatter::timeStringHHMM(end);
        times = format("%@ - %@", {from, to});
        spokenTimes = format("klokka %@ til %@", {from, to});
    }
    auto titleLabel = title();
    auto subtitleLabel = subtitle();
    if (titleLabel) titleLabel->setText(entry ? entry->title().value_or("") : "");
    if (subtitleLabel) subtitleLabel->setText(times);
    // Taken now because a channel without a guide gets its own name as title further down, while
    // the subtitle's spoken label is built from the entry's title.
    const std::string titleText = titleLabel ? titleLabel->text() : "";

    createGrayScaleImage();
    setupImagesAndColors();

    auto label = districtChannelLabel();
    auto toggleButton = toggleDistrictButton();
    auto toggleIcon = districtChannelToggle();
    auto titleButton = titlePressButton();
    const std::string channelTitle = channel ? channel->title().value_or("") : "";
    // All three must hold for the district controls to appear: a district record, a row channel,
    // and that channel's own statement that it has districts. Otherwise the controls are hidden,
    // which also clears what an earlier filling may have shown.
    if (districtChannel_ && channel && channel->hasDistrictChannels().value_or(false)) {
        const std::string name = districtName();
        if (label) {
            // Without a chosen district the label invites to choose one; a tap to play meets the
            // same condition in startOrPause and opens the chooser.
            if (RuntimeSettings::hasSelectedDistrict()) {
                auto districtRecord = districtChannel_->channel();
                label->setText(districtRecord ? districtRecord->title().value_or("") : "");
                label->setTextAlignment(gfx::TextAlignment::Left);
            } else {
                label->setText(localized("channelistitem.choosedistrict"));
                label->setTextAlignment(gfx::TextAlignment::Right);
            }
        }
        // The label's place depends on the logo's width, so this must come after
        // setupImagesAndColors has set the logo.
        layoutSubviews();
        for (ui::View* v : {static_cast<ui::View*>(label.get()), static_cast<ui::View*>(toggleButton.get()),
                            static_cast<ui::View*>(toggleIcon.get())})
            if (v) v->setHidden(false);
        if (titleButton)
            titleButton->setAccessibilityLabel(
                format(localized("channellistitem.titlebutton.startlive.accessibility"), {expand(name), expand(name)}));
        if (subtitleLabel)
            subtitleLabel->setAccessibilityLabel(format("%@ på %@\n%@", {expand(titleText), name, spokenTimes}));
        if (toggleButton)
            toggleButton->setAccessibilityLabel(format(localized("channellistitem.toggledistrictbutton.accessibility"),
                                                       {RuntimeSettings::providerName(), name}));
    } else {
        for (ui::View* v : {static_cast<ui::View*>(label.get()), static_cast<ui::View*>(toggleButton.get()),
                            static_cast<ui::View*>(toggleIcon.get())})
            if (v) v->setHidden(true);
        if (titleButton)
            titleButton->setAccessibilityLabel(
                format(localized("channellistitem.titlebutton.startlive.accessibility"), {expand(channelTitle)}));
        if (subtitleLabel)
            subtitleLabel->setAccessibilityLabel(times.empty() ? std::string()
                                                               : format("%@\n%@", {expand(titleText), spokenTimes}));
    }

    setPlayImage();

    float progress = 0;
    // Only an explicit false counts as having no guide here, as a missing value reads as false and
    // takes this branch too. The arc is then full and the title names the displayed channel, the
    // district's on a district card.
    if (channel && !channel->hasEpg().value_or(false)) {
        progress = 100;
        auto shown = displayedChannel();
        const std::string shownTitle = shown ? shown->title().value_or("") : "";
        if (titleLabel) {
            titleLabel->setText(shownTitle);
            titleLabel->setAccessibilityLabel(expand(shownTitle));
        }
    } else if (entry && hasStart) {
        // A duration of nothing (or less) has no share to show.
        const float duration = float(durationOf(*entry));
        const float elapsed = float(base::Date::now().timeIntervalSince(start));
        // A percentage: 900 seconds into an entry of 3600 gives 25.
        progress = duration > 0 ? elapsed / duration * 100.0f : 0.0f;
    }
    if (auto arc = arcView()) arc->setImage(ArcImageFactory::arcForChannelId(channelId.value_or(""), progress));

    auto shown = displayedChannel();
    const auto shownId = shown ? shown->channelId() : std::nullopt;
    // The half-second tick runs only while the displayed channel is the player's and is playing or
    // casting. The old timer is ended first, otherwise each refilling would add another chain of
    // ticks.
    if (PlayerContainer::shared()->isPlayingChannelId(shownId) && PlayerInterface::shared()->isPlayingOrCasting()) {
        if (timer_) timer_->invalidate();
        timer_ = base::Timer::singleShot(kPlayStateTick, weakSelf(), [weak = weakSelf()] {
            if (auto self = weak.lock()) self->scheduledUpdate();
        });
    }

    if (titleButton) {
        float width = 0;
        if (titleLabel)
            width = std::max(width, float(gfx::TextLayout::singleLineSize(gfx::AttributedString(titleLabel->text()),
                                                                          titleLabel->font()).width));
        if (subtitleLabel)
            width = std::max(width, float(gfx::TextLayout::singleLineSize(gfx::AttributedString(subtitleLabel->text()),
                                                                          subtitleLabel->font()).width));
        // The wider of the two texts, each measured on one line. It is kept so that every later
        // layout can fit the button again without measuring.
        titleTextWidth_ = width;
        fitTitleButton();
        // VoiceOver reaches the start action through the play button only;
        // the title button keeps no label of its own, so one name finds one
        // control.
        if (auto play = playPressbutton()) play->setAccessibilityLabel(titleButton->accessibilityLabel());
        titleButton->setAccessibilityLabel(std::nullopt);
        titleButton->setAccessibilityElementsHidden(true);
        titleButton->setIsAccessibilityElement(false);
    }

    if (auto guideButton = radioGuideButton()) {
        // Decided by the row's record, also on a district card, whereas the spoken label below
        // names the displayed channel.
        const bool shownGuide = hasGuideButton();
        guideButton->setHidden(!shownGuide);
        guideButton->setIsAccessibilityElement(shownGuide);
        if (auto divider = programGuideDivider()) divider->setHidden(!shownGuide);
        const std::string shownTitle = shown ? shown->title().value_or("") : "";
        guideButton->setAccessibilityLabel(shownGuide ? std::optional<std::string>(format("radio guide for %@", {expand(shownTitle)}))
                                                      : std::nullopt);
    }
}

// The same condition guards showRadioGuide; change both together, or a visible button may do
// nothing.
bool ChannelListItemView::hasGuideButton() const {
    if (!data_) return false;
    auto channel = data_->channel();
    return !data_->entries().empty() || offersGuideWithoutEntries(channel ? channel->channelId() : std::nullopt);
}

std::string ChannelListItemView::districtName() const {
    auto record = districtChannel_ ? districtChannel_->channel() : nullptr;
    std::string name = record ? record->title().value_or("") : "";
    // Only the start of the title is exchanged: "Yox 1 Oslo" becomes "Yox én Oslo". The loop ends
    // at the first match, and a title with neither prefix, or an empty one, is returned unchanged.
    for (const auto& replacement : kDistrictPrefixes) {
        const std::string prefix = replacement.prefix;
        if (name.compare(0, prefix.size(), prefix) == 0) {
            name.replace(0, prefix.size(), replacement.spoken);
            break;
        }
    }
    return name;
}

// Takes the times from the subtitle's spoken label, so it is complete only after setupWithData has
// written that label. The channel named is the row's, not the district's.
std::string ChannelListItemView::accessibilityString() const {
    auto channel = data_ ? data_->channel() : nullptr;
    auto subtitleLabel = subtitle();
    return format("%@ direkte. %@", {expand(channel ? channel->title().value_or("") : ""),
                                      subtitleLabel ? subtitleLabel->accessibilityLabel().value_or("") : ""});
}

// On a district card the district's channel decides whether the icon counts as active, so the main
// channel playing does not mark it.
void ChannelListItemView::setPlayImage() {
    auto icon = playIcon();
    if (!icon) return;
    auto shown = displayedChannel();
    const bool active = PlayerContainer::shared()->isPlayingChannelId(shown ? shown->channelId() : std::nullopt);
    icon->setImage(PlayerInterface::shared()->getPlayPauseForPlayer(nullptr, false, active, true));
}

// Ends with a layout because a new logo can have another width, on which the district label's
// place depends.
void ChannelListItemView::setupImagesAndColors() {
    auto channel = data_ ? data_->channel() : nullptr;
    const auto channelId = channel ? channel->channelId() : std::nullopt;
    if (auto logoView = logo()) {
        logoView->setImage(YoxLogos::newLogoForChannelId(channelId.value_or("")));
        gfx::Rect frame = logoView->frame();
        // The logo's left edge differs between the editions; its width follows from the image in
        // layoutSubviews.
        frame.origin.x = RuntimeSettings::isYox() ? 10 : 24;
        logoView->setFrame(frame);
    }
    if (auto icon = playIcon()) icon->setTintColor(YoxColors::colorForChannelId(channelId));
    if (auto bar = progressBar()) bar->setBackgroundColor(YoxColors::colorForChannelId(channelId));
    layoutSubviews();
}

void ChannelListItemView::fitTitleButton() {
    auto titleButton = titlePressButton();
    if (!titleButton) return;
    // A title longer than its label is shortened there; the button covers
    // what is shown and stops where the label does, short of the
    // radio-guide button beside it.
    gfx::Rect frame = titleButton->frame();
    frame.size.width = titleTextWidth_;
    // With a text of 200, a button starting at 16 and a label ending at 180, the width is min(200,
    // 164) = 164. A label ending left of the button gives 0 instead of a negative width. Both
    // frames are compared as they stand, so button and label need the same parent view.
    if (auto titleLabel = title()) frame.size.width = std::min(frame.size.width, std::max(0.0, titleLabel->frame().maxX() - frame.x()));
    titleButton->setFrame(frame);
}

// The order matters: the logo gets its image's width first, then the district label fills the
// space between logo and toggle icon. A logo at 10 with width 60 puts the label at 75; an icon at
// 300 leaves it 300 - 75 - 5 = 220. Nothing is added to earlier results, so the direct calls made
// while filling can repeat it freely.
void ChannelListItemView::layoutSubviews() {
    ParalaxingListItemView::layoutSubviews();
    fitTitleButton();
    auto logoView = logo();
    if (logoView) {
        gfx::Rect frame = logoView->frame();
        if (auto image = logoView->image()) frame.size.width = image->size().width;
        logoView->setFrame(frame);
    }
    auto label = districtChannelLabel();
    auto toggleIcon = districtChannelToggle();
    if (label && logoView && toggleIcon) {
        gfx::Rect frame = label->frame();
        frame.origin.x = logoView->frame().maxX() + 5;
        frame.size.width = std::max(0.0, toggleIcon->frame().x() - frame.origin.x - 5);
        label->setFrame(frame);
    }
}

void ChannelListItemView::viewDidLoad() {
    ParalaxingListItemView::viewDidLoad();
    if (auto divider = programGuideDivider()) {
        gfx::Rect frame = divider->frame();
        // Half a point, which is one pixel on a double-density screen.
        frame.size.width = 0.5;
        divider->setFrame(frame);
    }
    // Works before the card has a record: the displayed channel is then null and no guide is fed.
    updateRadioGuide();
}

// ---- Picture

std::optional<std::string> ChannelListItemView::extractImageURL(const std::shared_ptr<EpgEntryDO>& entry) const {
    if (entry) {
        if (auto image = entry->image()) {
            auto web = image->defaultSizedImage();
            // An entry that has an image settles the matter: if that image offers no address the
            // result is none, and the channel's illustration is not tried.
            return web ? web->imageUrl() : std::nullopt;
        }
    }
    auto channel = data_ ? data_->channel() : nullptr;
    if (channel) {
        auto illustrations = channel->illustration();
        // Only the first illustration is looked at, and it is the row channel's, also on a
        // district card.
        if (!illustrations.empty() && illustrations.front()) {
            auto web = illustrations.front()->defaultSizedImage();
            return web ? web->imageUrl() : std::nullopt;
        }
    }
    return std::nullopt;
}

void ChannelListItemView::createGrayScaleImage() {
    // In the background nothing is fetched, and the remembered address stays untouched, so the
    // next filling in an active application does the work.
    if (ui::Application::shared()->applicationState() != ui::ApplicationState::Active) return;
    auto view = imageView();
    if (!view) return;
    const auto url = extractImageURL(currentEntry());
    // The same address is left alone only once a picture has replaced the backdrop. If the
    // backdrop is still showing, because the load failed or was cut off, the fetch starts again.
    if (url && lastImageURL_ && *url == *lastImageURL_ && view->image() != backdropImage_) return;
    lastImageURL_ = url;
    // The backdrop goes in at once so that the former picture does not stand beside the new title
    // while loading. Disposing the old subscription then keeps a late picture of the former
    // address from replacing the new one.
    view->setImage(backdropImage_);
    setImageDisposable_.dispose();
    // No address, nothing to fetch: the backdrop stays.
    if (!url || url->empty()) {
        setImageDisposable_ = rx::Disposable();
        return;
    }
    auto channel = data_ ? data_->channel() : nullptr;
    // Copied into the callback, so the picture is treated for the channel it was requested for,
    // whatever record the card holds when it arrives.
    const std::string channelId = channel ? channel->channelId().value_or("") : "";
    std::weak_ptr<ChannelListItemView> weak = weakSelf();
    setImageDisposable_ = ImageService::shared()->downloadImageSignalWithUrlString(*url).subscribeNext(
        [weak, channelId](const gfx::ImagePtr& image) {
            auto self = weak.lock();
            if (!self) return;
            auto view = self->imageView();
            if (!view) return;
            // Falling back to the backdrop also marks the load as not done, by the test on the
            // remembered address above.
            if (!image) {
                view->setImage(self->backdropImage_);
                return;
            }
            auto desaturated = DesaturationHelper::desaturateImage(image, channelId);
            std::weak_ptr<ui::ImageView> weakView = view;
            ui::View::transition(view.get(), 0.3, ui::AnimationOptions::TransitionCrossDissolve, [weakView, desaturated] {
                if (auto v = weakView.lock()) v->setImage(desaturated);
            });
        },
        [weak](const base::ErrorPtr&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto view = self->imageView()) view->setImage(self->backdropImage_);
        });
}

// ---- Timers

void ChannelListItemView::scheduledUpdate() {
    // While the card's channel plays, this call comes every half second and restarts the
    // ten-second guide timer each time, so an open guide is then fed at the faster rate.
    updateRadioGuide();
    // Comes before the decision to go on: the tick that finds the channel stopped still updates
    // the icon, and only then does the chain end. setupWithData or a return to the window starts
    // it again.
    setPlayImage();
    // Also called directly from didMoveToWindow, when a timer may still be waiting; without this
    // two chains would run side by side.
    if (timer_) timer_->invalidate();
    timer_.reset();
    auto shown = displayedChannel();
    if (PlayerContainer::shared()->isPlayingChannelId(shown ? shown->channelId() : std::nullopt) &&
        PlayerInterface::shared()->isPlayingOrCasting())
        timer_ = base::Timer::singleShot(kPlayStateTick, weakSelf(), [weak = weakSelf()] {
            if (auto self = weak.lock()) self->scheduledUpdate();
        });
}

// Replaces the timer without ending the old one, so the caller must have invalidated it, as
// updateRadioGuide does.
void ChannelListItemView::armGuideTimer() {
    radioGuideUpdateTimer_ = base::Timer::singleShot(kGuideTick, weakSelf(), [weak = weakSelf()] {
        if (auto self = weak.lock()) self->updateRadioGuide();
    });
}

void ChannelListItemView::updateRadioGuide() {
    if (radioGuideUpdateTimer_) radioGuideUpdateTimer_->invalidate();
    radioGuideUpdateTimer_.reset();
    // Read afresh at each pass, since another card may have opened the guide or it may have closed
    // since the last one.
    radioVC_ = staticRadioVC();
    auto shown = displayedChannel();
    const auto shownId = shown ? shown->channelId() : std::nullopt;
    // The id is tested for presence because two absent ids compare equal; a card without a channel
    // would otherwise feed a guide opened without one.
    const bool feedsOpenGuide = radioVC_ && shownId && staticRadioGuideChannelId() == shownId;
    if (feedsOpenGuide) sendRadioGuideUpdate();
    // A card off its list's window ticks no more (it starts again when it is
    // shown), unless it feeds the open guide: the guide pushed over the list
    // takes the list off the window, and still hears the card until it closes.
    if (window() || feedsOpenGuide) armGuideTimer();
}

// Sends the id of the entry running now, or none for a channel without entries. Relies on
// radioVC_, which updateRadioGuide has just refreshed.
void ChannelListItemView::sendRadioGuideUpdate() {
    auto guideButton = radioGuideButton();
    const bool shownGuide = hasGuideButton();
    if (guideButton) guideButton->setHidden(!shownGuide);
    if (!shownGuide) return;
    if (radioVC_) {
        auto entry = currentEntry();
        radioVC_->updateCurrentProgramId(entry ? entry->programId() : std::nullopt);
    }
}

void ChannelListItemView::stopTimers() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (radioGuideUpdateTimer_) radioGuideUpdateTimer_->invalidate();
    radioGuideUpdateTimer_.reset();
}

void ChannelListItemView::didMoveToWindow() {
    ParalaxingListItemView::didMoveToWindow();
    if (!window()) {
        // Stopping comes first: the update that follows arms the guide timer again if this card
        // feeds the open guide, and the other way round that timer would be lost.
        stopTimers();
        // The guide feed goes on while this card serves the open guide.
        updateRadioGuide();
        return;
    }
    // Back on screen: the guide feed and the play state run again.
    updateRadioGuide();
    scheduledUpdate();
}

// Ends only the picture load. The remembered address stays, yet a card whose load was cut off
// still shows the backdrop, so its next filling fetches the picture even for the same address.
void ChannelListItemView::prepareForReuse() {
    setImageDisposable_.dispose();
    setImageDisposable_ = rx::Disposable();
}

// ---- Actions

void ChannelListItemView::openChannelList() {
    // Passes the card itself, so the receiver knows which row asked; without a chooser the tap
    // does nothing.
    if (channelListPressed) channelListPressed(*this);
}

void ChannelListItemView::showRadioGuide() {
    if (!data_) return;
    auto rowChannel = data_->channel();
    auto entries = data_->entries();
    if (entries.empty() && !offersGuideWithoutEntries(rowChannel ? rowChannel->channelId() : std::nullopt)) return;

    std::shared_ptr<ChannelDO> channel;
    std::optional<std::string> programId;
    if (districtChannel_) {
        channel = districtChannel_->channel();
        auto districtEntries = districtChannel_->entries();
        // Index 0 stands when no entry is running or there is only one.
        std::size_t index = 0;
        if (districtEntries.size() >= 2) {
            for (std::size_t i = 0; i < districtEntries.size(); ++i) {
                const float t = float(districtEntries[i]->plannedStartNSDate().timeIntervalSinceNow());
                const float duration = float(durationOf(*districtEntries[i]));
                // t is the planned start relative to now in seconds, negative once begun. An entry
                // planned 600 seconds ago has t = -600 and is running if its duration exceeds 600;
                // one of 1800 qualifies, one of 300 is over. The last that qualifies wins.
                if (t < 0 && duration > -t) index = i;
            }
        }
        if (!districtEntries.empty()) programId = districtEntries[index]->programId();
    } else {
        channel = rowChannel;
        // Without a district the position decides, not the clock: the second of several entries,
        // or the only one. The updateRadioGuide call at the end then sends the entry that
        // currentEntry finds.
        if (entries.size() > 1) programId = entries[1]->programId();
        else if (entries.size() == 1) programId = entries[0]->programId();
    }

    const auto& guide = RadioGuideTableViewController::shared();
    std::weak_ptr<ChannelListItemView> weak = weakSelf();
    // The controller is shared and set up anew for each opening. Its callback clears the
    // class-level state even when the card has gone by then; only the card's own timer and pointer
    // depend on the card being alive.
    guide->initWithChannel(channel, programId, [weak] {
        if (auto self = weak.lock()) {
            self->radioVC_.reset();
            if (self->radioGuideUpdateTimer_) self->radioGuideUpdateTimer_->invalidate();
            self->radioGuideUpdateTimer_.reset();
        }
        setStaticRadioVC(nullptr);
        setStaticRadioGuideChannelId(std::nullopt);
    });
    radioVC_ = guide;
    // Shared id and controller must be set before the push: when the guide takes the list off the
    // window, didMoveToWindow keeps the feed only for the card whose id is found here.
    setStaticRadioGuideChannelId(channel ? channel->channelId() : std::nullopt);
    setStaticRadioVC(guide);
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::FRONTPAGE(), TrackerActions::RADIO_GUIDE_OPEN(),
                                                    channel ? channel->channelId().value_or("") : "");
    if (const auto& nav = RootViewController::shared()->navigationController()) nav->pushViewController(guide, true);
    // Comes last because it compares the shared state set above; it gives the guide its current
    // programme at once and starts the regular feed.
    updateRadioGuide();
}

void ChannelListItemView::liveElements() {
    auto button = channelbutton();
    if (button) {
        std::weak_ptr<ui::Button> weakButton = button;
        // Growing and shrinking take 0.15 seconds each, together the 0.3 seconds after which the
        // page opens.
        ui::View::animate(0.15, [weakButton] {
            if (auto b = weakButton.lock()) b->setTransform(gfx::AffineTransform::makeScale(1.2, 1.2));
        }, [weakButton](bool) {
            ui::View::animate(0.15, [weakButton] {
                if (auto b = weakButton.lock()) b->setTransform(gfx::AffineTransform::identity());
            });
        });
        // One ripple view serves all cards, so it is centred and put into this card's content view
        // anew at each tap.
        const auto& ripple = YoxRipple::shared();
        ripple->startWithRadius(10.0f);
        ripple->setCenter(button->center());
        if (contentView_) contentView_->insertSubviewBelow(ripple, button.get());
    }
    auto shown = displayedChannel();
    const std::string channelId = shown ? shown->channelId().value_or("") : "";
    // A second tap within the delay replaces the first, so the page is pushed once. The id is
    // copied and belongs to the channel shown at the tap.
    liveElementsTask_.cancel();
    liveElementsTask_ = base::RunLoop::main().after(0.3, weakSelf(), [channelId] {
        if (const auto& nav = RootViewController::shared()->navigationController())
            nav->pushViewController(EpgViewController::initWithChannelId(channelId), true);
    });
}

namespace {

// None stands for a request that came from neither button: it is not tracked as a click, and on a
// channel already playing it opens the player instead of pausing. Title and Play differ only in
// the action tracked.
enum class Tap { None, Title, Play };

// The play action's steps; the card, when there is one, adds its clipping,
// pop animation and ripple.
void startOrPause(const std::shared_ptr<EpgDO>& record, const std::shared_ptr<EpgDO>& district, Tap tap,
                  ChannelListItemView* card, const std::function<void()>& openChooser,
                  const std::function<void()>& updateParentBlock) {
    if (!record) return;
    // With districts on offer but none chosen there is no definite channel to play, so only the
    // chooser opens; nothing is tracked, stored or started.
    if (!RuntimeSettings::hasSelectedDistrict() && district) {
        if (openChooser) openChooser();
        return;
    }
    if (card) card->setClipsToBounds(true);

    auto rowChannel = record->channel();
    // As on the card, the district's channel takes precedence; if the district record has none,
    // nothing is played, even if the row has a channel.
    auto channel = district ? district->channel() : rowChannel;
    if (!channel) return;
    const std::string channelId = channel->channelId().value_or("");
    if (tap == Tap::Title)
        CommonTracker::shared()->trackEventWithCategory(TrackerCategories::LIVE(), TrackerActions::TEXT_CLICK(), channelId);
    else if (tap == Tap::Play)
        CommonTracker::shared()->trackEventWithCategory(TrackerCategories::LIVE(), TrackerActions::PLAY_CLICK(), channelId);

    const std::string channelTitle = channel->title().value_or("");
    // Done before it is known whether the tap starts or pauses, so a pause also writes the name. A
    // channel without a title leaves the stored name and the shortcuts as they were.
    if (!channelTitle.empty()) {
        base::UserDefaults::standard()->setObject(base::Value(channelTitle), kLastPlayedChannelKey);
        RootViewController::shared()->updateShortcutItems();
    }

    const auto& facade = PlayerInterface::shared();
    // All three are needed to treat the tap as a pause. The same channel when paused, or when
    // playing but not live, goes on below and is started live again.
    if (PlayerContainer::shared()->isPlayingChannelId(channel->channelId()) && facade->isPlaying() &&
        facade->isPlayingLive()) {
        // A tap on the playing channel pauses it; a request from outside (a
        // link, a shortcut, the search index) asks for the channel, which
        // already plays: its player opens instead.
        if (tap == Tap::None) {
            PlayerContainer::shared()->openFullPlayer();
            return;
        }
        facade->pause();
        return;
    }

    if (card) {
        // Weak pointers, since the card and its views may be gone before the second half of the
        // animation begins.
        std::weak_ptr<ui::View> weakArc = card->arcView(), weakIcon = card->playIcon();
        ui::View::animate(0.15, [weakArc, weakIcon] {
            for (const auto& weak : {weakArc, weakIcon})
                if (auto v = weak.lock()) v->setTransform(gfx::AffineTransform::makeScale(1.2, 1.2));
        }, [weakArc, weakIcon](bool) {
            ui::View::animate(0.15, [weakArc, weakIcon] {
                for (const auto& weak : {weakArc, weakIcon})
                    if (auto v = weak.lock()) v->setTransform(gfx::AffineTransform::identity());
            });
        });
    }

    // Either way the preparation is finished before playChannel runs 0.3 seconds later. While
    // casting, the full-screen player is not prepared.
    if (facade->isConnectedToCastDevice()) {
        ChromecastPlayer::shared()->setIsSwitchingCastTargets(true);
        ChromecastPlayer::shared()->setCastingOffset(-1);
        PlayerContainer::shared()->setPlayerStartOffset(-1.0f);
    } else {
        // The cover names the row's channel: for a district card its main channel.
        RootViewController::shared()->prepareForFullScreenWithChannelId(rowChannel ? rowChannel->channelId()
                                                                                   : channel->channelId());
    }

    if (card && card->contentView()) {
        const auto& ripple = YoxRipple::shared();
        ripple->startWithRadius(50.0f);
        if (auto arc = card->arcView()) ripple->setCenter(arc->center());
        // The ripple goes beneath the title so that the text stays readable; without a title label
        // it lies on top.
        if (auto titleLabel = card->title()) card->contentView()->insertSubviewBelow(ripple, titleLabel.get());
        else card->contentView()->addSubview(ripple);
    }

    // The request targets the player, not the card: it runs also when the
    // card has gone by then.
    base::RunLoop::main().after(0.3, [channel] { PlayerInterface::shared()->playChannel(channel); });

    // A district card records the play under its row's main channel, not under the district
    // played; a card without a district record writes no date here.
    if (district && rowChannel && rowChannel->channelId()) HistoryManager::updateChannelPlayDate(*rowChannel->channelId());
    // Runs before the delayed start above, so the receiver must not expect the new channel to be
    // playing yet.
    if (updateParentBlock) updateParentBlock();
}

}  // namespace

void ChannelListItemView::pressedButton(ui::Control* sender) {
    // A null sender, or a control that is neither of the two buttons, stays None and is handled
    // like a request from outside.
    Tap tap = Tap::None;
    auto titleButton = titlePressButton();
    auto playButton = playPressbutton();
    if (sender && titleButton && sender == titleButton.get()) tap = Tap::Title;
    else if (sender && playButton && sender == playButton.get()) tap = Tap::Play;
    // The lambda holds a bare this, which is enough because startOrPause calls it before returning
    // and does not keep it.
    startOrPause(data_, districtChannel_, tap, this, [this] { openChannelList(); }, updateParentBlock);
}

void ChannelListItemView::playRow(const std::shared_ptr<EpgDO>& record, const std::shared_ptr<EpgDO>& districtChannel,
                                  const std::function<void()>& openChooser,
                                  const std::function<void()>& updateParentBlock) {
    // Without a card the steps are the same except for clipping, pop animation and ripple;
    // choosing a district first, storing the name and informing the parent all still happen.
    startOrPause(record, districtChannel, Tap::None, nullptr, openChooser, updateParentBlock);
}

}  // namespace radio
