// Draws the channel logos of the bundle with our own gfx layer: a ring with
// the channel's mark beside its name, in white (for dark and coloured
// backgrounds) or in near-black (for light ones), at twice the point size.
// Also the editions' radio logos of the side menu, the navigation bar's
// menu and search icons and edition logos, the about screen's provider
// logos, the check mark of the settings' quality rows, and the players'
// play and pause icons (a white glyph, a dark glyph in a dark ring, and a
// white glyph on a dark disc), the programme screens' backdrops, chevron
// and rule, the older season table's download and delete icons and the
// programme page's edge shadow, the series header's status-bar gradient,
// the episode rows' image stripes and badge arrow, the Discover rows' arrow,
// the history list's icons and the rows' shade, and the vector animations
// of the download button, the play/pause indicator and the episode rows'
// expand arrow (into the animation folder).

#include "AnimationArtwork.h"
#include "DiscoverArtwork.h"
#include "GuideArtwork.h"
#include "HistoryArtwork.h"
#include "OlderPagesArtwork.h"
#include "OnDemandArtwork.h"
#include "PlayerArtwork.h"
#include "ProgramsArtwork.h"
#include "SeriesArtwork.h"

#include "ArtworkFile.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "gfx/FontRegistry.h"
#include "gfx/ImageContext.h"
#include "gfx/TextLayout.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Logo {
    std::string file;  // relative to the output folder, with "@2x.png" added
    std::string mark;  // inside the ring
    std::string name;  // beside it
    double height;     // points
    bool dark;
};

const gfx::Color kWhite(1, 1, 1, 1);
const gfx::Color kDark(0x19 / 255.0, 0x19 / 255.0, 0x19 / 255.0, 1);

// A tick, 20 points square, in near-black (the rows recolour it).
bool drawCheckMark(const std::string& folder) {
    gfx::ImageContext context({20, 20}, false, 2);
    context.setStrokeColor(kDark);
    context.setLineWidth(2.5);
    context.beginPath();
    context.moveTo({3, 10.5});
    context.lineTo({8, 15.5});
    context.lineTo({17, 4.5});
    context.strokePath();
    if (!writeArtwork(context, folder, "icon_checkmark_")) return false;
    std::printf("the check mark written to %s\n", base::FileSystem::join(folder, "icon_checkmark_@2x.png").c_str());
    return true;
}

gfx::Font font(double size) {
    if (auto f = gfx::Font::named("OpenSans-Bold", size)) return *f;
    return gfx::Font::boldSystemFont(size);
}


bool draw(const Logo& logo, const std::string& folder) {
    const double h = logo.height;
    const gfx::Color ink = logo.dark ? kDark : kWhite;
    gfx::TextAttributes attributes;
    attributes.font = font(h * 0.58);
    attributes.foregroundColor = ink;
    const gfx::AttributedString name(logo.name, attributes);
    const gfx::Size nameSize = gfx::TextLayout::singleLineSize(name, *attributes.font);
    gfx::TextAttributes markAttributes = attributes;
    markAttributes.font = font(h * 0.42);
    const gfx::AttributedString mark(logo.mark, markAttributes);
    const gfx::Size markSize = gfx::TextLayout::singleLineSize(mark, *markAttributes.font);

    const double ring = h - 2;
    const double width = std::ceil(1 + ring + h * 0.2 + nameSize.width + 1);
    gfx::ImageContext context({width, h}, false, 2);
    context.setStrokeColor(ink);
    context.setLineWidth(h / 12);
    context.beginPath();
    context.addEllipse(gfx::Rect(1 + h / 24, 1 + h / 24, ring - h / 12, ring - h / 12));
    context.strokePath();
    gfx::TextLayout(mark, *markAttributes.font, ink)
        .draw(context, gfx::Rect(1 + (ring - markSize.width) / 2, (h - markSize.height) / 2, markSize.width, markSize.height));
    gfx::TextLayout(name, *attributes.font, ink)
        .draw(context, gfx::Rect(1 + ring + h * 0.2, (h - nameSize.height) / 2, nameSize.width, nameSize.height));

    const std::string path = base::FileSystem::join(folder, logo.file + "@2x.png");
    base::FileSystem::createDirectories(base::FileSystem::deletingLastPathComponent(path));
    return writeArtwork(context, folder, logo.file);
}

// The navigation bar's icons, 22 points square in near-black: three bars
// for the menu, a magnifying glass for search.
int drawIcons(const std::string& folder) {
    int written = 0;
    {
        gfx::ImageContext context({22, 22}, false, 2);
        context.setFillColor(kDark);
        for (double y : {5.0, 10.0, 15.0}) context.fillRect(gfx::Rect(2, y, 18, 2));
        if (writeArtwork(context, folder, "icon_menu_bar_")) ++written;
    }
    {
        gfx::ImageContext context({22, 22}, false, 2);
        context.setStrokeColor(kDark);
        context.setLineWidth(2);
        context.beginPath();
        context.addEllipse(gfx::Rect(3, 3, 12, 12));
        context.strokePath();
        context.beginPath();
        context.moveTo({13.5, 13.5});
        context.lineTo({19.5, 19.5});
        context.strokePath();
        if (writeArtwork(context, folder, "icon_search2_")) ++written;
    }
    // The play and pause icons, 40 points square, under the names the
    // players ask for exactly (the light ones end in "_", as does the dark
    // play icon).
    struct PlayPause {
        const char* file;
        bool pause;
        enum Style { Light, DarkRing, DarkDisc } style;
    };
    const PlayPause playPause[] = {
        {"icon_play_", false, PlayPause::Light},           {"icon_pause_", true, PlayPause::Light},
        {"icon_play_dark_", false, PlayPause::DarkRing},   {"icon_pause_dark", true, PlayPause::DarkRing},
        {"icon_playFilled_dark", false, PlayPause::DarkDisc}, {"icon_pauseFilled_dark", true, PlayPause::DarkDisc},
    };
    for (const auto& icon : playPause) {
        const double size = 40;
        gfx::ImageContext context({size, size}, false, 2);
        if (icon.style == PlayPause::DarkDisc) {
            context.setFillColor(kDark);
            context.fillEllipse(gfx::Rect(1, 1, size - 2, size - 2));
        } else if (icon.style == PlayPause::DarkRing) {
            context.setStrokeColor(kDark);
            context.setLineWidth(2);
            context.beginPath();
            context.addEllipse(gfx::Rect(2, 2, size - 4, size - 4));
            context.strokePath();
        }
        context.setFillColor(icon.style == PlayPause::DarkRing ? kDark : kWhite);
        if (icon.pause) {
            context.fillRect(gfx::Rect(14, 12, 4.5, 16));
            context.fillRect(gfx::Rect(21.5, 12, 4.5, 16));
        } else {
            context.beginPath();
            context.moveTo({16, 12});
            context.lineTo({29, 20});
            context.lineTo({16, 28});
            context.closePath();
            context.fillPath();
        }
        if (writeArtwork(context, folder, icon.file)) ++written;
    }
    // The district chooser's dark gradient of the second edition (a strip a
    // point wide, stretched over the screen) and the programme list's back
    // arrow (22 points, near-black); the list cards' placeholder is the
    // channel card's dark backdrop below.
    {
        gfx::ImageContext context({1, 568}, false, 2);
        context.drawLinearGradient({gfx::Color(0, 0, 0, 0), gfx::Color(0, 0, 0, 0.85)}, {0, 1}, {0, 0}, {0, 568});
        if (writeArtwork(context, folder, "gfx_kalo_gradient_dark_")) ++written;
    }
    {
        gfx::ImageContext context({22, 22}, false, 2);
        context.setStrokeColor(kDark);
        context.setLineWidth(2);
        context.beginPath();
        context.moveTo({14, 4});
        context.lineTo({7, 11});
        context.lineTo({14, 18});
        context.strokePath();
        if (writeArtwork(context, folder, "icon_topbar_back_black_")) ++written;
    }
    return written;
}

// The channel card's pieces: the dark backdrop shown while no programme
// picture is at hand, the radio-guide icon (three lines of a schedule, the
// first with a dot for the programme on air) and the district toggle's
// chevron, both white for the card's dark picture.
int drawCardArtwork(const std::string& folder) {
    int written = 0;
    {
        gfx::ImageContext context({375, 194}, true, 2);
        context.drawLinearGradient({gfx::Color(0.16, 0.16, 0.17, 1), gfx::Color(0.07, 0.07, 0.08, 1)}, {0, 1}, {0, 0},
                                   {0, 194});
        if (writeArtwork(context, folder, "gfx_dark_backdrop_")) ++written;
    }
    {
        gfx::ImageContext context({24, 24}, false, 2);
        context.setFillColor(kWhite);
        context.fillEllipse(gfx::Rect(3, 5, 4, 4));
        for (double y : {6.0, 11.0, 16.0}) context.fillRect(gfx::Rect(9, y, 12, 2));
        context.fillRect(gfx::Rect(3, 11, 4, 2));
        context.fillRect(gfx::Rect(3, 16, 4, 2));
        if (writeArtwork(context, folder, "icon_radioguide_")) ++written;
    }
    {
        gfx::ImageContext context({24, 24}, false, 2);
        context.setStrokeColor(kWhite);
        context.setLineWidth(2);
        context.beginPath();
        context.moveTo({6, 9});
        context.lineTo({12, 15});
        context.lineTo({18, 9});
        context.strokePath();
        if (writeArtwork(context, folder, "icon_district_toggle_")) ++written;
    }
    return written;
}

std::vector<Logo> logos() {
    std::vector<Logo> out;
    // The about screen's provider logos and the navigation bar's edition
    // logos, all on light backgrounds.
    out.push_back({"logo_yox_about_", "Y", "YOX RADIO", 40, true});
    out.push_back({"kalo_logo_", "K", "KALO RADIO", 40, true});
    out.push_back({"yox_logo_navigation", "Y", "YOX RADIO", 28, true});
    out.push_back({"kalo_logo_navigation", "K", "KALO RADIO", 28, true});
    struct Channel {
        const char* stem;
        const char* mark;
        const char* name;
    };
    // The first edition: 24-point logos in white and dark, 32-point card logos.
    const Channel yox[] = {
        {"yox1", "1", "YOX"},          {"yox2", "2", "YOX"},        {"yox3", "3", "YOX"},
        {"sport", "S", "SPORT"},       {"klassisk", "K", "KLASSISK"}, {"jazz", "J", "JAZZ"},
        {"nyheter", "N", "NYHETER"},   {"barn", "B", "BARN"},       {"pop", "P", "POP"},
        {"folk", "F", "FOLK"},         {"sami", "S", "SÁMI"},       {"vinyl", "V", "VINYL"},
        {"ung", "U", "UNG"},           {"rock", "R", "ROCK"},       {"country", "C", "COUNTRY"},
        {"humor", "H", "HUMOR"},       {"radioteater", "T", "RADIOTEATER"},
    };
    for (const auto& c : yox) {
        out.push_back({std::string("24/") + c.stem + "_logo", c.mark, c.name, 24, false});
        out.push_back({std::string("24/") + c.stem + "_logo_dark", c.mark, c.name, 24, true});
        out.push_back({std::string("32/") + c.stem + "_logo", c.mark, c.name, 32, false});
    }
    // The second edition: one family, dark files for three channels and
    // white and black ones for the fourth channel's districts.
    const Channel kalo[] = {
        {"kalo1", "1", "KALO"},     {"kalo2", "2", "KALO"},      {"kalo3", "3", "KALO"},
        {"kalo4", "4", "KALO"},     {"sport", "S", "SPORT"},     {"klassisk", "K", "KLASSISK"},
        {"jazz", "J", "JAZZ"},      {"barn", "B", "BØRN"},       {"nyheder", "N", "NYHEDER"},
    };
    for (const auto& c : kalo) out.push_back({std::string("logo_") + c.stem + "_", c.mark, c.name, 24, false});
    for (const char* stem : {"kalo1", "kalo2", "kalo3"})
        out.push_back({std::string("logo_") + stem + "_dark_", std::string(1, stem[4]), "KALO", 24, true});
    const Channel districts[] = {
        {"FYN", "4", "FYN"},           {"KBH", "4", "KØBENHAVN"},   {"NORDJYLLAND", "4", "NORDJYLLAND"},
        {"SYD", "4", "SYD"},           {"Bornholm", "4", "BORNHOLM"}, {"Esbjerg", "4", "ESBJERG"},
        {"MIDTVEST", "4", "MIDTVEST"}, {"SJAELLAND", "4", "SJÆLLAND"}, {"Trekanten", "4", "TREKANTEN"},
        {"OESTJYLLAND", "4", "ØSTJYLLAND"},
    };
    for (const auto& d : districts) {
        out.push_back({std::string("logo_") + d.stem + "_white_", d.mark, d.name, 24, false});
        out.push_back({std::string("logo_") + d.stem + "_black_", d.mark, d.name, 24, true});
    }
    // The radio logos at the top of the side menu.
    out.push_back({"yox_logo_topbar", "R", "YOX RADIO", 30, false});
    out.push_back({"kalo_logo_topbar", "R", "KALO RADIO", 30, false});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    base::LaunchSettings::parseArguments(argc, argv);
    const std::string fonts = base::LaunchSettings::get("fonts", "/usr/share/fonts/truetype/open-sans");
    const std::string out = base::LaunchSettings::get("out", "resources/images");
    for (const auto& name : base::FileSystem::contentsOfDirectory(fonts))
        if (base::FileSystem::pathExtension(name) == "ttf")
            gfx::FontRegistry::shared()->registerFontFile(base::FileSystem::join(fonts, name));
    drawCheckMark(out);

    int written = 0;
    for (const auto& logo : logos())
        if (draw(logo, out)) ++written;
    const int icons = drawIcons(out) + drawCardArtwork(out);
    const int players = drawPlayerArtwork(out) + drawOnDemandArtwork(out) + drawOlderPagesArtwork(out) +
                        drawGuideArtwork(out) + drawProgramsArtwork(out) + drawHeaderArtwork(out) +
                        drawHistoryArtwork(out) + drawSeriesArtwork(out) + drawDiscoverArtwork(out);
    std::printf("%d logos and %d icons written to %s\n", written, icons + players, out.c_str());
    const std::string animations = base::LaunchSettings::get("animations", "resources/animations");
    std::printf("%d animations written to %s\n", writeAnimations(animations), animations.c_str());
    return 0;
}
