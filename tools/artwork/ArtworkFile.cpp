/*
 * Turns the context's picture into PNG bytes and hands them to an atomic write; the result tells
 * callers whether to count the file.
 */
#include "ArtworkFile.h"

#include "base/FileSystem.h"

#include <cstdio>

bool writeArtwork(const gfx::ImageContext& context, const std::string& folder, const std::string& file) {
    const std::string path = base::FileSystem::join(folder, file + "@2x.png");
    const base::Data png = context.image()->pngData();
    if (!base::FileSystem::writeFileAtomically(path, std::string(png.begin(), png.end()))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
