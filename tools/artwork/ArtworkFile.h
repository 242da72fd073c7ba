#pragma once

#include "gfx/ImageContext.h"

#include <string>

// Writes what the context drew as "<file>@2x.png" in the folder; says on
// standard error when it cannot.
bool writeArtwork(const gfx::ImageContext& context, const std::string& folder, const std::string& file);
