#pragma once

#include <string>

// Writes the older season table's download and delete icons and the
// programme page's edge shadow into the folder; answers how many files
// were written.
int drawOlderPagesArtwork(const std::string& folder);
