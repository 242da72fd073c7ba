#pragma once

#include <string>

// Writes the bundle's vector animations into the folder as JSON files of
// the animation format: the download button's morphs ("download-stop",
// "stop-trash", "trash-download"), the play/pause indicator's ("pause",
// "pause-reverse") and the episode row arrow's ("expand-down",
// "expand-up"). Answers how many files were written.
int writeAnimations(const std::string& folder);

// The image header's status-bar gradient ("gradient_statusbar"), into the
// image folder; answers how many files were written.
int drawHeaderArtwork(const std::string& folder);
