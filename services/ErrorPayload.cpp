/*
 * Wraps an error as a bus value and unwraps it again; no error becomes an absent value, not an
 * empty wrapper.
 */
#include "services/ErrorPayload.h"

namespace radio {

base::Value ErrorPayload::valueFor(const base::ErrorPtr& error) {
    if (!error) return {};
    return base::Value(std::make_shared<ErrorPayload>(error));
}

base::ErrorPtr ErrorPayload::errorIn(const base::Value& value) {
    auto payload = value.objectAs<ErrorPayload>();
    return payload ? payload->error() : nullptr;
}

// Reads through the error pointer, so it must not be null.
std::string ErrorPayload::description() const {
    return "Error Domain=" + error_->domain() + " Code=" + std::to_string(error_->code()) + " \"" +
           error_->localizedDescription() + "\"";
}

}  // namespace radio
