/*
 * Passes the calls on a client to one engine that does the transfers on its own thread; an engine
 * made with a null delivery hands its results to the main run loop.
 */
#include "net/HttpClient.h"

#include "net/HttpClientEngine.h"

#include "base/Shared.h"

namespace net {

const std::shared_ptr<HttpClient>& HttpClient::shared() {
    static base::SharedSlot<HttpClient> slot;
    return slot.get();
}

// The engine has to be owned by a shared pointer, because its send takes a weak pointer to itself.
HttpClient::HttpClient() : engine_(std::make_shared<Engine>(nullptr)) {}

HttpClient::HttpClient(Delivery delivery) : engine_(std::make_shared<Engine>(std::move(delivery))) {}

HttpClient::~HttpClient() = default;

HttpTask HttpClient::send(HttpRequest request, Completion completion, Progress progress) {
    return engine_->send(std::move(request), std::move(completion), std::move(progress));
}

std::size_t HttpClient::activeTransferCount() const { return engine_->count(); }

std::size_t HttpClient::undeliveredTransferCount() const { return engine_->undeliveredCount(); }

bool HttpClient::waitUntilWorkerIdle(double seconds) const { return engine_->waitUntilIdle(seconds); }

}  // namespace net
