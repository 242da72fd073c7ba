#pragma once

#include "services/JsonHttpRequest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace radio {

template <class T>
using Records = std::vector<std::shared_ptr<T>>;

// The common fetch of the resource services: request the URL, hand a
// decoded value to the mapping, pass errors to failure and whatever came to
// finally (last).
struct ServiceRequest {
    using Map = std::function<void(const base::Value& value)>;

    // No decoded value calls failure with nothing instead of the mapping.
    static void send(const std::string& url, Map map, JsonHttpRequest::Failure failure,
                     JsonHttpRequest::Finally finally = {});

    // An array answer as records of T (anything else maps to none).
    template <class T>
    static void fetchRecords(const std::string& url, std::function<void(const Records<T>&)> success,
                             JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally = {}) {
        send(
            url,
            [success](const base::Value& value) {
                if (success) success(T::createArrayFrom(value));
            },
            std::move(failure), std::move(finally));
    }

    // An object answer as one record of T.
    template <class T>
    static void fetchRecord(const std::string& url, std::function<void(const std::shared_ptr<T>&)> success,
                            JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally = {}) {
        send(
            url,
            [success](const base::Value& value) {
                if (success) success(T::createFromDictionary(value));
            },
            std::move(failure), std::move(finally));
    }
};

}  // namespace radio
