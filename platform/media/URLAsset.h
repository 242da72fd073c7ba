#pragma once

#include "media/AudioFileInfo.h"
#include "media/HLSPlaylist.h"
#include "media/Time.h"

#include "base/Date.h"
#include "base/Error.h"
#include "base/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace media {

// A playable resource at a URL: an HLS playlist or an audio file, over http
// or https, or a local file (a file URL or an absolute path). Loading its
// keys reads the resource for real, off the main thread: a master playlist
// and then its first variant's media playlist, or the head of an audio file.
// A resource that cannot be fetched or read fails its keys with an error.
class URLAsset : public base::Object {
public:
    enum class KeyStatus { Unknown, Loading, Loaded, Failed, Cancelled };
    enum class Kind { Unknown, LiveStream, OnDemandStream, AudioFile };

    static constexpr const char* kPlayableKey = "playable";
    static constexpr const char* kDurationKey = "duration";
    // Times read from playlists use this timescale.
    static constexpr std::int32_t kTimescale = 1000000000;

    static std::shared_ptr<URLAsset> make(std::string url);

    const std::string& url() const { return url_; }

    // Loads the keys; the completion runs once on the main loop when each of
    // them has an outcome (at once, on the next turn, when all have one).
    // A key the asset does not know fails with MediaError::UnknownKey.
    void loadValuesAsynchronously(std::vector<std::string> keys, std::function<void()> completion);
    KeyStatus statusOfValueForKey(const std::string& key, base::ErrorPtr* error = nullptr) const;
    // Keys still loading become Cancelled and their completions run.
    void cancelLoading();

    // Known once loaded; false before.
    bool isPlayable() const;
    // Indefinite for a live stream and for an audio file of unknown length;
    // invalid before loading.
    Time duration() const;
    Kind kind() const { return kind_; }
    const std::optional<HLSPlaylist>& masterPlaylist() const { return master_; }
    const std::optional<HLSPlaylist>& mediaPlaylist() const { return media_; }
    // The master playlist's variants by bandwidth; empty without one.
    std::vector<HLSVariant> variants() const;
    const std::optional<AudioFileInfo>& audioFile() const { return audio_; }
    // The run loop's time when the resource was read.
    base::Date loadedDate() const { return loadedDate_; }

    std::string className() const override { return "URLAsset"; }

    explicit URLAsset(std::string url) : url_(std::move(url)) {}

private:
    struct Load;
    friend struct Load;
    void finishLoad(const std::shared_ptr<Load>& load);

    std::string url_;
    std::map<std::string, KeyStatus> status_;
    std::map<std::string, base::ErrorPtr> keyErrors_;
    std::weak_ptr<Load> load_;
    bool loaded_ = false;
    base::ErrorPtr loadError_;
    Kind kind_ = Kind::Unknown;
    std::optional<HLSPlaylist> master_;
    std::optional<HLSPlaylist> media_;
    std::optional<AudioFileInfo> audio_;
    base::Date loadedDate_;
};

}  // namespace media
