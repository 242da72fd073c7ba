/*
 * Forwards to the transfer through a weak pointer, locked for the length of each call.
 */
#include "net/HttpTask.h"

namespace net {

void HttpTask::cancel() {
    if (auto c = control_.lock()) c->cancel();
}

bool HttpTask::isPending() const {
    auto c = control_.lock();
    return c && c->isPending();
}

}  // namespace net
