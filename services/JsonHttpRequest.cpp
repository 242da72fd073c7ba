#include "services/JsonHttpRequest.h"

#include "net/HttpRequestOperation.h"

#include <memory>

namespace radio {

namespace {

// The reader's error for a valid JSON text that is not an array or an
// object, in the domain of its other errors.
base::ErrorPtr fragmentError() {
    return base::Error::make(base::Error::kReadingErrorDomain, base::Error::kUnreadableDataCode,
                             "JSON text could not be read: its top level is not an array or an object");
}

}  // namespace

void JsonHttpRequest::getDataUsingRequest(net::HttpRequest request, Success success, Failure failure, Finally finally) {
    // Both blocks share the callbacks; the operation runs exactly one of them.
    struct Callbacks {
        Success success;
        Failure failure;
        Finally finally;

        void fail(const base::ErrorPtr& error) {
            if (failure) failure(error);
            if (finally) finally(base::Value(), error);
        }
    };
    auto callbacks = std::make_shared<Callbacks>(Callbacks{std::move(success), std::move(failure), std::move(finally)});

    net::HttpRequestOperation::start(
        std::move(request),
        [callbacks](const std::string& body) {
            auto parsed = base::Value::parseJSON(body);
            if (!parsed.ok()) return callbacks->fail(parsed.error);
            if (parsed.value.isAbsent()) return callbacks->fail(nullptr);
            if (!parsed.value.isArray() && !parsed.value.isDictionary()) return callbacks->fail(fragmentError());
            if (callbacks->success) callbacks->success(parsed.value);
            if (callbacks->finally) callbacks->finally(parsed.value, nullptr);
        },
        [callbacks](const base::ErrorPtr& error) { callbacks->fail(error); });
}

}  // namespace radio
