#pragma once

#include <string>

// Writes the episode rows' pictures into the folder: the striped tile that
// stands in for an episode image until it has loaded ("stripes_repeatable")
// and the small download arrow of the "Offline" badge
// ("icon_download_small") and the page's back arrow
// ("icon_back_white_no_shadow"); answers how many files were written.
int drawSeriesArtwork(const std::string& folder);
