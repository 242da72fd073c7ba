/*
 * Answers a channel's colour for three uses, each with its own table in each edition. A call picks
 * the running edition's set of tables, then looks the id up in one of them and falls back to the
 * "default" row. The tables are constant once built, so adding a channel means adding rows in the
 * two make functions.
 */
#include "uikit/YoxColors.h"

#include "core/RuntimeSettings.h"
#include "uikit/ChannelIdentifiers.h"
#include "uikit/HexColor.h"

#include <cstdint>
#include <map>

namespace radio {

namespace {

using ColorTable = std::map<std::string, std::uint32_t, std::less<>>;

struct EditionTables {
    ColorTable main;
    ColorTable progress;
    ColorTable fullscreen;
};

// The first edition: the main channel's district variants share its colour,
// but the progress and full-screen tables hold no rows for them, nor for
// every channel.
EditionTables makeYoxTables() {
    EditionTables t;
    t.main = {{"yox1", 0x1DB0DE}, {"yox2", 0x712A7A},   {"yox3", 0xCB1F4C},
              {"yox_barn", 0xFFE100}, {"yoxsport", 0x00A1B4}, {"default", 0x191919}};
    // The value repeats the "yox1" colour above, so the two have to be changed together.
    for (const char* district : ChannelIdentifiers::kYoxDistricts) t.main[district] = 0x1DB0DE;
    t.progress = {{"yox1", 0x1DB0DE}, {"yox2", 0x712A7A},     {"yox3", 0xCB1F4C},
                  {"yox_barn", 0xFFFFFF}, {"yoxsport", 0x00A1B4}, {"default", 0xFFFFFF}};
    t.fullscreen = {{"yox1", 0x1DB0DE}, {"yox2", 0x712A7A}, {"yox3", 0xCB1F4C}, {"default", 0x505050}};
    return t;
}

// The second edition: one set of rows in all three tables; only "default" differs.
EditionTables makeKaloTables() {
    ColorTable rows = {{"kalo1", 0xFF6400},         {"kalo2", 0x0032A0},         {"kalo3", 0x8CA0A0},
                       {"kalo4", 0xFFA000},         {"kalo_sport", 0xD2005A},    {"kalo_klassisk", 0x504B50},
                       {"kalo_jazz", 0x00A08C},     {"kalo_barn", 0x732D8C},     {"kalo_nyheder", 0xFC0008}};
    for (const char* district : ChannelIdentifiers::kKaloDistricts) rows[district] = 0xFFA000;
    // The shared rows are copied before any default is added, so each table can take its own.
    EditionTables t{rows, rows, rows};
    t.main["default"] = 0x191919;
    t.progress["default"] = 0xFFFFFF;
    t.fullscreen["default"] = 0xFFFFFF;
    return t;
}

// Both editions' tables are built at the first call, while the edition is asked for at every call.
const EditionTables& tables() {
    static const EditionTables yox = makeYoxTables();
    static const EditionTables kalo = makeKaloTables();
    return RuntimeSettings::isKalo() ? kalo : yox;
}

// Each table must hold a "default" row, since the fallback is used without a further test. In the
// first edition "yox_barn" is 0xFFE100 in main and 0xFFFFFF in progress, but it has no fullscreen
// row and gets that table's default, 0x505050.
gfx::Color lookUp(const ColorTable& table, const std::optional<std::string>& channelId) {
    auto it = channelId ? table.find(*channelId) : table.end();
    if (it == table.end()) it = table.find("default");
    return HexColor::colorWithRGB(it->second);
}

}  // namespace

gfx::Color YoxColors::colorForChannelId(const std::optional<std::string>& channelId) {
    return lookUp(tables().main, channelId);
}

gfx::Color YoxColors::progressColorForChannelId(const std::optional<std::string>& channelId) {
    return lookUp(tables().progress, channelId);
}

gfx::Color YoxColors::fullscreenBackgroundColorForChannelId(const std::optional<std::string>& channelId) {
    return lookUp(tables().fullscreen, channelId);
}

}  // namespace radio
