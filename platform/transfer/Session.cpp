#include "transfer/Session.h"

#include "net/HttpClient.h"
#include "net/HttpError.h"
#include "net/URL.h"

#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/WorkQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace transfer {

namespace {

// One piece of a body on disk. A transfer's attempts each write a file of
// their own, so that an attempt given up (suspended) and still writing for a
// moment on the HTTP worker never meets the next one; the pieces are joined
// when the body is complete.
struct Piece {
    std::string path;
    // The bytes of it that count: what was on disk when its attempt ended
    // or was given up (a prefix of what it received). -1 while it runs.
    long long length = -1;
};

struct Transfer {
    std::string identifier;
    std::string url;
    std::shared_ptr<TransferProgress> progress;
    Session::State state = Session::State::Waiting;
    net::HttpTask task;
    std::uint64_t attempt = 0;  // results of an earlier attempt are stale
    std::vector<Piece> pieces;
    long long total = -1;  // the length of the whole body, once an answer told it
    int resumesAfterLoss = 0;

    long long bytesOnDisk() const {
        long long sum = 0;
        for (const auto& p : pieces) sum += std::max(0LL, p.length);
        return sum;
    }
};

std::string decimal(long long n) { return std::to_string(n); }

// "bytes 200-999/1000": the start and the total (-1 when "*").
std::optional<std::pair<long long, long long>> contentRange(const std::string& value) {
    if (value.rfind("bytes ", 0) != 0) return std::nullopt;
    char* end = nullptr;
    const char* p = value.c_str() + 6;
    long long start = std::strtoll(p, &end, 10);
    if (end == p || *end != '-') return std::nullopt;
    auto slash = value.find('/');
    if (slash == std::string::npos) return std::nullopt;
    long long total = -1;
    if (value.compare(slash + 1, std::string::npos, "*") != 0) {
        const char* t = value.c_str() + slash + 1;
        total = std::strtoll(t, &end, 10);
        if (end == t) total = -1;
    }
    return std::make_pair(start, total);
}

bool isLostConnection(const base::ErrorPtr& error) {
    return net::HttpError::isTransferError(error, net::HttpError::NetworkConnectionLost) ||
           net::HttpError::isTransferError(error, net::HttpError::TimedOut);
}

// The first `length` bytes of each piece, one after the other, into a new
// file; false (with the file removed) when a piece cannot be read or the
// file cannot be written.
bool joinPieces(const std::vector<Piece>& pieces, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = true;
    std::vector<char> buffer(64 * 1024);
    for (const auto& piece : pieces) {
        long long left = std::max(0LL, piece.length);
        if (left == 0) continue;
        std::FILE* in = std::fopen(piece.path.c_str(), "rb");
        if (!in) {
            ok = false;
            break;
        }
        while (ok && left > 0) {
            const std::size_t want = static_cast<std::size_t>(std::min<long long>(left, (long long)buffer.size()));
            const std::size_t n = std::fread(buffer.data(), 1, want, in);
            if (n == 0 || std::fwrite(buffer.data(), 1, n, out) != n) ok = false;
            left -= static_cast<long long>(n);
        }
        std::fclose(in);
        if (!ok) break;
    }
    if (std::fclose(out) != 0) ok = false;
    if (!ok) std::remove(path.c_str());
    return ok;
}

void removePieces(const std::vector<Piece>& pieces) {
    for (const auto& p : pieces) std::remove(p.path.c_str());
}

}  // namespace

struct Session::Core : std::enable_shared_from_this<Session::Core> {
    mutable std::mutex mu;
    std::weak_ptr<SessionDelegate> delegate;
    std::size_t maximum = 1;
    bool closed = false;
    // Made with the first transfer: its own HTTP worker, whose results come
    // to a worker queue rather than the main loop.
    std::unique_ptr<net::HttpClient> client;
    std::string folder;
    std::uint64_t nextFile = 1;
    std::map<std::string, std::shared_ptr<Transfer>> transfers;
    std::deque<std::shared_ptr<Transfer>> waiting;
    std::size_t running = 0;

    // ---- Under the lock

    bool prepare() {
        if (!client) {
            client = std::make_unique<net::HttpClient>([](std::function<void()> task) {
                base::WorkQueue::global().async(std::move(task));
            });
        }
        if (folder.empty()) folder = base::FileSystem::makeTemporaryDirectory("radio-transfers");
        return !folder.empty();
    }

    void launch(const std::shared_ptr<Transfer>& t) {
        t->state = State::Running;
        ++running;
        const std::uint64_t attempt = ++t->attempt;
        const long long offset = t->bytesOnDisk();
        Piece piece{base::FileSystem::join(folder, decimal(static_cast<long long>(nextFile++)) + ".part")};
        t->pieces.push_back(piece);
        net::HttpRequest request(t->url);
        request.destinationPath = piece.path;
        if (offset > 0) request.setHeader("Range", "bytes=" + decimal(offset) + "-");
        std::weak_ptr<Core> weak = weak_from_this();
        const std::string id = t->identifier;
        t->task = client->send(
            std::move(request),
            [weak, id, attempt, offset](const net::HttpResult& result) {
                if (auto core = weak.lock()) core->ended(id, attempt, offset, result);
            },
            [weak, id, attempt](long long received, long long expected) {
                if (auto core = weak.lock()) core->progressed(id, attempt, received, expected);
            });
    }

    // Starts what waits, while there is room.
    void pump() {
        while (!closed && running < maximum && !waiting.empty()) {
            auto t = waiting.front();
            waiting.pop_front();
            if (t->state == State::Waiting) launch(t);
        }
    }

    // The transfer's current attempt, running; null for anything stale.
    std::shared_ptr<Transfer> current(const std::string& id, std::uint64_t attempt) const {
        if (closed) return nullptr;
        auto it = transfers.find(id);
        if (it == transfers.end()) return nullptr;
        const auto& t = it->second;
        return t->attempt == attempt && t->state == State::Running ? t : nullptr;
    }

    // Lets go of a running attempt: what it wrote so far counts.
    void giveUp(Transfer& t) {
        t.task.cancel();
        --running;
        if (!t.pieces.empty() && t.pieces.back().length < 0)
            t.pieces.back().length = base::FileSystem::fileSize(t.pieces.back().path).value_or(0);
    }

    // ---- On the worker that delivers the HTTP results

    void progressed(const std::string& id, std::uint64_t attempt, long long received, long long expected) {
        std::lock_guard lock(mu);
        auto t = current(id, attempt);
        if (!t) return;
        if (expected >= 0 && t->total < 0) t->total = expected;
        t->progress->nativeProgress()->setUnitCounts(received, expected >= 0 ? expected : t->total);
    }

    void ended(const std::string& id, std::uint64_t attempt, long long offset, const net::HttpResult& result) {
        std::shared_ptr<Transfer> t;
        std::string finishedPath;
        base::ErrorPtr error;
        long status = 0;
        {
            std::lock_guard lock(mu);
            t = current(id, attempt);
            if (!t) return;
            --running;
            Piece& piece = t->pieces.back();
            piece.length = base::FileSystem::fileSize(piece.path).value_or(0);
            status = result.response ? result.response->statusCode : 0;
            const bool body = status >= 200 && status <= 299;
            // A range answer must start where the pieces end, of a body as
            // long as before (else it is another version); any other body
            // is the whole of it, and what came before goes.
            bool misplaced = false;
            if (body && status == 206) {
                auto range = contentRange(result.response->header("Content-Range").value_or(""));
                misplaced = !range || range->first != offset ||
                            (range->second >= 0 && t->total >= 0 && range->second != t->total);
                if (range && range->second >= 0) t->total = range->second;
            } else if (body) {
                std::vector<Piece> earlier(t->pieces.begin(), t->pieces.end() - 1);
                removePieces(earlier);
                t->pieces.erase(t->pieces.begin(), t->pieces.end() - 1);
                t->total = result.response->expectedContentLength();
            }
            if (misplaced) {
                // A server that answers another range than the one asked
                // for: start over from nothing.
                removePieces(t->pieces);
                t->pieces.clear();
                t->total = -1;
                if (t->resumesAfterLoss++ < kMaximumResumesAfterLostConnection) {
                    launch(t);
                    return;
                }
                error = net::HttpError::make(net::HttpError::Unknown,
                                             "The server answered with another part of the file than was asked for.");
            } else if (result.ok()) {
                const long long bytes = t->bytesOnDisk();
                if (t->total < 0 || t->total == bytes) {
                    if (t->pieces.size() == 1) {
                        finishedPath = t->pieces.front().path;
                    } else {
                        finishedPath = base::FileSystem::join(folder, decimal(static_cast<long long>(nextFile++)) + ".body");
                        if (!joinPieces(t->pieces, finishedPath)) {
                            finishedPath.clear();
                            error = net::HttpError::make(net::HttpError::CannotWriteToFile,
                                                         std::string("The downloaded parts cannot be joined: ") +
                                                             std::strerror(errno) + ".");
                        }
                    }
                    if (!error) t->progress->nativeProgress()->setUnitCounts(bytes, t->total);
                } else {
                    error = net::HttpError::make(net::HttpError::NetworkConnectionLost,
                                                 "The file arrived with " + decimal(bytes) + " of its " +
                                                     decimal(t->total) + " bytes.");
                }
            } else if (isLostConnection(result.error) && body && piece.length > 0 &&
                       t->resumesAfterLoss < kMaximumResumesAfterLostConnection) {
                // Cut off in the middle, with more than before: ask for the rest.
                ++t->resumesAfterLoss;
                launch(t);
                return;
            } else {
                error = result.error;
            }
            t->state = State::Finishing;
            if (error) status = status >= 200 && status <= 299 ? 0 : status;
            pump();
        }
        auto delegate = this->delegate.lock();
        if (!error) {
            if (delegate) delegate->transferDidFinish(id, finishedPath);
            std::remove(finishedPath.c_str());
        } else if (delegate) {
            delegate->transferDidFail(id, error, status);
        }
        removePieces(t->pieces);
        // The delegate is let go on the main loop: it may be the last hold
        // on an object of the main thread.
        if (delegate) base::RunLoop::main().post([delegate = std::move(delegate)] {});
        // The identifier stays known until the main loop has run what the
        // delegate posted there, so that nobody there sees it neither
        // transferring nor done.
        std::weak_ptr<Core> weak = weak_from_this();
        base::RunLoop::main().post([weak, id, t] {
            auto core = weak.lock();
            if (!core) return;
            std::lock_guard lock(core->mu);
            auto it = core->transfers.find(id);
            if (it != core->transfers.end() && it->second == t) core->transfers.erase(it);
        });
    }
};

Session::Session(std::weak_ptr<SessionDelegate> delegate, std::size_t maximumConcurrentTransfers)
    : core_(std::make_shared<Core>()) {
    core_->delegate = std::move(delegate);
    core_->maximum = std::max<std::size_t>(1, maximumConcurrentTransfers);
}

Session::~Session() {
    std::unique_ptr<net::HttpClient> client;
    std::string folder;
    {
        std::lock_guard lock(core_->mu);
        core_->closed = true;
        for (auto& [id, t] : core_->transfers) t->task.cancel();
        core_->transfers.clear();
        core_->waiting.clear();
        client = std::move(core_->client);
        folder = core_->folder;
    }
    // Stops the HTTP worker (which writes into the folder) before the
    // folder goes.
    client.reset();
    if (!folder.empty()) base::FileSystem::removeItem(folder);
}

bool Session::start(const std::string& identifier, const std::string& url) {
    const auto parsed = net::URL::parse(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) return false;
    std::lock_guard lock(core_->mu);
    if (core_->closed || core_->transfers.count(identifier) || !core_->prepare()) return false;
    auto t = std::make_shared<Transfer>();
    t->identifier = identifier;
    t->url = url;
    t->progress = std::make_shared<TransferProgress>(identifier);
    core_->transfers[identifier] = t;
    core_->waiting.push_back(t);
    core_->pump();
    return true;
}

bool Session::suspend(const std::string& identifier) {
    std::lock_guard lock(core_->mu);
    auto it = core_->transfers.find(identifier);
    if (it == core_->transfers.end()) return false;
    auto& t = it->second;
    if (t->state == State::Running) {
        core_->giveUp(*t);
    } else if (t->state == State::Waiting) {
        std::erase(core_->waiting, t);
    } else {
        return t->state == State::Suspended;
    }
    t->state = State::Suspended;
    core_->pump();
    return true;
}

bool Session::resume(const std::string& identifier) {
    std::lock_guard lock(core_->mu);
    auto it = core_->transfers.find(identifier);
    if (it == core_->transfers.end() || it->second->state != State::Suspended) return false;
    it->second->state = State::Waiting;
    core_->waiting.push_back(it->second);
    core_->pump();
    return true;
}

bool Session::cancel(const std::string& identifier) {
    std::lock_guard lock(core_->mu);
    auto it = core_->transfers.find(identifier);
    if (it == core_->transfers.end()) return false;
    auto t = it->second;
    if (t->state == State::Finishing) return false;
    if (t->state == State::Running) core_->giveUp(*t);
    if (t->state == State::Waiting) std::erase(core_->waiting, t);
    removePieces(t->pieces);
    core_->transfers.erase(it);
    core_->pump();
    return true;
}

bool Session::isTransferring(const std::string& identifier) const {
    std::lock_guard lock(core_->mu);
    return core_->transfers.count(identifier) > 0;
}

std::optional<Session::State> Session::state(const std::string& identifier) const {
    std::lock_guard lock(core_->mu);
    auto it = core_->transfers.find(identifier);
    if (it == core_->transfers.end()) return std::nullopt;
    return it->second->state;
}

std::shared_ptr<TransferProgress> Session::progress(const std::string& identifier) const {
    std::lock_guard lock(core_->mu);
    auto it = core_->transfers.find(identifier);
    return it == core_->transfers.end() ? nullptr : it->second->progress;
}

std::size_t Session::count(State state) const {
    std::lock_guard lock(core_->mu);
    if (state == State::Running) return core_->running;
    std::size_t n = 0;
    for (const auto& [id, t] : core_->transfers) n += t->state == state ? 1 : 0;
    return n;
}

std::size_t Session::maximumConcurrentTransfers() const { return core_->maximum; }

}  // namespace transfer
