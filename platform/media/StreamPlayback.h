#pragma once

#include "media/AudioPipeline.h"
#include "media/URLAsset.h"

#include "base/Error.h"
#include "base/Timer.h"

#include "net/HttpTask.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace media {

// The timeline of a player item whose sound is really rendered: it fetches
// the media (the segments of an HLS playlist, following a live playlist as
// it moves; an audio file in byte ranges), hands the frames to an
// AudioPipeline and reads the play head back from it. What it has fetched
// is the loaded range; running dry while playing holds the pipeline still,
// so that the head waits for the media as a stall. Internal to the media
// layer: PlayerItem drives it and tells its observers.
//
// A segment that cannot be played (it holds no MPEG audio, or it is beyond
// the largest body fetched) is skipped, as players of HLS do: it is never
// fetched again and the head goes on with the next segment. The item fails
// instead when nothing of it could be decoded yet, or when
// kMostBadSegmentsInARow segments in a row could not.
//
// Main loop only; nothing here waits.
class StreamPlayback : public std::enable_shared_from_this<StreamPlayback> {
public:
    enum Change : unsigned { Loaded = 1, BufferEmpty = 2, Speed = 4, Window = 8 };

    // Media ahead of the head that is fetched before fetching pauses, and
    // played media kept behind it.
    static constexpr double kForwardSeconds = 30;
    static constexpr double kBackSeconds = 30;
    // A failing fetch is tried again (after 0.5 s, doubling to 4 s) until
    // it has failed for this long; then the item fails.
    static constexpr double kGiveUpSeconds = 30;
    static constexpr int kMostBadSegmentsInARow = 3;

    // For a loaded, playable asset; none when the renderer cannot decode it.
    static std::shared_ptr<StreamPlayback> make(std::shared_ptr<URLAsset> asset, AudioPipeline::Sink sink,
                                                base::ErrorPtr* error);

    // The item is a player's current item: it fetches and renders; not,
    // it stops both and keeps its place and what it fetched.
    void setActive(bool active);
    void setRate(float rate);
    void setNetworkWhilePaused(bool can);
    // Plays on from the landing, an item time the item chose.
    void seekTo(double landing);
    // Drops the media ahead of the head and fetches nothing for the seconds.
    void suspendLoading(double seconds);
    // For good: after a failure.
    void stop();

    double position();
    float speed() const { return speed_; }
    bool isBufferEmpty() const { return bufferEmpty_; }
    bool hasLoaded() const { return !pieces_.empty(); }
    double loadedStart() const;
    double loadedEnd() const;
    // Live: the window of the newest playlist and its live edge.
    double windowStart() const;
    double liveEdge() const;
    // The segment starts a seek with tolerance may land on.
    std::vector<double> segmentStarts() const;

    std::function<void(unsigned changes)> on_change;
    std::function<void()> on_stall;
    std::function<void()> on_end;
    std::function<void(base::ErrorPtr)> on_failure;

    struct Segment {
        long long sequence = 0;
        double start = 0;
        double duration = 0;
        std::string uri;
    };
    // Fetched frames: a piece of the item's timeline.
    struct Piece {
        double start = 0;
        double seconds = 0;
        std::string frames;
        double end() const { return start + seconds; }
    };

    StreamPlayback(std::shared_ptr<URLAsset> asset, AudioPipeline::Sink sink);
    ~StreamPlayback();

private:
    enum class Source { Live, OnDemand, File };
    // What the current pipeline was given: item time `start` plays at
    // `runStart` of the pipeline's own clock.
    struct Fed {
        double runStart = 0;
        double start = 0;
        double seconds = 0;
    };

    void update();
    void step();
    void schedule(double delay);

    // Fetching.
    void fetchMore();
    void fetchSegment(const Segment& segment);
    void segmentArrived(const Segment& segment, std::string body);
    void fetchFileChunk();
    void fileChunkArrived(long long offset, std::string body, bool wholeFile, long long total);
    void fetchFailed(const base::ErrorPtr& error, bool permanent);
    void segmentUnplayable(const Segment& segment, const base::ErrorPtr& error);
    bool isSkipped(long long sequence) const { return skipped_.count(sequence) > 0; }
    // Past the skipped segments that hold the item time, if any do.
    std::optional<double> pastSkipped(double at) const;
    // Seconds of media from the item time on, up to the first gap that is
    // not a skipped segment.
    double mediaAhead(double at) const;
    void fetchSucceeded();
    void addPiece(Piece piece);
    void restartFetching(double at);
    void finishFetching();

    // Live playlists.
    void startLive();
    void scheduleReload();
    void reload();
    void playlistArrived(const HLSPlaylist& playlist);
    bool windowMoves() const;

    // Rendering.
    void rebuild(double at);
    void dropPipeline();
    void feed(const Piece& piece, double from);
    const Piece* pieceAt(double at) const;

    std::shared_ptr<URLAsset> asset_;
    AudioPipeline::Sink sink_;
    Source source_ = Source::OnDemand;

    bool active_ = false;
    bool started_ = false;
    bool stopped_ = false;
    float rate_ = 0;
    bool networkWhilePaused_ = false;

    // The timeline.
    std::deque<Segment> segments_;  // live: the newest playlist's
    double target_ = 10;
    double holdBack_ = 0;
    std::string playlistURL_;
    double playlistReadAt_ = 0;  // the run loop's clock
    bool playlistChanged_ = true;
    bool playlistEnded_ = false;
    net::HttpTask reloadTask_;
    std::shared_ptr<base::Timer> reloadTimer_;
    bool startAfterReload_ = false;
    double reloadFailingSince_ = -1;
    // Audio files.
    std::string fileURL_;
    std::string localPath_;
    long long length_ = -1;
    long long dataOffset_ = 0;
    double bytesPerSecond_ = 0;
    double duration_ = -1;

    // Fetching: the next segment or byte, and where its media begins.
    long long nextSequence_ = 0;
    long long nextOffset_ = 0;
    double nextTime_ = 0;
    double trimTo_ = -1;  // the first piece after a seek starts here
    std::string carry_;   // the start of a frame cut by a byte range
    bool fetching_ = false;
    bool complete_ = false;  // everything up to the end is fetched
    net::HttpTask fetchTask_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<base::Timer> retryTimer_;
    int failures_ = 0;
    double failingSince_ = -1;
    // Segments that could not be played: their sequence numbers, and how
    // many came in a row. Live, those that left the window are forgotten.
    std::set<long long> skipped_;
    int unplayableInARow_ = 0;
    bool decodedAny_ = false;
    double suspendedUntil_ = -1;

    // The buffer and the play head.
    std::deque<Piece> pieces_;
    double head_ = 0;
    bool playAsked_ = false;
    bool hasPlayed_ = false;
    bool bufferEmpty_ = true;
    bool stallPosted_ = false;
    bool ended_ = false;
    bool endPosted_ = false;
    float speed_ = 0;

    std::shared_ptr<AudioPipeline> pipeline_;
    std::vector<Fed> fed_;
    double fedSeconds_ = 0;
    double fedEnd_ = 0;  // item time of the end of what the pipeline was given
    bool endOfStreamSent_ = false;

    std::shared_ptr<base::Timer> tick_;
    bool updating_ = false;
    bool again_ = false;
    unsigned changes_ = 0;
};

}  // namespace media
