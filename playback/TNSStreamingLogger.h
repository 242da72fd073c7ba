#pragma once

#include "analytics/StreamAdapter.h"

#include "base/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace analytics {
class AudienceStream;
class AudienceStreamingSensor;
}  // namespace analytics

namespace ui {
class View;
}

namespace radio {

class MediaElementDO;

// Describes the current stream to the audience-measurement client's
// streaming sensor and starts and stops its measurement. The logger is
// itself the description of the player ("iOS Player", the system version,
// the screen size) and answers the sensor's questions about it.
class TNSStreamingLogger : public analytics::PlayerDescription,
                           public analytics::StreamAdapter,
                           public std::enable_shared_from_this<TNSStreamingLogger> {
public:
    static constexpr const char* kAppNameInfoKey = "TNSSTREAMING_APP_NAME";

    // Made once, then initLogger.
    static const std::shared_ptr<TNSStreamingLogger>& sharedTNSStreamingLogger();
    TNSStreamingLogger();
    void initLogger();
    void setAppName();

    // The attributes of the element's stream; false, with "CAN'T LOG!", when
    // the element names no stream. A stream that runs is stopped first.
    bool setupStreamingLogger(const std::shared_ptr<MediaElementDO>& element,
                              const std::optional<std::string>& programID);
    // Measures the stream set up; isLogging only once the sensor took it.
    void startLogging();
    void stopLogger();
    void playingSessionFinished();

    // A dictionary of texts, absent when no stream is set up.
    const base::Value& attributes() const { return attributes_; }
    const std::shared_ptr<analytics::AudienceStream>& stream() const { return stream_; }
    std::shared_ptr<ui::View> videoView() const { return videoView_; }
    void setVideoView(std::shared_ptr<ui::View> view) { videoView_ = std::move(view); }
    const std::optional<std::string>& currentProgId() const { return currentProgId_; }
    bool isLogging() const { return isLogging_; }
    const std::string& appName() const { return appName_; }
    const std::shared_ptr<analytics::AudienceStreamingSensor>& logger() const { return logger_; }

    // What the sensor asks.
    const analytics::PlayerDescription& getMeta() const override { return *this; }
    std::int64_t getPosition() const override;
    std::int64_t getDuration() const override;
    std::int64_t getWidth() const override;
    std::int64_t getHeight() const override;

private:
    base::Value attributes_;
    std::shared_ptr<analytics::AudienceStream> stream_;
    std::shared_ptr<ui::View> videoView_;
    std::optional<std::string> currentProgId_;
    bool isLogging_ = false;
    std::string appName_;
    std::shared_ptr<analytics::AudienceStreamingSensor> logger_;
};

}  // namespace radio
