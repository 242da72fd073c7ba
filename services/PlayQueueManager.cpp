/*
 * Combines two feeds, the live elements from the poller and the channel list with its guide, into
 * one item telling what is on at the listening position. Both feeds and a timer end in
 * alertListerersForced, which builds the item, posts it if it is due, brings the waveform parts up
 * to date and arms the timer again. The lookups change nothing: they read the stored lists at the
 * time given by now(). A channel must have been started first, since without its id no guide
 * matches and an item with a live element is held back.
 */
#include "services/PlayQueueManager.h"

#include "services/ChannelListManager.h"
#include "services/LiveElementsPollingManager.h"
#include "services/PlaybackSources.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/EpgEntryDO.h"
#include "core/IllustrationDO.h"
#include "core/LiveElementDO.h"
#include "core/PlayQueueDO.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"
#include "core/YoxFormat.h"
#include "core/YoxTools.h"

#include "ui/Application.h"

#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "base/TextCase.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace radio {

namespace {

std::shared_ptr<base::Object> sender() { return BaseManager::managerClass("PlayQueueManager"); }

ui::ApplicationState applicationState() { return ui::Application::shared()->applicationState(); }

// Strictly between the start and the start plus the duration.
bool onAirAt(base::Date start, const std::optional<std::string>& duration, base::Date date) {
    // With both ends excluded, neither of two adjoining entries counts at the very instant one
    // ends and the next starts.
    return YoxTools::isBetweenDate(date, start, start.addingTimeInterval(YoxFormat::parseISO8601Duration(duration)));
}

std::optional<std::string> largestImageOf(const std::shared_ptr<IllustrationDO>& illustration) {
    auto image = illustration ? illustration->largestImage() : nullptr;
    return image ? image->imageUrl() : std::nullopt;
}

std::string upper(const std::optional<std::string>& text) { return text ? base::TextCase::uppercased(*text) : ""; }

// A seed for the generator: uniform over 0..999.
std::int32_t randomSeed() {
    // Seeded once per run of the application; later calls continue the same sequence.
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<std::int32_t>(0, 999)(generator);
}

}  // namespace

const std::shared_ptr<PlayQueueManager>& PlayQueueManager::shared() {
    static base::SharedSlot<PlayQueueManager> slot;
    return slot.get();
}

// ---- Following a channel

void PlayQueueManager::playerStartedPlayingChannel(const std::string& channelId) {
    // Empty parts make the next update build them anew, and the absent element list holds that
    // back until the new channel's elements arrive. Without a last item the first evaluation posts
    // even if nothing differs. The channel list is kept, as the guide is picked from it by channel
    // id.
    waveFormsForLiveBuffer_.clear();
    lastPostedData_.reset();
    currentChannelId_ = channelId;
    latestLiveElementsData_ = base::Value();

    // This object owns the registrations, so a strong pointer in their callbacks could keep it
    // alive for good.
    std::weak_ptr<PlayQueueManager> weak = std::static_pointer_cast<PlayQueueManager>(shared_from_this());
    auto& poller = LiveElementsPollingManager::shared();
    // The old registration goes before the new one is made, so the two never listen side by side.
    // Listening starts before the poller does, so that nothing posted during startWithChannel is
    // missed.
    liveElementsRegistration_.reset();
    liveElementsRegistration_ = poller->listen([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->liveElementsUpdated(n);
    });
    poller->startWithChannel(channelId);

    // The channel list hands over the list it holds at once, or fetches one.
    channelListRegistration_.reset();
    channelListRegistration_ = ChannelListManager::shared()->listen([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->channelListUpdated(n);
    });
}

void PlayQueueManager::stopUpdates() {
    lastPostedData_.reset();
    channelListRegistration_.reset();
    LiveElementsPollingManager::shared()->pauseUpdates();
    liveElementsRegistration_.reset();
    // Comes after both registrations are dropped: a notification arriving in between would
    // re-evaluate and arm a new timer.
    if (timer_) timer_->invalidate();
}

void PlayQueueManager::liveElementsUpdated(const base::Notification& notification) {
    // An error keeps the previous list, and the timer goes on evaluating that one.
    if (isError(notification.userInfo)) {
        base::SystemConsole::log("live elements failed");
        return;
    }
    latestLiveElementsData_ = data(notification.userInfo);
    alertListerersForced(false);
}

void PlayQueueManager::channelListUpdated(const base::Notification& notification) {
    if (isError(notification.userInfo)) return;
    latestChannelData_ = data(notification.userInfo);
    alertListerersForced(false);
}

// ---- Listeners

void PlayQueueManager::addListener(const void* observer, Selector selector) {
    BaseManager::addListener(observer, std::move(selector), kToken);
    alertListerersForced(true);
}

base::ObserverToken PlayQueueManager::listen(Selector selector) {
    auto registration = BaseManager::listen(kToken, std::move(selector));
    alertListerersForced(true);
    return registration;
}

void PlayQueueManager::removeListener(const void* observer) { BaseManager::removeListener(observer, kToken); }

void PlayQueueManager::addPlainListener(const void* observer, Selector selector) {
    BaseManager::addListener(observer, std::move(selector), kToken);
}

base::ObserverToken PlayQueueManager::listenPlain(Selector selector) { return BaseManager::listen(kToken, std::move(selector)); }

void PlayQueueManager::removePlainListener(const void* observer) { BaseManager::removeListener(observer, kToken); }

// ---- Re-evaluation

void PlayQueueManager::alert() { alertListerersForced(false); }

void PlayQueueManager::alertListerersForced(bool forced) {
    auto item = getDataItem();
    auto element = item->liveElement();
    // Live elements of another channel (the poller's list before it moved
    // on): nothing is told until new ones arrive.
    const bool otherChannel = element && (!currentChannelId_ || upper(element->channelId()) != upper(currentChannelId_));
    // Forcing skips the comparison with the last item but not the channel test.
    if (!otherChannel && (forced || !lastPostedData_ || !item->isEqualTo(lastPostedData_))) {
        postNotificationWithData(base::Value(item), kToken, sender());
        lastPostedData_ = item;
    }
    // Done on every pass, posted or not; otherwise the first unchanged item would end the timer's
    // cycle.
    updateWaveFormsForLiveBuffer();
    scheduleUpdate();
}

void PlayQueueManager::scheduleUpdate() {
    // At most one shot is pending, and each evaluation restarts the wait: a list arriving 2 s
    // after the last pass puts the next one 3 s after the list. The interval is chosen when
    // arming, so a move to the background shows only from the next pass on.
    if (timer_) timer_->invalidate();
    const double interval = applicationState() == ui::ApplicationState::Background ? kBackgroundInterval : kInterval;
    timer_ = base::Timer::singleShot(interval, shared_from_this(), &PlayQueueManager::alert);
}

// ---- What is on air

base::Date PlayQueueManager::now() const {
    // Live at 10:00:00 with the play head 90 s behind gives 09:58:30.
    return YoxTools::liveStreamNow().addingTimeInterval(-PlaybackSources::current().intervalBehindLive());
}

std::shared_ptr<EpgDO> PlayQueueManager::currentChannelData() const {
    for (std::size_t i = 0; i < latestChannelData_.size(); ++i) {
        auto guide = latestChannelData_[i].objectAs<EpgDO>();
        auto channel = guide ? guide->channel() : nullptr;
        // The id must match exactly, letter case included; the first match wins.
        if (channel && currentChannelId_ && channel->channelId() == currentChannelId_) return guide;
    }
    return nullptr;
}

std::shared_ptr<EpgEntryDO> PlayQueueManager::currentEntryIn(const std::shared_ptr<EpgDO>& guide, base::Date date) const {
    std::shared_ptr<EpgEntryDO> current;
    if (!guide) return current;
    // Every entry is tested: of overlapping ones, the last on air wins.
    for (const auto& entry : guide->entries())
        if (entry && onAirAt(entry->actualStartNSDate(), entry->duration(), date)) current = entry;
    return current;
}

std::shared_ptr<EpgEntryDO> PlayQueueManager::currentEntryWithNowDate(base::Date date) const {
    return currentEntryIn(currentChannelData(), date);
}

std::optional<std::string> PlayQueueManager::currentProgramTitle() const {
    auto entry = currentEntryWithNowDate(now());
    return entry ? entry->title() : std::nullopt;
}

std::optional<std::string> PlayQueueManager::currentProgramStart() const {
    auto entry = currentEntryWithNowDate(now());
    return entry ? entry->actualStart() : std::nullopt;
}

std::optional<std::string> PlayQueueManager::currentProgramDuration() const {
    auto entry = currentEntryWithNowDate(now());
    return entry ? entry->duration() : std::nullopt;
}

std::string PlayQueueManager::currentDurationString() const {
    auto entry = currentEntryWithNowDate(now());
    if (!entry) return "";
    const base::Date start = entry->actualStartNSDate();
    // A start at 20:00 with a duration of PT1H30M gives "20:00 - 21:30".
    const base::Date end = start.addingTimeInterval(YoxFormat::parseISO8601Duration(entry->duration()));
    return YoxDateFormatter::timeStringHHMM(start) + " - " + YoxDateFormatter::timeStringHHMM(end);
}

std::optional<std::string> PlayQueueManager::currentImage() const {
    if (latestChannelData_.isAbsent()) return std::nullopt;
    return currentChannelDataImage();
}

std::optional<std::string> PlayQueueManager::currentChannelDataImage() const {
    auto guide = currentChannelData();
    if (!guide) return std::nullopt;
    // An entry on air settles the matter even if it has no image; the channel's first illustration
    // serves only when no entry is on air.
    if (auto entry = currentEntryIn(guide, now())) return largestImageOf(entry->image());
    auto channel = guide->channel();
    auto illustrations = channel ? channel->illustration() : std::vector<std::shared_ptr<IllustrationDO>>{};
    return illustrations.empty() ? std::nullopt : largestImageOf(illustrations.front());
}

std::vector<std::shared_ptr<LiveElementDO>> PlayQueueManager::availableLiveElements() const {
    std::vector<std::shared_ptr<LiveElementDO>> elements;
    for (std::size_t i = 0; i < latestLiveElementsData_.size(); ++i)
        if (auto element = latestLiveElementsData_[i].objectAs<LiveElementDO>()) elements.push_back(element);
    return elements;
}

std::shared_ptr<LiveElementDO> PlayQueueManager::currentLiveElementWithDate(base::Date date) const {
    const auto elements = availableLiveElements();
    std::shared_ptr<LiveElementDO> current;
    // Newest first, every one tested: of several on air the earliest start
    // wins (of equal starts, the one listed first).
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (onAirAt((*it)->startTimeNSDate(), (*it)->duration(), date)) current = *it;
    return current;
}

std::shared_ptr<LiveElementDO> PlayQueueManager::currentLiveElement() const { return currentLiveElementWithDate(now()); }

std::shared_ptr<PlayQueueDO> PlayQueueManager::getDataItem() const {
    base::Dictionary item;
    // A missing value leaves its key out. Only durationString is always there, empty without an
    // entry.
    if (auto image = currentImage()) item.emplace("imageUrl", *image);
    if (auto element = currentLiveElement()) item.emplace("liveElement", element->baseDictionary());
    item.emplace("durationString", currentDurationString());
    if (auto entry = currentEntryWithNowDate(now())) {
        if (auto title = entry->title()) item.emplace("programTitle", *title);
        if (auto start = entry->actualStart()) item.emplace("programActualStart", *start);
        if (auto duration = entry->duration()) item.emplace("programDuration", *duration);
    }
    return PlayQueueDO::createFromDictionary(base::Value(std::move(item)));
}

// ---- Waveform parts

std::int32_t PlayQueueManager::secondsSinceUpdatedWaveForms() const {
    if (!lastUpdatedWaveFormsDate_) return 0;
    const double seconds = base::Date::now().timeIntervalSince(*lastUpdatedWaveFormsDate_);
    // Clamping does not remove NaN, and casting NaN or an out-of-range double to an integer is
    // undefined, so both are dealt with before the cast. The cast cuts the fraction: 19.9 s counts
    // as 19.
    if (!std::isfinite(seconds)) return 0;
    return static_cast<std::int32_t>(std::clamp(seconds, -2147483648.0, 2147483647.0));
}

void PlayQueueManager::updateWaveFormsForLiveBuffer() {
    const auto& playback = PlaybackSources::current();
    // Outside the active state the date stays as it is, so the time away adds up and the first
    // active pass makes up for it in one larger shift.
    if (applicationState() != ui::ApplicationState::Active) return;
    if (!playback.liveScrubBarExists()) return;

    // If the build returns no parts, the next pass comes here again and retries.
    if (waveFormsForLiveBuffer_.empty()) {
        if (!latestLiveElementsData_.isAbsent()) {
            waveFormsForLiveBuffer_ = playback.waveFormsForLiveElements(availableLiveElements());
            // Dated at the live stream's now, so the first shift counts the
            // minute more that the live stream lies behind.
            lastUpdatedWaveFormsDate_ = YoxTools::liveStreamNow();
        }
    } else {
        // While n is 0 the date is left alone, so short passes add up: at one part per 10 s, those
        // at 3, 6 and 9 s shift nothing and the one at 12 s shifts one.
        const std::int64_t n = playback.numberOfWaveformsForDuration(secondsSinceUpdatedWaveForms());
        if (n >= 1) {
            const auto parts = static_cast<std::int64_t>(waveFormsForLiveBuffer_.size());
            // From 20 parts on, at least 20 old ones survive a shift: 25 parts and n = 8 give k =
            // 5, while exactly 20 parts give k = 0 and no shift.
            const std::int64_t k = parts < 20 ? n : std::min(n, parts - 20);
            auto element = currentLiveElement();
            // What is on air at the listening position decides for the whole run; without an
            // element it is speech.
            const auto run = element && element->isMusic() ? playback.musicAmplitudes(k + 20, randomSeed())
                                                          : playback.speechAmplitudes(k + 20, randomSeed());
            // The run may come back shorter (the generators cap it by the
            // live bar's span): then nothing is shifted.
            if (k >= 1 && static_cast<std::int64_t>(run.size()) >= k + 20) {
                // Each step drops the oldest part and appends one, so the count stays the same.
                // The first 20 values of the run are passed over and the rest are taken from the
                // back: k = 2 needs 22 values and appends run[21], then run[20]. The size check
                // above keeps k + 19 in range.
                for (std::int64_t i = k; i >= 1; --i) {
                    waveFormsForLiveBuffer_.erase(waveFormsForLiveBuffer_.begin());
                    waveFormsForLiveBuffer_.push_back(run[static_cast<std::size_t>(i + 19)]);
                }
            }
            // Set even when nothing was shifted, so the same seconds are not counted again.
            lastUpdatedWaveFormsDate_ = base::Date::now();
        }
    }
    // The bar is refreshed on each pass that gets this far, whether or not the parts changed.
    if (playback.isChannelLoaded()) playback.updateLiveScrubBar();
}

}  // namespace radio
