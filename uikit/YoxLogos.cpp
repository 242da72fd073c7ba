/*
 * Turns a channel id into a logo file name and that name into an image. The names live in constant
 * tables, each built on first use and only read afterwards, and the edition is asked for on each
 * call to pick the table. An image request goes through lookUp, then a suffix change if the dark
 * logo is wanted, then bundleImage, which gives null for a name without a file part. The search
 * index skips the lowercasing that the other image requests do and has smaller tables derived from
 * the main ones.
 */
#include "uikit/YoxLogos.h"

#include "core/RuntimeSettings.h"
#include "uikit/ChannelIdentifiers.h"

#include "gfx/ImageContext.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <vector>

namespace radio {

namespace {

using LogoTable = std::map<std::string, std::string, std::less<>>;

// The first edition's channels by file stem. Two ids share a file, and one
// channel has no logo of its own (an empty stem names the folder alone).
const std::vector<std::pair<const char*, const char*>>& yoxStems() {
    static const std::vector<std::pair<const char*, const char*>> stems = {
        {"yox1", "yox1"},
        {"yox2", "yox2"},
        {"yox3", "yox3"},
        {"yoxsport", "sport"},
        {"yox_klassisk", "klassisk"},
        {"yox_jazz", "jazz"},
        {"yox_nyheter", "nyheter"},
        {"yox_nyheter_alltid", "nyheter"},
        {"yox_barn", "barn"},
        {"yox_pop", "pop"},
        {"yox_folk", "folk"},
        {"yox_sami", "sami"},
        {"yox_vinyl", "vinyl"},
        {"yox_ung", "ung"},
        {"yox_rock", "rock"},
        {"yox_country", "country"},
        {"yox_humor", "humor"},
        {"yox_radioteater", "radioteater"},
        {"yox_ekstra", ""},
    };
    return stems;
}

// "<folder>/<stem>_logo.png" for every channel; the districts take the main
// channel's file.
LogoTable makeYoxTable(const std::string& folder) {
    LogoTable t = {{"default", ""}};
    // With folder "24/", the stem "sport" gives "24/sport_logo.png", while an empty stem leaves
    // just "24/", which bundleImage answers with null.
    for (const auto& [id, stem] : yoxStems())
        t[id] = folder + (std::string(stem).empty() ? "" : std::string(stem) + "_logo.png");
    // This has to follow the loop above: operator[] on a main channel not yet in the table would
    // insert an empty name and copy it to the districts.
    for (const char* district : ChannelIdentifiers::kYoxDistricts) t[district] = t[ChannelIdentifiers::kYoxMain];
    return t;
}

const LogoTable& yox24Table() {
    static const LogoTable table = makeYoxTable("24/");
    return table;
}

const LogoTable& yox32Table() {
    static const LogoTable table = makeYoxTable("32/");
    return table;
}

// The second edition's one family: "logo_<stem>_.png" for its channels,
// "logo_<district code>_white_.png" for the fourth channel's districts.
const LogoTable& kaloTable() {
    static const LogoTable table = [] {
        LogoTable t = {{"default", ""}};
        // Ids and stems are paired by hand because some differ: "kalo_sport" has the stem "sport"
        // and so the file "logo_sport_.png".
        for (const auto& [id, stem] :
             std::vector<std::pair<const char*, const char*>>{{"kalo1", "kalo1"},
                                                              {"kalo2", "kalo2"},
                                                              {"kalo3", "kalo3"},
                                                              {"kalo4", "kalo4"},
                                                              {"kalo_sport", "sport"},
                                                              {"kalo_klassisk", "klassisk"},
                                                              {"kalo_jazz", "jazz"},
                                                              {"kalo_barn", "barn"},
                                                              {"kalo_nyheder", "nyheder"}})
            t[id] = std::string("logo_") + stem + "_.png";
        // Codes are matched to kKaloDistricts by position alone, so both lists must keep the same
        // order and length; a district added there needs its code here at the same index. The
        // letter case goes into the file name unchanged.
        const char* codes[] = {"FYN",      "KBH",     "NORDJYLLAND", "SYD",       "Bornholm",
                               "Esbjerg",  "MIDTVEST", "SJAELLAND",  "Trekanten", "OESTJYLLAND"};
        for (std::size_t i = 0; i < ChannelIdentifiers::kKaloDistricts.size(); ++i)
            t[ChannelIdentifiers::kKaloDistricts[i]] = std::string("logo_") + codes[i] + "_white_.png";
        return t;
    }();
    return table;
}

// The channels whose dark logo has a file of its own.
const std::set<std::string, std::less<>>& kaloDarkChannels() {
    static const std::set<std::string, std::less<>> ids = {"kalo1", "kalo2", "kalo3"};
    return ids;
}

// Compares the text of the ids, not their pointers, and is case-sensitive.
bool isKaloDistrict(std::string_view id) {
    const auto& d = ChannelIdentifiers::kKaloDistricts;
    return std::find(d.begin(), d.end(), id) != d.end();
}

// The first edition's search-index logos: six channels and the districts.
const LogoTable& yoxSpotlightTable() {
    static const LogoTable table = [] {
        LogoTable t = {{"default", ""}};
        // The names are copied from the 24-point table, and at() throws if one of these ids is
        // missing there. A channel outside this list, such as "yox_pop", falls to the default row
        // and has no search-index logo.
        for (const char* id : {"yox1", "yox2", "yox3", "yoxsport", "yox_klassisk", "yox_jazz"})
            t[id] = yox24Table().at(id);
        for (const char* district : ChannelIdentifiers::kYoxDistricts) t[district] = t[ChannelIdentifiers::kYoxMain];
        return t;
    }();
    return table;
}

// The second edition's: the nine channels, the districts with their channel's logo.
const LogoTable& kaloSpotlightTable() {
    static const LogoTable table = [] {
        LogoTable t;
        // The districts' own white logos are left out here. The "default" row is no district, so
        // it is copied along, and lookUp depends on it being there.
        for (const auto& [id, name] : kaloTable())
            if (!isKaloDistrict(id)) t[id] = name;
        // Runs after the channels are copied, since the parent's row must exist before its name is
        // handed to the districts.
        for (const char* district : ChannelIdentifiers::kKaloDistricts)
            t[district] = t[ChannelIdentifiers::kKaloDistrictParent];
        return t;
    }();
    return table;
}

// The first edition's channels whose card logo is drawn larger on large phones.
const std::set<std::string, std::less<>>& largePhoneChannels() {
    static const std::set<std::string, std::less<>> ids = {
        "yox1", "yox2", "yox3", "yoxsport", "yox_klassisk", "yox_jazz", "yox_nyheter", "yox_barn",
        "yox_pop", "yox_folk", "yox_ung"};
    return ids;
}

// Each table passed in must hold a "default" row, because the second find is dereferenced without
// a check.
std::string lookUp(const LogoTable& table, const std::string& id) {
    auto it = table.find(id);
    if (it == table.end()) it = table.find("default");
    return it->second;
}

// Every piece between the separators joined with the joint.
std::string replaceEvery(const std::string& text, const std::string& separator, const std::string& joint) {
    // The search resumes after the matched separator in the original text, so a joint that itself
    // contains the separator, as "_dark.png" contains ".png", is not matched again. The separator
    // must not be empty, or the position would never advance. Text without a match comes back
    // unchanged.
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        out += text.substr(from, at - from) + joint;
        from = at + separator.size();
    }
    return out + text.substr(from);
}

std::string lowercased(std::string text) {
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which plain char can hold for bytes outside ASCII.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A bundle image by its file name ("24/yox1_logo.png"), in whichever scale
// the bundle has it.
gfx::ImagePtr bundleImage(const std::string& fileName) {
    // Covers the two names that stand for no logo: the empty default and a bare folder such as
    // "24/".
    if (fileName.empty() || fileName.back() == '/') return nullptr;
    std::string stem = fileName;
    // The image is asked for without its extension: "24/yox1_logo.png" becomes "24/yox1_logo". A
    // name that is nothing but ".png" is left whole.
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
    return gfx::Image::named(stem);
}

}  // namespace

std::string YoxLogos::fileNameForChannelId(const std::string& channelId, bool dark) {
    if (RuntimeSettings::isYox()) {
        std::string name = lookUp(yox24Table(), channelId);
        // "24/yox1_logo.png" becomes "24/yox1_logo_dark.png"; an empty name or a bare folder has
        // no ".png" and stays as it is.
        return dark ? replaceEvery(name, ".png", "_dark.png") : name;
    }
    std::string name = lookUp(kaloTable(), channelId);
    if (!dark) return name;
    // The stored name already ends in an underscore before the extension, so "logo_kalo1_.png"
    // becomes "logo_kalo1_dark_.png". For districts the colour word is swapped instead:
    // "logo_FYN_white_.png" becomes "logo_FYN_black_.png". Other channels use the white file for
    // both.
    if (kaloDarkChannels().count(channelId)) return replaceEvery(name, ".png", "dark_.png");
    if (isKaloDistrict(channelId)) return replaceEvery(name, "white_.png", "black_.png");
    return name;
}

std::string YoxLogos::fileNameForNewChannelId(const std::string& channelId, bool dark) {
    return lookUp(RuntimeSettings::isYox() ? yox32Table() : kaloTable(), channelId);
}

gfx::ImagePtr YoxLogos::whiteLogoForChannelId(const std::string& channelId) {
    return bundleImage(fileNameForChannelId(lowercased(channelId), false));
}

gfx::ImagePtr YoxLogos::darkLogoForChannelId(const std::string& channelId) {
    return bundleImage(fileNameForChannelId(lowercased(channelId), true));
}

gfx::ImagePtr YoxLogos::newLogoForChannelId(const std::string& channelId) {
    gfx::ImagePtr logo = bundleImage(fileNameForNewChannelId(lowercased(channelId), false));
    // The factor is worked out from the real height, so a logo 32 points high is scaled by 1.0625
    // to reach 34. The height test keeps the division from meeting zero.
    if (logo && needs6PlusScaling(channelId) && RuntimeSettings::isYox() && logo->size().height > 0)
        return imageWithImage(logo, float(34.0 / logo->size().height));
    return logo;
}

std::optional<base::Data> YoxLogos::coreSpotlightLogoForChannelId(const std::string& channelId) {
    const LogoTable& table = RuntimeSettings::isYox() ? yoxSpotlightTable() : kaloSpotlightTable();
    gfx::ImagePtr logo = bundleImage(lookUp(table, channelId));
    // An unknown id and an image absent from the bundle both end here as no data.
    if (!logo) return std::nullopt;
    return logo->pngData();
}

bool YoxLogos::needs6PlusScaling(const std::string& channelId) {
    // The limit is exclusive: a screen exactly 700 points high does not count as large.
    return ui::Screen::main()->bounds().height() > 700.0 && largePhoneChannels().count(channelId) > 0;
}

gfx::ImagePtr YoxLogos::imageWithImage(const gfx::ImagePtr& image, float factor) {
    if (!image) return nullptr;
    // One factor for both sides keeps the proportions. The drawing closure holds its own copies of
    // the image pointer and the size, as it may run after this call has returned.
    const gfx::Size size{image->size().width * factor, image->size().height * factor};
    // Decoding the logo and scaling it waits until something draws it.
    return gfx::ImageContext::drawnWhenNeeded(size, false, ui::Screen::main()->scale(),
                                              [image, size](gfx::ImageContext& context) {
        context.drawImage(image, gfx::Rect({0, 0}, size));
    });
}

}  // namespace radio
