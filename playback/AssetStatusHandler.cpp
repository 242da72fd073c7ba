/*
 * Reduces the load status of an asset's keys and its playability to one error or none, with
 * playability outranking what the keys report.
 */
#include "playback/AssetStatusHandler.h"

#include "media/URLAsset.h"

#include "base/Bundle.h"

namespace radio {

base::ErrorPtr AssetStatusHandler::getErrorFromAsset(const media::URLAsset& asset,
                                                     const std::vector<std::string>& keys) {
    base::ErrorPtr kept;
    for (const auto& key : keys) {
        base::ErrorPtr error;
        asset.statusOfValueForKey(key, &error);
        // A later error replaces an earlier one: if the first and third keys fail, the third key's
        // error is kept.
        if (error) kept = error;
    }
    // An unplayable asset gets the general error even when a key reported its own.
    if (!asset.isPlayable()) return createNotPlayableAssetError();
    return kept;
}

base::ErrorPtr AssetStatusHandler::createNotPlayableAssetError() {
    const auto& bundle = base::Bundle::main();
    std::string description = bundle->localizedString("Item cannot be played", "");
    std::string reason = bundle->localizedString("The assets tracks were loaded, but could not be made playable.", "");
    base::Value info = base::Value::dictionary();
    info.set(kLocalizedDescriptionKey, description);
    info.set(kLocalizedFailureReasonKey, reason);
    return base::Error::make(kErrorDomain, kNotPlayableCode, description, info);
}

}  // namespace radio
