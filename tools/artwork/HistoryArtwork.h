#pragma once

#include <string>

// Writes the history list's artwork into the folder (the downloads header's
// icon, the download rows' delete mark, the rows' shade behind their texts);
// answers how many files were written.
int drawHistoryArtwork(const std::string& folder);
