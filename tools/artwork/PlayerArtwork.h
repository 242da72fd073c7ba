#pragma once

#include <string>

// Writes the players' marker dots and backdrop gradient into the folder;
// answers how many files were written.
int drawPlayerArtwork(const std::string& folder);
