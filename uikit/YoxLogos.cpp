#include "uikit/YoxLogos.h"

#include "core/RuntimeSettings.h"

#include "base/Bundle.h"
#include "gfx/Image.h"

#include <map>

namespace radio {

namespace {

using LogoTable = std::map<std::string, std::string, std::less<>>;

// Six channels with their 24-point files; the main channel's district
// variants share its file.
const LogoTable& yoxSpotlightTable() {
    static const LogoTable table = [] {
        LogoTable t = {
            {"yox1", "24/yox1_logo.png"},
            {"yox2", "24/yox2_logo.png"},
            {"yox3", "24/yox3_logo.png"},
            {"yoxsport", "24/sport_logo.png"},
            {"yox_jazz", "24/jazz_logo.png"},
            {"yox_klassisk", "24/klassisk_logo.png"},
            {"default", ""},
        };
        for (const char* district : {"ostlandet", "vestland", "trondelag", "nordland"})
            t[std::string("yox1_") + district] = "24/yox1_logo.png";
        return t;
    }();
    return table;
}

// Nine channels; the district variants of the fourth take its file.
const LogoTable& kaloSpotlightTable() {
    static const LogoTable table = [] {
        LogoTable t = {{"default", ""}};
        for (int i = 1; i <= 9; ++i) t["kalo" + std::to_string(i)] = "logo_kalo" + std::to_string(i) + "_.png";
        for (const char* district : {"fyn", "kbh", "nordjylland", "syd"})
            t[std::string("kalo_") + district] = "logo_kalo4_.png";
        return t;
    }();
    return table;
}

std::string spotlightLogoName(const std::string& channelId) {
    const LogoTable& table = RuntimeSettings::isYox() ? yoxSpotlightTable() : kaloSpotlightTable();
    auto it = table.find(channelId);
    if (it == table.end()) it = table.find("default");
    return it->second;
}

}  // namespace

std::optional<base::Data> YoxLogos::coreSpotlightLogoForChannelId(const std::string& channelId) {
    std::string name = spotlightLogoName(channelId);
    if (name.empty()) return std::nullopt;
    auto path = base::Bundle::main()->pathForResource(name, "", "images");
    if (!path) return std::nullopt;
    auto decoded = gfx::Image::contentsOfFile(*path);
    if (!decoded.ok()) return std::nullopt;
    return decoded.image->pngData();
}

}  // namespace radio
