/*
 * Builds and recognises the client's two kinds of error. The domain tells them apart, so a
 * transfer code and a server status with the same number are not confused.
 */
#include "net/HttpError.h"

namespace net {

base::ErrorPtr HttpError::make(Code code, std::string description, long transferCode) {
    base::Value info = base::Value::dictionary();
    // Zero stands for "no underlying code", so the key is then left out instead of being stored as
    // 0.
    if (transferCode != 0) info.set(kTransferCodeKey, transferCode);
    return base::Error::make(kErrorDomain, code, std::move(description), info);
}

base::ErrorPtr HttpError::status(long statusCode) {
    base::Value info = base::Value::dictionary();
    info.set(kStatusCodeKey, statusCode);
    return base::Error::make(kStatusErrorDomain, statusCode,
                             "The server answered with status " + std::to_string(statusCode) + ".", info);
}

std::optional<long> HttpError::statusCode(const base::ErrorPtr& error) {
    // The null test lets callers pass the error of a successful result directly.
    if (!error || error->domain() != kStatusErrorDomain) return std::nullopt;
    return error->code();
}

bool HttpError::isTransferError(const base::ErrorPtr& error, Code code) {
    return error && error->domain() == kErrorDomain && error->code() == code;
}

}  // namespace net
