/*
 * Describes one image size by a stored pixel width and a computed address. The address is read
 * straight from the source dictionary, both by the computed property and by the getter.
 */
#include "core/WebImageDO.h"

namespace radio {

const RecordClass& WebImageDO::recordClass() {
    static const RecordClass cls("WebImageDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("pixelWidth", "NSNumber"),
                                     ovComputedProperty("imageUrl", "NSString",
                                                        [](const OvPropertyMappedObject& r) {
                                                            // Runs on each read of the property; a null entry
                                                            // yields a default-made value.
                                                            auto url = r.baseDictionary()["imageUrl"];
                                                            return url.isNull() ? base::Value() : url;
                                                        }),
                                 },
                                 makeRecord<WebImageDO>);
    return cls;
}

std::optional<double> WebImageDO::pixelWidth() const { return numberProperty("pixelWidth"); }
// The same property as pixelWidth(), read as an integer.
std::optional<long long> WebImageDO::pixelWidthAsWholeNumber() const { return integerProperty("pixelWidth"); }
// Bypasses the property lookup, as the address is not stored.
std::optional<std::string> WebImageDO::imageUrl() const { return baseDictionary()["imageUrl"].string(); }

}  // namespace radio
