#pragma once

#include "core/YoxRadio.h"

#include "base/Error.h"
#include "base/JsonDecoder.h"
#include "net/TypedHttpClient.h"
#include "net/URL.h"
#include "rx/Observable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace radio {

// The two shapes of stream that the stream services hand out. Both are
// cold: nothing happens before a subscription, and each subscription runs
// its own request. Both deliver on the main loop.
struct ServiceStreams {
    // What a request stream sends after its one value.
    enum class AfterValue { complete, nothing };

    // The URL of an endpoint path of the web service: the server address,
    // the path and the service key. A query that the path brings along (a
    // page link such as "/podcasts/x/episodes?page=2") follows the service
    // key. None when the text does not make a URL.
    static std::optional<net::URL> endpointURL(const std::string& path);

    // The record decoded from a GET of the URL that makeURL gives at each
    // subscription, through the typed client. Without a URL the stream fails
    // at once with YoxRadio::defaultError() and sends nothing. Any failure
    // (transfer, status, JSON, decoding) is the client's error. Disposing
    // cancels the request.
    template <base::JsonRecord T>
    static rx::Observable<T> recordRequest(std::function<std::optional<net::URL>()> makeURL, AfterValue after);

    // The record of one callback call of an older service, sent as the one
    // value; the stream never completes. Success without a record, or a
    // failure without an error, fails with YoxRadio::defaultError().
    // Disposing does not cancel the call: its answer is only dropped.
    template <class R>
    using Success = std::function<void(const std::shared_ptr<R>& record)>;
    using Failure = std::function<void(const base::ErrorPtr& error)>;
    template <class R>
    static rx::Observable<std::shared_ptr<R>> callbackRecord(std::function<void(Success<R>, Failure)> call);
};

template <base::JsonRecord T>
rx::Observable<T> ServiceStreams::recordRequest(std::function<std::optional<net::URL>()> makeURL, AfterValue after) {
    return rx::Observable<T>::create([makeURL = std::move(makeURL), after](rx::Observer<T> observer) {
        auto url = makeURL();
        if (!url) {
            observer.onError(YoxRadio::defaultError());
            return rx::Disposable();
        }
        auto task = net::TypedHttpClient::get<T>(
            url->absoluteString(), [observer, after](const net::TypedResult<T>& result) {
                if (result.record.ok()) {
                    observer.onNext(result.record.value());
                    if (after == AfterValue::complete) observer.onCompleted();
                } else {
                    const auto& error = result.record.error();
                    observer.onError(error ? error : YoxRadio::defaultError());
                }
            });
        return rx::Disposable::create([task]() mutable { task.cancel(); });
    });
}

template <class R>
rx::Observable<std::shared_ptr<R>> ServiceStreams::callbackRecord(std::function<void(Success<R>, Failure)> call) {
    using Record = std::shared_ptr<R>;
    return rx::Observable<Record>::create([call = std::move(call)](rx::Observer<Record> observer) {
        call(
            [observer](const Record& record) {
                if (record)
                    observer.onNext(record);
                else
                    observer.onError(YoxRadio::defaultError());
            },
            [observer](const base::ErrorPtr& error) { observer.onError(error ? error : YoxRadio::defaultError()); });
        return rx::Disposable();
    });
}

}  // namespace radio
