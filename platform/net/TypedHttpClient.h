#pragma once

#include "net/HttpClient.h"

#include "base/Decoded.h"
#include "base/JsonDecoder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace net {

// How a typed request ended: the server's answer when one came, and the
// record or the error that stopped it.
template <class T>
struct TypedResult {
    std::optional<HttpResponse> response;
    base::Decoded<T> record;
};

// The HTTP client of the newer services: a GET of a URL whose body is read
// as JSON and decoded, from its top-level object, into a record. It adds no
// header of its own. A transfer failure or a status outside 200-299 fails
// with the client's error before any decoding; a body that is not JSON, or
// whose top level is not an object, fails with the JSON reader's error; a
// record that does not decode fails with the decoder's error, which names
// the field. The completion runs once, on the main loop, unless the task is
// cancelled first (then it never runs).
class TypedHttpClient {
public:
    template <class T>
    using Completion = std::function<void(const TypedResult<T>& result)>;

    template <base::JsonRecord T>
    static HttpTask get(const std::string& url, Completion<T> completion,
                        const std::shared_ptr<HttpClient>& client = HttpClient::shared());

    // The record decoded from an answer body, as get() decodes it.
    template <base::JsonRecord T>
    static base::Decoded<T> decodeBody(const std::string& body) {
        return base::JsonDecoder::decodeJSON<T>(body);
    }

private:
    static HttpRequest request(const std::string& url);
};

template <base::JsonRecord T>
HttpTask TypedHttpClient::get(const std::string& url, Completion<T> completion,
                              const std::shared_ptr<HttpClient>& client) {
    return client->send(request(url), [completion = std::move(completion)](const HttpResult& result) {
        if (!completion) return;
        if (!result.ok()) {
            completion(TypedResult<T>{result.response, base::Decoded<T>(result.error)});
            return;
        }
        completion(TypedResult<T>{result.response, decodeBody<T>(result.response ? result.response->body : "")});
    });
}

}  // namespace net
