#pragma once

#include <string>

// Writes the Discover tiles' picture into the folder: the arrow at the end
// of an episode tile's series bar ("icon_black_arrow_right_"), 8 by 13
// points; answers how many files were written.
int drawDiscoverArtwork(const std::string& folder);
