#pragma once

#include <string>

// Writes the programme screens' artwork into the folder: the all-programmes
// list's backdrop tile, the category title's toggle chevron, the category
// picker's rule and the programme details page's backdrop. Answers how many
// files were written.
int drawProgramsArtwork(const std::string& folder);
