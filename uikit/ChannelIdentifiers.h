#pragma once

#include <array>

namespace radio::ChannelIdentifiers {

// The channel ids the per-edition tables of the UI kit (colours, logos,
// picture effects) are keyed by, as the channel list delivers them.

// The first edition: the main channel and its fifteen district variants.
inline constexpr const char* kYoxMain = "yox1";
inline constexpr std::array<const char*, 15> kYoxDistricts = {
    "yox1_ostlandet", "yox1_vestland", "yox1_trondelag", "yox1_nordland", "yox1_agder",
    "yox1_innlandet", "yox1_more",     "yox1_rogaland",  "yox1_troms",    "yox1_finnmark",
    "yox1_buskerud",  "yox1_telemark", "yox1_vestfold",  "yox1_ostfold",  "yox1_sogn",
};

// The second edition: its fourth channel has ten district variants.
inline constexpr const char* kKaloDistrictParent = "kalo4";
inline constexpr std::array<const char*, 10> kKaloDistricts = {
    "kalo_fyn",      "kalo_kbh",     "kalo_nordjylland", "kalo_syd",       "kalo_bornholm",
    "kalo_esbjerg",  "kalo_midtvest", "kalo_sjaelland",  "kalo_trekanten", "kalo_oestjylland",
};

}  // namespace radio::ChannelIdentifiers
