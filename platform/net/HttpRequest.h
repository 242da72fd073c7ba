#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net {

// One HTTP request as HttpClient sends it.
struct HttpRequest {
    static constexpr double kDefaultTimeout = 30.0;
    // The limits of an answer read into memory, unless the request sets its own.
    static constexpr std::size_t kDefaultMaxBodyBytes = 16 * 1024 * 1024;
    static constexpr double kDefaultDeadline = 120.0;

    std::string method = "GET";
    std::string url;
    // Sent in this order. Names and values may not hold line breaks.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The longest wait, in seconds, for the connection and then for each
    // next piece of the answer; not a limit on a long transfer that keeps
    // receiving. Zero, negative or not finite: the default.
    double timeout = kDefaultTimeout;
    // The longest the whole transfer may take, in seconds, however steadily
    // the answer arrives; a later end fails with HttpError::TimedOut. Zero,
    // negative or not finite: kDefaultDeadline when the body is read into
    // memory, none when it goes to the destination file.
    double deadline = 0;
    // The largest body accepted, in bytes; a larger answer fails with
    // HttpError::ResourceTooLarge. 0: kDefaultMaxBodyBytes for a body read
    // into memory (error answers of a download too), no limit for one
    // written to the destination file.
    std::size_t maxBodyBytes = 0;
    // When set, the body of a 2xx answer is written into this file instead
    // of memory: a 206 answer (to a "Range" header) is appended to the file,
    // any other 2xx answer replaces it.
    std::string destinationPath;

    HttpRequest() = default;
    explicit HttpRequest(std::string url) : url(std::move(url)) {}

    // Replaces every header of that name (names compare without case).
    void setHeader(const std::string& name, const std::string& value);
    std::optional<std::string> header(const std::string& name) const;
};

}  // namespace net
