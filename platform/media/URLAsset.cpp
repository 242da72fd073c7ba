/*
 * Finds out what a URL leads to (a live or on-demand HLS stream, or an audio file) and publishes
 * the result as per-key statuses on the asset. A request for keys starts a Load or joins the one
 * in flight. The Load reads a file or fetches over HTTP, has a worker analyse the bytes, and
 * applies the reading on the main loop, which may call for another fetch. Its outcome stays in the
 * Load until finishLoad copies it to the asset and runs the completions. Cancelling detaches the
 * Load, so whatever still arrives for it is ignored.
 */
#include "media/URLAsset.h"

#include "media/MediaError.h"
#include "media/MediaSimulation.h"

#include "net/HttpClient.h"
#include "net/URL.h"

#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/WorkQueue.h"

#include <cctype>
#include <fstream>

namespace media {

namespace {

// Audio files are read by their head; a server that ignores the range and
// sends a whole file is still read up to this size.
constexpr std::size_t kLargestWholeBody = 16 * 1024 * 1024;

bool looksLikePlaylist(std::string_view body) {
    // A UTF-8 byte order mark and leading white space may stand before the tag.
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    while (!body.empty() && std::isspace(static_cast<unsigned char>(body.front()))) body.remove_prefix(1);
    return body.substr(0, 7) == "#EXTM3U";
}

// What one read resource turned out to be.
struct Reading {
    // At most one of the two "read again" answers is set, and then nothing else is. apply checks
    // them before it looks at the playlist or the audio.
    base::ErrorPtr error;
    std::optional<HLSPlaylist> playlist;
    std::optional<AudioFileInfo> audio;
    std::size_t needHeadBytes = 0;  // read again with at least this much head
    bool needWholeBody = false;     // a playlist cut by the range: read it whole
};

// Runs on a worker: the body of a resource, the whole resource's length
// (-1 unknown) and whether the body is only its beginning.
Reading analyse(const std::string& body, long long length, bool partial, const std::string& baseURL) {
    Reading r;
    if (looksLikePlaylist(body)) {
        // A cut playlist could still parse and silently lack its last segments, so it is not
        // parsed at all.
        if (partial) {
            r.needWholeBody = true;
            return r;
        }
        auto parsed = HLSPlaylist::parse(body, baseURL);
        r.error = parsed.error;
        r.playlist = std::move(parsed.playlist);
        return r;
    }
    std::size_t need = AudioFileInfo::headBytesNeeded(body);
    // Only a partial body is worth asking again for; with a complete one there is no more to get,
    // and read decides on what is there.
    if (partial && body.size() < need) {
        r.needHeadBytes = need;
        return r;
    }
    r.audio = AudioFileInfo::read(body, length);
    if (!r.audio) r.error = MediaError::make(MediaError::NotMedia, "The resource is neither a playlist nor an audio file.");
    return r;
}

// "bytes 0-262143/5000000": the total, -1 when not given.
long long totalFromContentRange(const std::optional<std::string>& header) {
    if (!header) return -1;
    auto slash = header->rfind('/');
    if (slash == std::string::npos) return -1;
    std::string total = header->substr(slash + 1);
    // The standard allows "*" for an unknown total.
    if (total.empty() || total == "*") return -1;
    char* end = nullptr;
    long long n = std::strtoll(total.c_str(), &end, 10);
    // Trailing characters make the total unknown rather than a number read halfway.
    return (*end == '\0' && n >= 0) ? n : -1;
}

}  // namespace

// One load in flight. The machinery that runs it (a transfer, a worker
// task, a posted task) holds it, and it holds the completions: when the
// machinery goes away unfinished, the completions go with it.
struct URLAsset::Load : std::enable_shared_from_this<URLAsset::Load> {
    // Weak, so that a load does not keep its asset alive. If the asset is gone at delivery, the
    // outcome is dropped and no completion runs.
    std::weak_ptr<URLAsset> asset;
    std::string url;
    std::vector<std::function<void()>> completions;
    net::HttpTask task;
    bool cancelled = false;
    bool finished = false;
    // Counts every request of this load, repeats included. A master playlist takes up to two (its
    // head, then the whole) and its variant one more, so a normal load stays within the limit of
    // 4.
    int fetches = 0;

    // The outcome, built up on the main loop.
    base::ErrorPtr error;
    Kind kind = Kind::Unknown;
    std::optional<HLSPlaylist> master, media;
    std::optional<AudioFileInfo> audio;

    void start() {
        // Comes first, so a simulated failure wins over any kind of URL and nothing is read.
        if (auto failure = MediaSimulation::assetLoadFailure(url)) return fail(failure);
        if (!url.empty() && url[0] == '/') return readFile(url);
        auto parsed = net::URL::parse(url);
        if (parsed && parsed->isFileURL()) return readFile(parsed->filePath());
        if (parsed && (parsed->scheme() == "http" || parsed->scheme() == "https"))
            return fetch(url, AudioFileInfo::kUsualHeadBytes);
        fail(MediaError::make(MediaError::UnsupportedURL, "The asset's URL is neither http, https nor a local file."));
    }

    void readFile(const std::string& path) {
        // The captured pointer keeps the load alive while the worker runs. The worker fills only
        // its own Reading; the load's fields change back on the main loop.
        auto self = shared_from_this();
        base::WorkQueue::global().async([self, path] {
            Reading r;
            auto size = base::FileSystem::fileSize(path);
            std::ifstream in(path, std::ios::binary);
            if (!size || !in) {
                r.error = base::FileSystem::exists(path)
                              ? MediaError::make(MediaError::UnreadableFile, "The file cannot be read.")
                              : MediaError::make(MediaError::FileNotFound, "There is no file at the asset's path.");
            } else {
                std::string head(AudioFileInfo::kUsualHeadBytes, '\0');
                in.read(head.data(), static_cast<std::streamsize>(head.size()));
                head.resize(static_cast<std::size_t>(in.gcount()));
                // A playlist is needed to its last line, an audio file only as far as its header
                // reaches.
                std::size_t need = looksLikePlaylist(head) ? static_cast<std::size_t>(*size)
                                                           : AudioFileInfo::headBytesNeeded(head);
                if (need > head.size() && static_cast<long long>(head.size()) < *size) {
                    std::string more(need - head.size(), '\0');
                    in.read(more.data(), static_cast<std::streamsize>(more.size()));
                    // The file may end before the wanted size; without the cut, the zero filling
                    // would pass for media data.
                    more.resize(static_cast<std::size_t>(in.gcount()));
                    head += more;
                }
                auto base = net::URL::fileURLWithPath(path);
                // Passing false for partial means analyse never asks for another read, which apply
                // would answer with an HTTP fetch.
                r = analyse(head, *size, false, base ? base->absoluteString() : std::string());
            }
            base::RunLoop::main().post([self, r = std::move(r)] { self->apply(r, self->url); });
        });
    }

    // Fetches the resource; a head size of 0 asks for the whole body.
    void fetch(const std::string& from, std::size_t headBytes) {
        if (cancelled) return;
        if (++fetches > 4) return fail(MediaError::make(MediaError::MalformedPlaylist, "The playlist leads too far."));
        net::HttpRequest request(from);
        // Both ends of a byte range are inclusive: 262144 head bytes ask for "bytes=0-262143".
        if (headBytes > 0) request.setHeader("Range", "bytes=0-" + std::to_string(headBytes - 1));
        request.maxBodyBytes = kLargestWholeBody;
        auto self = shared_from_this();
        task = net::HttpClient::shared()->send(request, [self, from](const net::HttpResult& result) {
            if (self->cancelled) return;
            if (!result.ok()) return self->fail(result.error);
            const auto& response = *result.response;
            // Without a 206 status the body is the whole resource, even if a range was asked for.
            // With one, 262144 bytes of a total of 5000000 are partial, while a total equal to the
            // body's size means the range covered everything. An unknown total counts as partial.
            long long length = static_cast<long long>(response.body.size());
            bool partial = false;
            if (response.statusCode == 206) {
                length = totalFromContentRange(response.header("Content-Range"));
                partial = length < 0 || length > static_cast<long long>(response.body.size());
            }
            // The URL the response reports takes precedence over the requested one, both for
            // resolving the playlist's URIs and for fetching again.
            std::string base = response.url.empty() ? from : response.url;
            base::WorkQueue::global().async([self, body = response.body, length, partial, base] {
                Reading r = analyse(body, length, partial, base);
                base::RunLoop::main().post([self, r = std::move(r), base] { self->apply(r, base); });
            });
        });
    }

    // Takes the load one step further on the main loop: it ends it, repeats the fetch for more
    // bytes, or goes from a master playlist to a variant. Reaching the last lines relies on the
    // reading holding a playlist when it has neither an error nor audio.
    void apply(const Reading& r, const std::string& from) {
        if (cancelled) return;
        if (r.error) return fail(r.error);
        if (r.needWholeBody) return fetch(from, 0);
        if (r.needHeadBytes > 0) return fetch(from, r.needHeadBytes);
        if (r.audio) {
            kind = Kind::AudioFile;
            audio = r.audio;
            return finish();
        }
        if (r.playlist && r.playlist->kind() == HLSPlaylist::Kind::Master) {
            // One level of variants is followed; a second master would lead from playlist to
            // playlist.
            if (master) return fail(MediaError::make(MediaError::MalformedPlaylist, "A variant is a master playlist again."));
            master = r.playlist;
            // Players start with the first variant the master lists.
            return fetch(master->variants().front().uri, 0);
        }
        media = r.playlist;
        kind = media->isLive() ? Kind::LiveStream : Kind::OnDemandStream;
        finish();
    }

    // Failures take the same way out as successes, so completions run for both and find the error
    // on the asset.
    void fail(base::ErrorPtr e) {
        error = std::move(e);
        finish();
    }

    void finish() {
        // The flag is set before delivery, not after it. From here on cancelLoading leaves the
        // load alone, and completions that join before the delivery are still run by it.
        if (finished || cancelled) return;
        finished = true;
        auto self = shared_from_this();
        double delay = MediaSimulation::assetLoadDelay();
        auto deliver = [self] {
            if (self->cancelled) return;
            if (auto a = self->asset.lock()) a->finishLoad(self);
        };
        // Always on a later turn of the main loop, never inside the caller.
        if (delay > 0)
            base::RunLoop::main().after(delay, deliver);
        else
            base::RunLoop::main().post(deliver);
    }
};

std::shared_ptr<URLAsset> URLAsset::make(std::string url) { return std::make_shared<URLAsset>(std::move(url)); }

// Unknown keys fail at once without touching the resource, and on a loaded asset the known keys
// settle at once too. The completion tells that the keys are settled, not that they loaded;
// callers have to ask for each status.
void URLAsset::loadValuesAsynchronously(std::vector<std::string> keys, std::function<void()> completion) {
    bool needsLoad = false;
    for (const auto& key : keys) {
        if (key != kPlayableKey && key != kDurationKey) {
            status_[key] = KeyStatus::Failed;
            keyErrors_[key] = MediaError::make(MediaError::UnknownKey, "The asset has no key \"" + key + "\".");
            continue;
        }
        if (loaded_) {
            status_[key] = loadError_ ? KeyStatus::Failed : KeyStatus::Loaded;
            keyErrors_[key] = loadError_;
        } else {
            status_[key] = KeyStatus::Loading;
            keyErrors_.erase(key);
            needsLoad = true;
        }
    }
    // Also the case for an empty key list. Posting keeps the completion from running inside this
    // call, as with a real load.
    if (!needsLoad) {
        if (completion) base::RunLoop::main().post(std::move(completion));
        return;
    }
    // load_ is weak: the local pointer holds a new load until start has handed it to a transfer, a
    // worker or a posted task.
    auto load = load_.lock();
    if (!load) {
        load = std::make_shared<Load>();
        load->asset = std::static_pointer_cast<URLAsset>(shared_from_this());
        load->url = url_;
        load_ = load;
        if (completion) load->completions.push_back(std::move(completion));
        load->start();
        return;
    }
    if (completion) load->completions.push_back(std::move(completion));
}

void URLAsset::finishLoad(const std::shared_ptr<Load>& load) {
    // Everything is stored before the completions run, so they can query the asset. With loaded_
    // set, a completion that asks for more keys is answered from here and starts no new load.
    loaded_ = true;
    loadError_ = load->error;
    kind_ = load->error ? Kind::Unknown : load->kind;
    master_ = load->master;
    media_ = load->media;
    audio_ = load->audio;
    loadedDate_ = base::Date::now();
    for (auto& [key, status] : status_) {
        // Failed unknown keys and keys cancelled earlier keep their status.
        if (status != KeyStatus::Loading) continue;
        status = loadError_ ? KeyStatus::Failed : KeyStatus::Loaded;
        keyErrors_[key] = loadError_;
    }
    // Moved out first, so the loop walks a list that no completion can change.
    auto completions = std::move(load->completions);
    load->completions.clear();
    for (auto& c : completions)
        if (c) c();
}

URLAsset::KeyStatus URLAsset::statusOfValueForKey(const std::string& key, base::ErrorPtr* error) const {
    auto it = status_.find(key);
    if (error) {
        auto e = keyErrors_.find(key);
        *error = e == keyErrors_.end() ? nullptr : e->second;
    }
    // A key that was never asked for is Unknown, and the caller's error is then set to null.
    return it == status_.end() ? KeyStatus::Unknown : it->second;
}

void URLAsset::cancelLoading() {
    auto load = load_.lock();
    // A finished load is only waiting for delivery, so its result stands and its keys do not
    // become Cancelled.
    if (!load || load->finished) return;
    // Set before the transfer is cancelled, so that a callback arriving during or after the cancel
    // returns at its first check.
    load->cancelled = true;
    load->task.cancel();
    // Lets the next request start a fresh load instead of joining the cancelled one.
    load_.reset();
    for (auto& [key, status] : status_) {
        if (status != KeyStatus::Loading) continue;
        status = KeyStatus::Cancelled;
        keyErrors_[key] = MediaError::make(MediaError::Cancelled, "Loading was cancelled.");
    }
    // Cancelled requests still get their completions, on a later turn, after the statuses above
    // have changed.
    auto completions = std::move(load->completions);
    load->completions.clear();
    for (auto& c : completions)
        if (c) base::RunLoop::main().post(std::move(c));
}

bool URLAsset::isPlayable() const { return loaded_ && !loadError_ && kind_ != Kind::Unknown; }

Time URLAsset::duration() const {
    if (!loaded_ || loadError_) return Time::invalid();
    switch (kind_) {
        case Kind::OnDemandStream: return Time::withSeconds(media_->totalDuration(), kTimescale);
        case Kind::AudioFile: return audio_->duration;
        // Live streams have no end to measure.
        default: return Time::indefinite();
    }
}

std::vector<HLSVariant> URLAsset::variants() const {
    // Empty when the URL led straight to a media playlist or an audio file. The master is kept
    // even if loading its variant failed, so the list can be filled on an asset that is not
    // playable.
    return master_ ? master_->variantsByBandwidth() : std::vector<HLSVariant>{};
}

}  // namespace media
