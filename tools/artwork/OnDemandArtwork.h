#pragma once

#include <string>

// Writes the on-demand player's chapter marker into the folder; answers how
// many files were written.
int drawOnDemandArtwork(const std::string& folder);
