/*
 * Plays an MP3 file, an on-demand stream or a live stream by fetching audio frames ahead of a
 * playing head and pushing them into an AudioPipeline. make() reads the asset; arriving bytes
 * become pieces in pieces_, which addPiece() feeds to the pipeline and rebuild() feeds again to a
 * fresh one. Events such as a seek, a timer or a fetch result lead to update(), whose step()
 * decides on playing, reports stalls and ends, starts the next fetch and sets one timer. One fetch
 * runs at a time, and generation_ tells stale results apart. After stop() nothing starts again.
 */
#include "media/StreamPlayback.h"

#include "media/MediaError.h"
#include "media/MpegAudioFrames.h"

#include "net/HttpClient.h"
#include "net/HttpError.h"
#include "net/URL.h"

#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "base/WorkQueue.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace media {

namespace {

// Tolerance in seconds for comparing places, so that sums of durations that differ by rounding
// still count as equal.
constexpr double kEps = 1e-6;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Media left ahead of the head when a pipeline that runs dry is held still:
// a little, so that it holds still on media and plays on without a jump.
constexpr double kDryMargin = 0.05;
// A pipeline that held still at the very end of its media (its clock ran
// on): played on from a fresh pipeline.
constexpr double kLate = 0.002;
// Media ahead of the head before playing starts or resumes.
constexpr double kStartSeconds = 1.0;
// A seek lands on the frame that holds it; media that begins this little
// after a place still counts as there.
constexpr double kFrameSlack = 0.1;
constexpr double kRequestTimeout = 10;
// Also bounds a local segment file, whose size is checked before it is read.
constexpr std::size_t kLargestBody = 32 * 1024 * 1024;
constexpr std::size_t kSmallestChunk = 64 * 1024;
// Longest rest of a file chunk kept to be joined with the next one; a longer rest is dropped.
constexpr std::size_t kLongestCarry = 8 * 1024;

double clock() { return base::RunLoop::main().now(); }

// A piece that starts at the frame holding `from`.
StreamPlayback::Piece trimmed(const StreamPlayback::Piece& piece, double from) {
    if (from <= piece.start + kEps) return piece;
    auto run = MpegAudioFrames::frames(piece.frames);
    if (run.empty() || run.sampleRate <= 0) return piece;
    double frameSeconds = piece.seconds / static_cast<double>(run.frames);
    // Whole frames that end at or before `from`: with frames of 0.026 s, a piece at 10 and `from`
    // 10.06, 0.06 / 0.026 gives 2, so the result starts at 10.052. The 1e-9 keeps a place exactly
    // on a frame border from falling one frame back.
    auto skip = static_cast<long long>(std::floor((from - piece.start) / frameSeconds + 1e-9));
    skip = std::clamp<long long>(skip, 0, run.frames);
    StreamPlayback::Piece out;
    std::size_t at = MpegAudioFrames::skip(piece.frames, run, skip);
    out.frames = piece.frames.substr(at);
    out.start = piece.start + static_cast<double>(skip) * frameSeconds;
    out.seconds = piece.seconds - static_cast<double>(skip) * frameSeconds;
    return out;
}

// An empty result means that the address has no local path, and the callers then go through HTTP.
std::string localPathOf(const std::string& url) {
    if (!url.empty() && url[0] == '/') return url;
    auto parsed = net::URL::parse(url);
    return parsed && parsed->isFileURL() ? parsed->filePath() : std::string();
}

// "bytes 0-262143/5000000": the total, -1 when not given.
long long totalFromContentRange(const std::optional<std::string>& header) {
    if (!header) return -1;
    auto slash = header->rfind('/');
    if (slash == std::string::npos) return -1;
    std::string total = header->substr(slash + 1);
    if (total.empty() || total == "*") return -1;
    char* end = nullptr;
    long long n = std::strtoll(total.c_str(), &end, 10);
    return (*end == '\0' && n >= 0) ? n : -1;
}

// A refusal that asking again will not change.
bool isPermanent(const base::ErrorPtr& error) {
    if (net::HttpError::isTransferError(error, net::HttpError::ResourceTooLarge)) return true;
    // An error without a status, or with a 5xx one, is worth a retry. Of the 4xx range 408
    // (timeout) and 429 (too many requests) are too, while 404 is not.
    auto status = net::HttpError::statusCode(error);
    return status && *status >= 400 && *status < 500 && *status != 408 && *status != 429;
}

}  // namespace

StreamPlayback::StreamPlayback(std::shared_ptr<URLAsset> asset, AudioPipeline::Sink sink)
    : asset_(std::move(asset)), sink_(sink) {}

StreamPlayback::~StreamPlayback() {
    // Timers and requests hold weak pointers, so they don't keep the object alive; cancelling them
    // here spares wakeups for nothing.
    fetchTask_.cancel();
    reloadTask_.cancel();
    for (auto* t : {&tick_, &retryTimer_, &reloadTimer_})
        if (*t) (*t)->invalidate();
}

std::shared_ptr<StreamPlayback> StreamPlayback::make(std::shared_ptr<URLAsset> asset, AudioPipeline::Sink sink,
                                                     base::ErrorPtr* error) {
    auto refuse = [&](const std::string& text) -> std::shared_ptr<StreamPlayback> {
        if (error) *error = MediaError::make(MediaError::PlaybackFailed, text);
        return nullptr;
    };
    if (!asset || !asset->isPlayable()) return refuse("The asset cannot be played.");
    auto p = std::make_shared<StreamPlayback>(asset, sink);
    if (asset->kind() == URLAsset::Kind::AudioFile) {
        const auto& info = *asset->audioFile();
        if (info.format != AudioFileInfo::Format::MP3) return refuse("The renderer plays MPEG audio files only.");
        p->source_ = Source::File;
        p->fileURL_ = asset->url();
        p->localPath_ = localPathOf(asset->url());
        p->length_ = info.length;
        p->dataOffset_ = std::max(0LL, info.dataOffset);
        // -1 stands for an unknown duration; seekTo() then treats the file as having no known end.
        p->duration_ = info.duration.isNumeric() ? info.duration.seconds() : -1;
        // The byte rate turns seconds into file offsets and sizes the chunks. The bitrate is in
        // bits, so 128000 gives 16000 bytes a second; without one the average over the audio bytes
        // is taken, and failing that a fixed rate.
        if (info.bitrate > 0)
            p->bytesPerSecond_ = info.bitrate / 8.0;
        else if (p->duration_ > 0 && p->length_ > p->dataOffset_)
            p->bytesPerSecond_ = static_cast<double>(p->length_ - p->dataOffset_) / p->duration_;
        else
            p->bytesPerSecond_ = 16000;
        p->nextOffset_ = p->dataOffset_;
        return p;
    }
    const auto& media = *asset->mediaPlaylist();
    p->source_ = asset->kind() == URLAsset::Kind::LiveStream ? Source::Live : Source::OnDemand;
    p->target_ = media.targetDuration() > 0 ? media.targetDuration() : 10;
    const auto& master = asset->masterPlaylist();
    // Reloads go to a media playlist: the first variant when there is a master playlist, else the
    // asset's own URL.
    p->playlistURL_ = master && !master->variants().empty() ? master->variants().front().uri : asset->url();
    p->playlistReadAt_ = asset->loadedDate().timeIntervalSince1970();
    p->playlistEnded_ = p->source_ != Source::Live;
    double start = 0;
    // Segments get their places by adding up durations from 0: three of 6 s start at 0, 6 and 12.
    for (const auto& s : media.segments()) {
        p->segments_.push_back({s.sequenceNumber, start, s.duration, s.uri});
        start += s.duration;
    }
    // Three target durations behind the end, but no more than the playlist holds. With a target of
    // 6 and 30 s of segments it is 18, which puts the live edge at 12; with 12 s of segments it is
    // 12, and the edge is the start.
    p->holdBack_ = std::min(3 * p->target_, start);
    p->head_ = p->source_ == Source::Live ? p->liveEdge() : 0;
    p->restartFetching(p->head_);
    return p;
}

// ---- What the item reads

double StreamPlayback::position() {
    // The pipeline counts its own running time from zero, and fed_ maps that to places in the
    // item. Newest first, the entry that began at or before the running time is taken: with one
    // entered at 6 for place 32, a running time of 7 means 33. The result is stored in head_, so
    // this must be called before a pipeline is dropped or the time played since the last call is
    // lost.
    if (pipeline_ && pipeline_->isPlaying() && !fed_.empty()) {
        if (auto run = pipeline_->position()) {
            double at = head_;
            for (auto it = fed_.rbegin(); it != fed_.rend(); ++it) {
                if (*run < it->runStart - kEps) continue;
                at = it->start + std::min(*run - it->runStart, it->seconds);
                break;
            }
            // Feeding starts at the frame holding the head, which may begin slightly before it;
            // the maximum keeps the head from stepping back.
            head_ = std::max(head_, std::min(at, fedEnd_));
        }
    }
    return head_;
}

// With nothing loaded, the loaded start and end are both the head, which makes an empty range.
double StreamPlayback::loadedStart() const { return pieces_.empty() ? head_ : pieces_.front().start; }

double StreamPlayback::loadedEnd() const { return pieces_.empty() ? head_ : pieces_.back().end(); }

double StreamPlayback::windowStart() const { return segments_.empty() ? 0 : segments_.front().start; }

double StreamPlayback::liveEdge() const {
    if (segments_.empty()) return 0;
    double end = segments_.back().start + segments_.back().duration;
    return std::max(windowStart(), end - holdBack_);
}

std::vector<double> StreamPlayback::segmentStarts() const {
    std::vector<double> starts;
    for (const auto& s : segments_) starts.push_back(s.start);
    return starts;
}

const StreamPlayback::Piece* StreamPlayback::pieceAt(double at) const {
    // The slack applies at the front only: a piece from 20 to 26 holds 19.95 but not 26. The
    // pointer goes into pieces_ and must not be kept across a change to it.
    for (const auto& p : pieces_)
        if (p.start <= at + kFrameSlack && p.end() > at + kEps) return &p;
    return nullptr;
}

// ---- What the item asks

void StreamPlayback::setActive(bool active) {
    if (active == active_ || stopped_) return;
    position();
    active_ = active;
    if (!active) {
        dropPipeline();
        // A file read already handed to the work queue isn't cancelled with fetchTask_; its result
        // finds another generation and is dropped. The pieces stay, and step() builds a pipeline
        // from them once active again.
        ++generation_;
        fetchTask_.cancel();
        reloadTask_.cancel();
        fetching_ = false;
        for (auto* t : {&tick_, &retryTimer_, &reloadTimer_})
            if (*t) (*t)->invalidate();
        retryTimer_.reset();
        reloadTimer_.reset();
        update();
        return;
    }
    // Goes before update(), because it may set startAfterReload_, which holds fetchMore() back
    // until the playlist has been read again.
    startLive();
    scheduleReload();
    update();
}

void StreamPlayback::startLive() {
    // A live playlist read a while ago: playing starts at the live edge of
    // a fresh one.
    if (started_ || !windowMoves()) return;
    // Set even when the playlist is recent enough to use as it is, so the jump to the live edge
    // can happen only at the first start and not after a later pause.
    started_ = true;
    if (clock() - playlistReadAt_ > target_) {
        startAfterReload_ = true;
        reload();
    }
}

void StreamPlayback::setRate(float rate) {
    if (stopped_) {
        rate_ = rate;
        return;
    }
    // Takes in the time played so far before the rate changes. The rate merely says whether to
    // play: the speed reported by step() is 0 or 1.
    position();
    bool resumed = rate_ <= 0 && rate > 0;
    rate_ = rate;
    if (resumed) endPosted_ = false;  // playing again at the end ends again
    startLive();
    scheduleReload();
    update();
}

void StreamPlayback::setNetworkWhilePaused(bool can) {
    // Lets windowMoves() hold for a paused live stream, so that its playlist goes on being read.
    networkWhilePaused_ = can;
    startLive();
    scheduleReload();
}

void StreamPlayback::seekTo(double landing) {
    if (stopped_) return;
    // Waiting for media after a seek is no stall until playing has begun again, so step() needs
    // this cleared.
    hasPlayed_ = false;
    stallPosted_ = false;
    endPosted_ = false;
    ended_ = false;
    // A seek takes the place of a pending jump to the live edge, which would otherwise overwrite
    // the head when the playlist arrives.
    startAfterReload_ = false;
    head_ = landing;
    // -1 means no known end: a live stream, or a file of unknown duration.
    double end = source_ == Source::File ? duration_
                 : source_ == Source::OnDemand ? segments_.back().start + segments_.back().duration
                                               : -1;
    // Three cases: at or past the end, playback is over without any fetch; on loaded media, a new
    // pipeline is fed from the pieces and fetching goes on undisturbed; elsewhere the pieces are
    // thrown away and fetching starts over at the landing place.
    if (end >= 0 && landing >= end - kEps) {
        dropPipeline();
        head_ = end;
        ended_ = true;
    } else if (pieceAt(landing)) {
        if (active_) rebuild(landing);
    } else {
        if (!pieces_.empty()) changes_ |= Loaded;
        pieces_.clear();
        dropPipeline();
        restartFetching(landing);
    }
    update();
}

void StreamPlayback::suspendLoading(double seconds) {
    if (stopped_) return;
    position();
    if (!pieces_.empty()) changes_ |= Loaded;
    pieces_.clear();
    dropPipeline();
    restartFetching(head_);
    // fetchMore() does nothing before this time, even after a seek. step() sets its timer no later
    // than this, so loading resumes without another event.
    suspendedUntil_ = clock() + std::max(0.0, seconds);
    // Told here whatever the rate; the flag then keeps step() from telling the same stall again.
    if (!stallPosted_) {
        stallPosted_ = true;
        if (on_stall) on_stall();
    }
    update();
}

void StreamPlayback::stop() {
    if (stopped_) return;
    position();
    stopped_ = true;
    dropPipeline();
    ++generation_;
    fetchTask_.cancel();
    reloadTask_.cancel();
    for (auto* t : {&tick_, &retryTimer_, &reloadTimer_})
        if (*t) (*t)->invalidate();
    // Told directly, since step() returns at once when stopped and update() would have no change
    // to report.
    if (speed_ != 0) {
        speed_ = 0;
        if (on_change) on_change(Speed);
    }
}

// ---- The decisions, after every event

void StreamPlayback::update() {
    // Callbacks made inside step() may call setRate() or seekTo(), which come back here. They only
    // ask for another round, so that step() never runs inside itself.
    if (updating_) {
        again_ = true;
        return;
    }
    // A callback may let go of the last outside reference; this one keeps the object until the
    // method returns. It needs an object owned by a shared_ptr, as make() creates it.
    auto keep = shared_from_this();
    updating_ = true;
    // The bound ends the loop if callbacks keep asking for another round.
    for (int guard = 0; guard < 100; ++guard) {
        again_ = false;
        step();
        if (!again_) break;
    }
    updating_ = false;
    // Emptied before the call, so that changes made from within on_change are collected afresh and
    // told by their own update().
    unsigned changes = std::exchange(changes_, 0);
    if (changes && on_change) on_change(changes);
}

void StreamPlayback::step() {
    if (stopped_) return;
    double pos = position();
    // The head that reaches a skipped segment goes on after it.
    if (!pieceAt(pos)) {
        if (auto past = pastSkipped(pos)) {
            head_ = pos = *past;
            // When the skipped segments reach to the end of the item, no pipeline is left to
            // report the end, so it is set here.
            if (source_ == Source::OnDemand && pos >= segments_.back().start + segments_.back().duration - kEps) {
                dropPipeline();
                ended_ = true;
            }
        }
    }
    bool wants = active_ && rate_ > 0;
    double ahead = mediaAhead(pos);

    // Also done while paused, so that the pipeline already holds media when playing is asked for.
    if (active_ && !pipeline_ && !ended_ && ahead > 0) rebuild(pos);

    // Play while there is media ahead; hold still a moment before it runs
    // out, and start again once a second is there (or the rest of the item).
    bool can = wants && !ended_ && pipeline_ != nullptr;
    // Starting needs more media than going on does, or playback would flicker on and off with each
    // small piece. With 0.5 s ahead a playing pipeline plays on, while a held one waits for a full
    // second. Once everything is fetched, any rest is played, however short.
    bool play = can && (complete_ || (playAsked_ ? ahead > kDryMargin : ahead >= kStartSeconds));
    if (play != playAsked_) {
        if (!play) {
            head_ = pos;
            // Held still after its media ran out, the pipeline's clock would
            // run on: a fresh one plays on from the head.
            if (can && ahead < kLate) rebuild(pos);
        }
        playAsked_ = play;
        // rebuild() may have left no pipeline, when no piece holds the head.
        if (pipeline_) pipeline_->setPlaying(play);
    }

    // Follows what the pipeline really does and not what was asked of it; its on_playing callback
    // leads back here when that changes.
    float speed = playAsked_ && pipeline_ && pipeline_->isPlaying() ? 1.0f : 0.0f;
    if (speed != speed_) {
        speed_ = speed;
        changes_ |= Speed;
    }
    if (speed_ > 0) hasPlayed_ = true;

    // The last moments of a completely fetched item don't count as an empty buffer, since nothing
    // more is awaited.
    bool empty = !ended_ && !(complete_ && ahead > 0) && ahead <= kDryMargin;
    if (empty != bufferEmpty_) {
        bufferEmpty_ = empty;
        if (!empty) stallPosted_ = false;
        changes_ |= BufferEmpty;
    }
    // Told once for each time the buffer runs empty, and only after something has played since the
    // start or the last seek; the first loading is not a stall.
    if (wants && !ended_ && empty && hasPlayed_ && !playAsked_ && !stallPosted_) {
        stallPosted_ = true;
        if (on_stall) on_stall();
    }
    // An end reached without a wish to play is told once playing is asked for.
    if (wants && ended_ && !endPosted_) {
        endPosted_ = true;
        if (on_end) on_end();
    }
    // The callbacks above, or a failed rebuild(), may have stopped playback; no fetch or timer may
    // follow.
    if (stopped_) return;

    fetchMore();

    // The earliest moment at which a decision can change by time alone: the media falls to the dry
    // margin (3 s ahead gives 2.95 s), enough has been played to fetch again, or a suspension
    // ends.
    double next = kInfinity;
    if (playAsked_ && !complete_) next = ahead - kDryMargin;
    if (active_ && !fetching_ && !complete_ && ahead >= kForwardSeconds)
        next = std::min(next, ahead - kForwardSeconds + 0.5);
    double now = clock();
    if (suspendedUntil_ > now) next = std::min(next, suspendedUntil_ - now);
    schedule(next);
}

void StreamPlayback::schedule(double delay) {
    if (tick_) tick_->invalidate();
    tick_.reset();
    // Infinity means that no timer is needed and the next event will do.
    if (!(delay < kInfinity)) return;
    std::weak_ptr<StreamPlayback> weak = weak_from_this();
    // The smallest delay keeps a zero or negative one from waking the run loop without pause.
    tick_ = base::Timer::singleShot(std::max(0.005, delay), weak, [weak] {
        if (auto self = weak.lock()) self->update();
    });
}

// ---- Fetching

void StreamPlayback::restartFetching(double at) {
    // Results still under way belong to the old generation and are dropped. This doesn't touch
    // pieces_ or the pipeline; callers who move to another place clear both first.
    ++generation_;
    fetchTask_.cancel();
    fetching_ = false;
    if (retryTimer_) retryTimer_->invalidate();
    retryTimer_.reset();
    failures_ = 0;
    failingSince_ = -1;
    // Bytes left over from the old place must not be joined to those of the new one. An empty
    // carry together with trimTo_ also marks the first chunk for fileChunkArrived().
    carry_.clear();
    complete_ = false;
    trimTo_ = at;
    if (source_ == Source::File) {
        // An estimate by byte rate: place 60 at 16000 bytes a second with audio from byte 1000
        // gives 961000. fileChunkArrived() corrects the time from the first frame it finds.
        auto offset = dataOffset_ + static_cast<long long>(std::llround(std::max(0.0, at) * bytesPerSecond_));
        if (length_ >= 0) offset = std::min(offset, length_);
        nextOffset_ = offset;
        nextTime_ = at;
        return;
    }
    // The last segment that begins at or before the place: with starts at 0, 6 and 12, place 7
    // takes the one at 6. A place before them all takes the first. Needs at least one segment.
    nextSequence_ = segments_.front().sequence;
    for (const auto& s : segments_)
        if (s.start <= at + kEps) nextSequence_ = s.sequence;
}

void StreamPlayback::fetchMore() {
    // retryTimer_ being set means that a failed fetch waits for its time, which is why its
    // callback resets it before calling update().
    if (!active_ || stopped_ || fetching_ || complete_ || retryTimer_ || startAfterReload_) return;
    if (suspendedUntil_ > clock()) return;
    double ahead = mediaAhead(head_);
    if (ahead >= kForwardSeconds) return;
    if (source_ == Source::File) return fetchFileChunk();
    // A live window that has moved past the next segment leaves a gap.
    if (source_ == Source::Live && nextSequence_ < segments_.front().sequence) nextSequence_ = segments_.front().sequence;
    while (isSkipped(nextSequence_)) ++nextSequence_;
    for (const auto& s : segments_) {
        if (s.sequence != nextSequence_) continue;
        return fetchSegment(s);
    }
    if (playlistEnded_) finishFetching();  // live: the next playlist brings more
}

void StreamPlayback::fetchSegment(const Segment& segment) {
    fetching_ = true;
    std::weak_ptr<StreamPlayback> weak = weak_from_this();
    // Compared when the result arrives; a restart, a stop or going inactive in between has raised
    // generation_.
    auto generation = generation_;
    if (auto path = localPathOf(segment.uri); !path.empty()) {
        // The worker uses copies only, the segment included, because segments_ may change
        // meanwhile. The object's state is touched after the post back to the main run loop.
        base::WorkQueue::global().async([weak, path, segment, generation] {
            auto size = base::FileSystem::fileSize(path);
            bool tooLarge = size && *size > static_cast<long long>(kLargestBody);
            auto bytes = size && !tooLarge ? base::FileSystem::readFile(path) : std::nullopt;
            base::RunLoop::main().post([weak, segment, generation, tooLarge, bytes = std::move(bytes)]() mutable {
                auto self = weak.lock();
                // Checked before fetching_ is cleared, or a stale result would clear the flag of a
                // newer fetch and let two run at once.
                if (!self || generation != self->generation_) return;
                self->fetching_ = false;
                if (tooLarge)
                    return self->segmentUnplayable(
                        segment, MediaError::make(MediaError::UnreadableFile, "A segment file is too large to be read."));
                if (!bytes)
                    return self->fetchFailed(
                        MediaError::make(MediaError::UnreadableFile, "A segment file cannot be read."), true);
                self->segmentArrived(segment, std::move(*bytes));
            });
        });
        return;
    }
    net::HttpRequest request(segment.uri);
    request.timeout = kRequestTimeout;
    request.maxBodyBytes = kLargestBody;
    fetchTask_ = net::HttpClient::shared()->send(request, [weak, segment, generation](const net::HttpResult& r) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;
        self->fetching_ = false;
        if (!r.ok()) {
            // Asked again it would be as large again.
            if (net::HttpError::isTransferError(r.error, net::HttpError::ResourceTooLarge))
                return self->segmentUnplayable(segment, r.error);
            // A live segment may be refused once it has left the window; the
            // next playlist moves past it.
            bool permanent = self->source_ != Source::Live && isPermanent(r.error);
            return self->fetchFailed(r.error, permanent);
        }
        self->segmentArrived(segment, r.response->body);
    });
}

void StreamPlayback::segmentArrived(const Segment& segment, std::string body) {
    // The transfer itself worked, so the failure count ends here even if the bytes turn out
    // unplayable.
    fetchSucceeded();
    auto run = MpegAudioFrames::frames(body, MpegAudioFrames::id3TagSize(body));
    if (run.empty())
        return segmentUnplayable(segment,
                                 MediaError::make(MediaError::PlaybackFailed, "A segment holds no MPEG audio to decode."));
    unplayableInARow_ = 0;
    decodedAny_ = true;
    // The start comes from the playlist and the length from the frames found, so neighbouring
    // pieces may not meet exactly; kFrameSlack allows for that.
    Piece piece{segment.start, run.seconds(), body.substr(run.begin, run.end - run.begin)};
    nextSequence_ = segment.sequence + 1;
    // Only the first piece after a restart is cut: a seek to 8 into a segment that starts at 6
    // drops the whole frames before 8. Then -1 turns trimming off.
    if (trimTo_ > piece.start) piece = trimmed(piece, trimTo_);
    trimTo_ = -1;
    addPiece(std::move(piece));
    if (playlistEnded_ && nextSequence_ > segments_.back().sequence) finishFetching();
    update();
}

void StreamPlayback::fetchFileChunk() {
    if (length_ >= 0 && nextOffset_ >= length_) return finishFetching();
    fetching_ = true;
    // About ten seconds of audio: 160000 bytes at 16000 a second. fileChunkArrived() works out the
    // same size to recognise a short chunk, so both must change together.
    std::size_t chunk = std::max(kSmallestChunk, static_cast<std::size_t>(bytesPerSecond_ * 10));
    long long offset = nextOffset_;
    std::weak_ptr<StreamPlayback> weak = weak_from_this();
    auto generation = generation_;
    if (!localPath_.empty()) {
        base::WorkQueue::global().async([weak, path = localPath_, offset, chunk, generation] {
            std::ifstream in(path, std::ios::binary);
            auto size = base::FileSystem::fileSize(path);
            std::string bytes;
            bool ok = in && size;
            if (ok) {
                in.seekg(offset);
                bytes.resize(chunk);
                in.read(bytes.data(), static_cast<std::streamsize>(chunk));
                // Cut to what was really read, which is less than a chunk at the end of the file.
                bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
            }
            long long total = size ? *size : -1;
            base::RunLoop::main().post([weak, generation, ok, offset, bytes = std::move(bytes), total]() mutable {
                auto self = weak.lock();
                if (!self || generation != self->generation_) return;
                self->fetching_ = false;
                if (!ok)
                    return self->fetchFailed(MediaError::make(MediaError::UnreadableFile, "The file cannot be read."),
                                             true);
                self->fileChunkArrived(offset, std::move(bytes), false, total);
            });
        });
        return;
    }
    net::HttpRequest request(fileURL_);
    request.timeout = kRequestTimeout;
    request.maxBodyBytes = kLargestBody;
    // Never past the end: not every server cuts such a range short.
    long long last = offset + static_cast<long long>(chunk) - 1;
    // Both ends of a byte range are included: from 4900000 with a chunk of 160000 in a file of
    // 5000000 the last byte asked for is 4999999.
    if (length_ > 0) last = std::min(last, length_ - 1);
    request.setHeader("Range", "bytes=" + std::to_string(offset) + "-" + std::to_string(last));
    fetchTask_ = net::HttpClient::shared()->send(request, [weak, generation, offset](const net::HttpResult& r) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;
        self->fetching_ = false;
        if (!r.ok()) {
            if (net::HttpError::statusCode(r.error) == 416) {  // nothing from there on: the end
                self->fetchSucceeded();
                self->finishFetching();
                return self->update();
            }
            return self->fetchFailed(r.error, isPermanent(r.error));
        }
        // A success other than 206 (partial content) means that the range was ignored and the body
        // starts at byte 0; fileChunkArrived() cuts it at the offset.
        bool whole = r.response->statusCode != 206;
        long long total = whole ? static_cast<long long>(r.response->body.size())
                                : totalFromContentRange(r.response->header("Content-Range"));
        self->fileChunkArrived(offset, r.response->body, whole, total);
    });
}

void StreamPlayback::fileChunkArrived(long long offset, std::string body, bool wholeFile, long long total) {
    fetchSucceeded();
    if (wholeFile) body = offset < static_cast<long long>(body.size()) ? body.substr(static_cast<std::size_t>(offset)) : "";
    if (total >= 0) length_ = total;
    std::size_t asked = std::max(kSmallestChunk, static_cast<std::size_t>(bytesPerSecond_ * 10));
    // Less than was asked for also means the end, which matters when the total length is unknown.
    bool last = wholeFile || body.size() < asked || (length_ >= 0 && offset + static_cast<long long>(body.size()) >= length_);
    // The first chunk after a seek begins somewhere in a frame: its first
    // whole frame tells where in time the chunk begins.
    bool anchor = carry_.empty() && trimTo_ >= 0;
    // A frame cut in two by a chunk border becomes whole again by putting the carried bytes in
    // front; dataStart is the file offset of the first of them.
    std::string data = carry_ + body;
    long long dataStart = offset - static_cast<long long>(carry_.size());
    carry_.clear();
    nextOffset_ = offset + static_cast<long long>(body.size());
    auto run = MpegAudioFrames::frames(data);
    if (!run.empty()) {
        // With audio from byte 1000 and the first whole frame at byte 961200, the time is 960200 /
        // 16000 = 60.0125 s. Later chunks simply go on from the end of the piece before.
        if (anchor && bytesPerSecond_ > 0)
            nextTime_ = static_cast<double>(dataStart + static_cast<long long>(run.begin) - dataOffset_) / bytesPerSecond_;
        Piece piece{nextTime_, run.seconds(), data.substr(run.begin, run.end - run.begin)};
        // Taken before trimming, which moves the start of a piece and not its end.
        nextTime_ = piece.end();
        if (trimTo_ > piece.start) piece = trimmed(piece, trimTo_);
        trimTo_ = -1;
        addPiece(std::move(piece));
        if (data.size() - run.end <= kLongestCarry) carry_ = data.substr(run.end);
    } else if (data.size() <= kLongestCarry) {
        carry_ = std::move(data);
    } else if (offset == dataOffset_) {
        stop();
        if (on_failure) on_failure(MediaError::make(MediaError::PlaybackFailed, "The file holds no MPEG audio to decode."));
        return;
    }
    if (last) finishFetching();
    update();
}

void StreamPlayback::fetchFailed(const base::ErrorPtr& error, bool permanent) {
    double now = clock();
    if (failingSince_ < 0) failingSince_ = now;
    ++failures_;
    if (permanent || now - failingSince_ >= kGiveUpSeconds) {
        // Stopped first, so that whatever on_failure calls finds playback already over.
        stop();
        if (on_failure) on_failure(error);
        return;
    }
    // Waits of 0.5, 1, 2 and then 4 seconds, until the time since the first failure in a row
    // reaches kGiveUpSeconds.
    double delay = std::min(4.0, 0.5 * std::pow(2.0, failures_ - 1));
    std::weak_ptr<StreamPlayback> weak = weak_from_this();
    retryTimer_ = base::Timer::singleShot(delay, weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->retryTimer_.reset();
        self->update();
    });
    update();
}

void StreamPlayback::segmentUnplayable(const Segment& segment, const base::ErrorPtr& error) {
    fetchSucceeded();
    ++unplayableInARow_;
    // A single bad segment is skipped if others have played. If none has yet, or too many follow
    // each other, the stream itself is taken to be unplayable.
    if (!decodedAny_ || unplayableInARow_ >= kMostBadSegmentsInARow) {
        stop();
        if (on_failure) on_failure(error);
        return;
    }
    base::SystemConsole::log("Media: skipped a segment that cannot be played (" + error->localizedDescription() +
                             "): " + segment.uri);
    // The number marks the hole on purpose: pastSkipped() and mediaAhead() bridge it, where they
    // would stop at an unmarked gap.
    skipped_.insert(segment.sequence);
    nextSequence_ = segment.sequence + 1;
    if (playlistEnded_ && nextSequence_ > segments_.back().sequence) finishFetching();
    update();
}

std::optional<double> StreamPlayback::pastSkipped(double at) const {
    double to = at;
    bool moved = false;
    // Skipped segments in a row are passed together: with 6 to 12 and 12 to 18 skipped, 6 gives
    // 18. A playable segment or a gap ends the walk, and without any step nothing is returned.
    for (const auto& s : segments_) {
        if (s.start + s.duration <= to + kFrameSlack) continue;
        if (s.start > to + kFrameSlack || !isSkipped(s.sequence)) break;
        to = s.start + s.duration;
        moved = true;
    }
    return moved ? std::optional<double>(to) : std::nullopt;
}

double StreamPlayback::mediaAhead(double at) const {
    const Piece* first = pieceAt(at);
    if (!first) return 0;
    double end = first->end();
    double gaps = 0;
    bool after = false;
    // Counts playable seconds, without the holes: for pieces 0 to 6 and 12 to 18 with the segment
    // between them skipped, place 4 gives 18 - 4 - 6 = 8. Media beyond any other gap doesn't
    // count.
    for (const auto& p : pieces_) {
        if (&p == first) {
            after = true;
            continue;
        }
        if (!after) continue;
        if (p.start > end + kFrameSlack) {
            // Only skipped segments join two pieces.
            auto past = pastSkipped(end);
            if (!past || p.start > *past + kFrameSlack) break;
            gaps += p.start - end;
        }
        end = std::max(end, p.end());
    }
    return end - at - gaps;
}

void StreamPlayback::fetchSucceeded() {
    failures_ = 0;
    failingSince_ = -1;
}

void StreamPlayback::addPiece(Piece piece) {
    if (piece.seconds <= 0) return;
    pieces_.push_back(std::move(piece));
    const Piece& added = pieces_.back();
    // Only media that follows what was fed is pushed. Without a pipeline the piece just waits in
    // pieces_ for rebuild().
    if (pipeline_ && added.start >= fedEnd_ - kFrameSlack) feed(added, added.start);
    // Played media is let go after a while.
    while (pieces_.size() > 1 && pieces_.front().end() < head_ - kBackSeconds) pieces_.pop_front();
    changes_ |= Loaded;
}

void StreamPlayback::finishFetching() {
    complete_ = true;
    // The end is sent once to each pipeline; one built later gets it from rebuild().
    if (pipeline_ && !endOfStreamSent_) {
        pipeline_->endOfStream();
        endOfStreamSent_ = true;
    }
}

// ---- Live playlists

bool StreamPlayback::windowMoves() const {
    return source_ == Source::Live && active_ && !stopped_ && !playlistEnded_ && (rate_ > 0 || networkWhilePaused_);
}

void StreamPlayback::scheduleReload() {
    if (!windowMoves()) {
        if (reloadTimer_) reloadTimer_->invalidate();
        reloadTimer_.reset();
        return;
    }
    // One reload at a time, either waiting for its timer or under way.
    if (reloadTask_.isPending() || reloadTimer_) return;
    // As a player reloads: a target duration after a playlist that grew,
    // half of one after one that did not.
    double interval = playlistChanged_ ? target_ : target_ / 2;
    // Counted from the last reading: with a target of 6, a playlist that grew and was read 2 s ago
    // is read again in 4 s, and an overdue one at once.
    double delay = std::max(0.0, playlistReadAt_ + interval - clock());
    std::weak_ptr<StreamPlayback> weak = weak_from_this();
    reloadTimer_ = base::Timer::singleShot(delay, weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->reloadTimer_.reset();
        self->reload();
    });
}

void StreamPlayback::reload() {
    if (reloadTask_.isPending() || stopped_) return;
    net::HttpRequest request(playlistURL_);
    request.timeout = kRequestTimeout;
    request.maxBodyBytes = kLargestBody;
    std::weak_ptr<StreamPlayback> weak = weak_from_this();
    reloadTask_ = net::HttpClient::shared()->send(request, [weak](const net::HttpResult& r) {
        auto self = weak.lock();
        // generation_ isn't compared here, because a seek in the meantime doesn't make the
        // playlist stale.
        if (!self || self->stopped_) return;
        std::optional<HLSPlaylist> playlist;
        if (r.ok()) {
            std::string base = r.response->url.empty() ? self->playlistURL_ : r.response->url;
            auto parsed = HLSPlaylist::parse(r.response->body, base);
            // Text that can't be parsed, or a playlist that isn't a media playlist, counts as a
            // failed reload.
            if (parsed.ok() && parsed.playlist->kind() == HLSPlaylist::Kind::Media) playlist = std::move(parsed.playlist);
        }
        if (playlist) {
            self->reloadFailingSince_ = -1;
            return self->playlistArrived(*playlist);
        }
        // Played on with what there is; asked again in half a target
        // duration, until it has failed for too long.
        double now = clock();
        if (self->reloadFailingSince_ < 0) self->reloadFailingSince_ = now;
        if (now - self->reloadFailingSince_ >= kGiveUpSeconds) {
            self->stop();
            if (self->on_failure)
                self->on_failure(r.error ? r.error
                                         : MediaError::make(MediaError::MalformedPlaylist,
                                                            "The live playlist cannot be read any more."));
            return;
        }
        self->playlistReadAt_ = now;
        self->playlistChanged_ = false;
        // Starts from the old playlist rather than not at all: fetchMore() does nothing while this
        // flag is set.
        if (self->startAfterReload_) {
            self->startAfterReload_ = false;
            self->update();
        }
        self->scheduleReload();
    });
}

void StreamPlayback::playlistArrived(const HLSPlaylist& playlist) {
    playlistReadAt_ = clock();
    // Both the new playlist and segments_ need at least one segment here, since their ends are
    // read.
    const auto& incoming = playlist.segments();
    long long last = segments_.back().sequence;
    double end = segments_.back().start + segments_.back().duration;
    // A playlist whose numbers start over continues after what was known.
    if (incoming.back().sequenceNumber < segments_.front().sequence) last = incoming.front().sequenceNumber - 1;
    bool grew = false;
    for (const auto& s : incoming) {
        if (s.sequenceNumber <= last) continue;
        // Segments missed between two readings count a target duration each.
        double start = end + static_cast<double>(std::max(0LL, s.sequenceNumber - last - 1)) * target_;
        segments_.push_back({s.sequenceNumber, start, s.duration, s.uri});
        last = s.sequenceNumber;
        end = start + s.duration;
        grew = true;
    }
    long long first = incoming.front().sequenceNumber;
    bool moved = false;
    // One segment is kept in any case, because the other methods read the front and back of the
    // list.
    while (segments_.size() > 1 && segments_.front().sequence < first) {
        segments_.pop_front();
        moved = true;
    }
    skipped_.erase(skipped_.begin(), skipped_.lower_bound(segments_.front().sequence));
    playlistChanged_ = grew;
    // From here on windowMoves() is false and no reload follows, and the last known segment
    // completes the fetching.
    if (playlist.hasEndList()) playlistEnded_ = true;
    if (grew || moved) changes_ |= Window;
    // What left the window is gone.
    double start = windowStart();
    while (!pieces_.empty() && pieces_.front().end() <= start + kEps) {
        pieces_.pop_front();
        changes_ |= Loaded;
    }
    if (startAfterReload_) {
        startAfterReload_ = false;
        head_ = liveEdge();
        if (!pieces_.empty()) changes_ |= Loaded;
        pieces_.clear();
        dropPipeline();
        restartFetching(head_);
    } else if (position() < start - kEps) {
        seekTo(start);
    }
    scheduleReload();
    update();
}

// ---- Rendering

void StreamPlayback::dropPipeline() {
    pipeline_.reset();
    fed_.clear();
    // The next pipeline counts its running time from zero again, so the map to places in the item
    // must start over with it.
    fedSeconds_ = 0;
    playAsked_ = false;
    endOfStreamSent_ = false;
}

void StreamPlayback::rebuild(double at) {
    dropPipeline();
    if (!pieceAt(at)) return;
    base::ErrorPtr error;
    pipeline_ = AudioPipeline::make(sink_, &error);
    if (!pipeline_) {
        stop();
        if (on_failure) on_failure(error);
        return;
    }
    // The pipeline belongs to this object; callbacks with a strong pointer would keep both alive
    // for good.
    std::weak_ptr<StreamPlayback> weak = weak_from_this();
    pipeline_->on_playing = [weak] {
        if (auto self = weak.lock()) self->update();
    };
    pipeline_->on_end = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->position();
        // The declared end is used where there is one, because the decoded length may differ a
        // little from it.
        self->head_ = self->source_ == Source::File && self->duration_ >= 0
                          ? self->duration_
                          : std::max(self->head_, self->fedEnd_);
        if (self->source_ == Source::OnDemand)
            self->head_ = self->segments_.back().start + self->segments_.back().duration;
        self->ended_ = true;
        self->dropPipeline();
        self->update();
    };
    pipeline_->on_error = [weak](base::ErrorPtr e) {
        auto self = weak.lock();
        if (!self) return;
        self->stop();
        if (self->on_failure) self->on_failure(e);
    };
    fedEnd_ = at;
    bool first = true;
    for (const auto& p : pieces_) {
        if (p.end() <= at + kEps) continue;
        // The piece holding the place is fed from there and the later ones whole.
        feed(p, first ? at : p.start);
        first = false;
    }
    if (complete_) {
        pipeline_->endOfStream();
        endOfStreamSent_ = true;
    }
}

void StreamPlayback::feed(const Piece& piece, double from) {
    Piece p = trimmed(piece, from);
    if (p.seconds <= 0 || p.frames.empty()) return;
    // Entered by running time: 6 s fed from place 20 and then 6 s from place 32 give entries at 0
    // and 6, which position() reads back.
    fed_.push_back({fedSeconds_, p.start, p.seconds});
    fedSeconds_ += p.seconds;
    fedEnd_ = p.end();
    pipeline_->push(std::move(p.frames));
}

}  // namespace media
