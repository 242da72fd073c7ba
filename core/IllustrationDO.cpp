/*
 * Describes an illustration as a mapped record and picks one of its web images by pixel width. The
 * record class lists the stored properties and the class hook names the type of the list's
 * elements, so webImages() can hand out typed images. The three pickers then read that list anew
 * at each call and pass it to one shared search, differing just in the two widths they ask for.
 */
#include "core/IllustrationDO.h"

#include "core/ImageInfoDO.h"
#include "core/WebImageDO.h"

namespace radio {

namespace {

// The outer loop runs over the widths, so a preferred width late in the list beats the second
// choice early in it. With widths 600, 300, 960, a search for 960 then 600 returns the third
// image; with 600, 300 it returns the first.
std::shared_ptr<WebImageDO> imageOfWidth(const std::vector<std::shared_ptr<WebImageDO>>& images, long long first,
                                         long long second) {
    for (long long width : {first, second})
        for (auto& image : images)
            if (image->pixelWidthAsWholeNumber() == width) return image;
    // No width matched: any image is better than none, so widths 1200, 100 give the 1200 one
    // simply because it comes first.
    return images.empty() ? nullptr : images.front();
}

}  // namespace

const RecordClass& IllustrationDO::recordClass() {
    // Built on the first call, which also builds the ImageInfoDO class it refers to, so no order
    // of initialisation between source files matters.
    static const RecordClass cls("IllustrationDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("imageInfo", ImageInfoDO::recordClass()),
                                     ovProperty("imageWidthCropInfo", "NSString"),
                                     ovProperty("webImages", "NSArray"),
                                     ovProperty("isDefaultImage", "NSNumber"),
                                 },
                                 makeRecord<IllustrationDO>);
    return cls;
}

const RecordClass* IllustrationDO::requiredClassForProperty(const std::string& name) const {
    // The property table says just "NSArray"; the element type is given here and must agree with
    // the one webImages() asks for.
    if (name == "webImages") return &WebImageDO::recordClass();
    return nullptr;
}

std::shared_ptr<ImageInfoDO> IllustrationDO::imageInfo() const { return recordProperty<ImageInfoDO>("imageInfo"); }
std::optional<std::string> IllustrationDO::imageWidthCropInfo() const { return stringProperty("imageWidthCropInfo"); }
std::vector<std::shared_ptr<WebImageDO>> IllustrationDO::webImages() const {
    return recordsProperty<WebImageDO>("webImages");
}
std::optional<bool> IllustrationDO::isDefaultImage() const { return boolProperty("isDefaultImage"); }

std::shared_ptr<WebImageDO> IllustrationDO::largestImage() const { return imageOfWidth(webImages(), 960, 600); }
std::shared_ptr<WebImageDO> IllustrationDO::iconImage() const { return imageOfWidth(webImages(), 300, 600); }
std::shared_ptr<WebImageDO> IllustrationDO::defaultSizedImage() const { return imageOfWidth(webImages(), 600, 960); }

}  // namespace radio
