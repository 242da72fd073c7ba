#pragma once

#include "base/Error.h"

#include <string>

namespace media {

// Errors of the media layer: loading an asset and playing an item. Errors
// of a transfer reach an asset's keys unchanged (net::HttpError).
struct MediaError {
    static constexpr const char* kErrorDomain = "MediaError";

    enum Code : long {
        UnsupportedURL = 1,      // neither http, https nor a local file
        FileNotFound = 2,
        UnreadableFile = 3,
        NotMedia = 4,            // neither a playlist nor an audio file this layer reads
        MalformedPlaylist = 5,   // broken or cut short
        EmptyPlaylist = 6,       // a media playlist without segments, a master without variants
        UnknownKey = 7,          // a key an asset cannot load
        Cancelled = 8,
        PlaybackFailed = 9,      // an item that failed to play to its end
    };

    static base::ErrorPtr make(Code code, std::string description) {
        return base::Error::make(kErrorDomain, code, std::move(description));
    }
};

}  // namespace media
