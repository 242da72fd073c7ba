#pragma once

#include <string>

// Writes the radio guide's small artwork into the folder (the rows'
// accessory marks, clock and hatching, the top bar's calendar); answers how
// many files were written.
int drawGuideArtwork(const std::string& folder);
