#pragma once

#include <string>

// Writes the bundle's vector animations into the folder as JSON files of
// the animation format: the download button's morphs ("download-stop",
// "stop-trash", "trash-download") and the play/pause indicator's ("pause",
// "pause-reverse"). Answers how many files were written.
int writeAnimations(const std::string& folder);

// The image header's status-bar gradient ("gradient_statusbar"), into the
// image folder; answers how many files were written.
int drawHeaderArtwork(const std::string& folder);
