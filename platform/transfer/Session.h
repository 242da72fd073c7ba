#pragma once

#include "transfer/SessionDelegate.h"
#include "transfer/TransferProgress.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace transfer {

// Background file downloads, each under an identifier its caller chooses.
// At most a given number run at once; the others wait their turn in the
// order they were started. Each body goes to a temporary file of the
// session and is handed to the delegate on a worker thread when it is
// complete (or the failure is, with nothing left on disk). The transfers go
// through the HTTP stack (net::HttpClient) with its timeouts and limits: a
// connection that stays silent for its timeout fails, a body of any length
// is accepted.
//
// A suspended transfer keeps what it has on disk; resumed, it asks for the
// rest with a "Range" request, and starts over when the server sends the
// whole body instead (or a part that does not fit: another place, another
// length of the whole). A connection lost in the middle of a body is resumed the same
// way, a few times, as long as each try brings more of it.
//
// Transfers live as long as the session: destroying it cancels them and
// removes their files. Main thread, except the questions (isTransferring,
// progress, state, count), which any thread may ask.
class Session {
public:
    enum class State { Waiting, Running, Suspended, Finishing };

    // Resumes after lost connections, per transfer.
    static constexpr int kMaximumResumesAfterLostConnection = 5;

    // At most `maximumConcurrentTransfers` (at least 1) run at once.
    Session(std::weak_ptr<SessionDelegate> delegate, std::size_t maximumConcurrentTransfers);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the transfer of an http or https address, or queues it behind
    // the running ones. False, and nothing changes, for another address or
    // an identifier the session holds already.
    bool start(const std::string& identifier, const std::string& url);
    // Holds the transfer where it stands (a waiting one stays out of the
    // queue); its place among the running goes to the next one waiting.
    bool suspend(const std::string& identifier);
    // A suspended transfer goes back in the queue, behind those waiting.
    bool resume(const std::string& identifier);
    // Ends the transfer without a word to the delegate and removes its
    // files; the session forgets the identifier at once. False for one
    // that is already being handed to the delegate.
    bool cancel(const std::string& identifier);

    // Waiting, running, suspended, or ending: from its start until the
    // delegate has heard how it ended (and the main loop has run after
    // that), or until it is cancelled.
    bool isTransferring(const std::string& identifier) const;
    std::optional<State> state(const std::string& identifier) const;
    std::shared_ptr<TransferProgress> progress(const std::string& identifier) const;
    // How many transfers are in the state.
    std::size_t count(State state) const;
    std::size_t maximumConcurrentTransfers() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace transfer
