// Writes the bundle's index of its font files, which the launch reads
// instead of the files themselves (reading a file's faces, its character
// sets above all, took a good part of the launch). Run by the build after
// it copies the fonts into the bundle:
//   radio-font-index <index> <font file>...
// The files lie in the index's folder; a file changed after the index was
// written is read from itself again.
#include "gfx/FontRegistry.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <index> <font file>...\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> files(argv + 2, argv + argc);
    if (!gfx::FontRegistry::writeIndex(files, argv[1])) {
        std::fprintf(stderr, "%s: the index %s could not be written\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
