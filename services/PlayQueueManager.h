#pragma once

#include "services/BaseManager.h"

#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "base/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class EpgDO;
class EpgEntryDO;
class LiveElementDO;
class PlayQueueDO;

// What is on air at the listening position of the live channel that plays:
// the guide entry and the live element, from the channel list with its
// now/next guide and from the live-element poller. It works it out again
// every 3 s (9 s in the background) and at each change of a source, and
// posts one PlayQueueDO on "PLAY_QUEUE_TOKEN" when the item changed or a
// post is forced, never while its live element belongs to another channel.
// It also keeps the waveform parts of the live buffer that the live scrub
// bar draws. Main thread.
class PlayQueueManager : public BaseManager {
public:
    static constexpr const char* kToken = "PLAY_QUEUE_TOKEN";
    static constexpr double kInterval = 3.0;
    static constexpr double kBackgroundInterval = 9.0;

    static const std::shared_ptr<PlayQueueManager>& shared();
    std::string className() const override { return "PlayQueueManager"; }

    // Follows the channel: both sources anew, the poller started for it.
    void playerStartedPlayingChannel(const std::string& channelId);
    // Stops following; the channel, the lists and the waveform parts stay.
    void stopUpdates();
    // The two sources (bus notifications).
    void liveElementsUpdated(const base::Notification& notification);
    void channelListUpdated(const base::Notification& notification);
    // The timer's work: a re-evaluation without forcing.
    void alert();
    void alertListerersForced(bool forced);

    // Registers on the token, then re-evaluates with forcing, so that every
    // listener, the new one too, hears the current item at once.
    void addListener(const void* observer, Selector selector);
    [[nodiscard]] base::ObserverToken listen(Selector selector);
    void removeListener(const void* observer);
    // On the token without a re-evaluation.
    static void addPlainListener(const void* observer, Selector selector);
    [[nodiscard]] static base::ObserverToken listenPlain(Selector selector);
    static void removePlainListener(const void* observer);

    // ---- What is on air, at the listening position unless a date is given
    // The live stream's now minus how far the play head lies behind live.
    base::Date now() const;
    std::shared_ptr<EpgDO> currentChannelData() const;
    std::shared_ptr<EpgEntryDO> currentEntryWithNowDate(base::Date date) const;
    std::shared_ptr<EpgEntryDO> currentEntryIn(const std::shared_ptr<EpgDO>& guide, base::Date date) const;
    std::optional<std::string> currentProgramTitle() const;
    std::optional<std::string> currentProgramStart() const;
    std::optional<std::string> currentProgramDuration() const;
    // "HH:mm - HH:mm" of the current entry; empty without one.
    std::string currentDurationString() const;
    std::optional<std::string> currentImage() const;
    std::optional<std::string> currentChannelDataImage() const;
    std::shared_ptr<LiveElementDO> currentLiveElementWithDate(base::Date date) const;
    std::shared_ptr<LiveElementDO> currentLiveElement() const;
    // The item as it would be posted now.
    std::shared_ptr<PlayQueueDO> getDataItem() const;

    const std::optional<std::string>& currentChannelId() const { return currentChannelId_; }
    // An array of EpgDO, absent before the first list.
    const base::Value& latestChannelData() const { return latestChannelData_; }
    // An array of LiveElementDO, absent before the first list.
    const base::Value& latestLiveElementsData() const { return latestLiveElementsData_; }
    std::vector<std::shared_ptr<LiveElementDO>> availableLiveElements() const;
    const std::shared_ptr<PlayQueueDO>& lastPostedData() const { return lastPostedData_; }

    // ---- The waveform parts of the live buffer, oldest first
    const std::vector<float>& liveBufferWaveForms() const { return waveFormsForLiveBuffer_; }
    void setLiveBufferWaveForms(std::vector<float> parts) { waveFormsForLiveBuffer_ = std::move(parts); }
    const std::optional<base::Date>& lastUpdatedWaveFormsDate() const { return lastUpdatedWaveFormsDate_; }
    void setLastUpdatedWaveFormsDate(std::optional<base::Date> date) { lastUpdatedWaveFormsDate_ = date; }
    // Whole seconds since they were built or shifted; 0 without a date.
    std::int32_t secondsSinceUpdatedWaveForms() const;
    // Built once a live-element list is there, then renewed at the newest
    // end by one part per 10 s; only while active with a live scrub bar.
    void updateWaveFormsForLiveBuffer();

    const std::shared_ptr<base::Timer>& timer() const { return timer_; }

private:
    void scheduleUpdate();

    std::optional<std::string> currentChannelId_;
    base::Value latestChannelData_;
    base::Value latestLiveElementsData_;
    std::shared_ptr<PlayQueueDO> lastPostedData_;
    std::vector<float> waveFormsForLiveBuffer_;
    std::optional<base::Date> lastUpdatedWaveFormsDate_;
    std::shared_ptr<base::Timer> timer_;
    base::ObserverToken liveElementsRegistration_;
    base::ObserverToken channelListRegistration_;
};

}  // namespace radio
