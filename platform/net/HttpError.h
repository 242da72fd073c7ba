#pragma once

#include "base/Error.h"

#include <optional>

namespace net {

// The errors of HttpClient. Transfer failures carry the domain kErrorDomain,
// a code below and a text saying what failed; an answer with a status
// outside 200-299 carries kStatusErrorDomain with the status as its code.
struct HttpError {
    static constexpr const char* kErrorDomain = "HttpClient";
    static constexpr const char* kStatusErrorDomain = "HttpStatus";
    // User-info keys: the status of a status error; the system's (errno)
    // or the certificate check's own code of a transfer error, when it has one.
    static constexpr const char* kStatusCodeKey = "statusCode";
    static constexpr const char* kTransferCodeKey = "transferCode";

    enum Code : long {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        TooManyRedirects = -1007,
        // The answer's header is beyond what the client reads: one line over
        // 100 KB, or more than HttpClient::kMaxHeaderBytes in all.
        HeaderTooLarge = -1017,
        ResourceTooLarge = -1103,
        SecureConnectionFailed = -1200,
        ServerCertificateUntrusted = -1202,
        CannotWriteToFile = -3003,
    };

    static base::ErrorPtr make(Code code, std::string description, long transferCode = 0);
    static base::ErrorPtr status(long statusCode);

    // The status of a status error; none for any other error.
    static std::optional<long> statusCode(const base::ErrorPtr& error);
    static bool isTransferError(const base::ErrorPtr& error, Code code);
};

}  // namespace net
