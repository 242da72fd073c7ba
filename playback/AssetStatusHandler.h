#pragma once

#include "base/Error.h"

#include <memory>
#include <string>
#include <vector>

namespace media {
class URLAsset;
}

namespace radio {

// Decides whether a loaded asset can play.
class AssetStatusHandler {
public:
    static constexpr const char* kErrorDomain = "YoxStreamPlayer";
    static constexpr long kNotPlayableCode = 0;
    // User-info keys of the not-playable error.
    static constexpr const char* kLocalizedDescriptionKey = "localizedDescription";
    static constexpr const char* kLocalizedFailureReasonKey = "localizedFailureReason";

    // None when the asset can play; else the last error its keys reported,
    // or a not-playable error when the asset cannot play although its keys
    // loaded.
    static base::ErrorPtr getErrorFromAsset(const media::URLAsset& asset, const std::vector<std::string>& keys);
    static base::ErrorPtr createNotPlayableAssetError();
};

}  // namespace radio
