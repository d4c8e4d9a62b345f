// assetgen: draws, bakes and synthesises every picture, font, table and
// sound of the game into one folder.
//
//   assetgen OUTPUT_DIR
//
// Exits 0 with every file written, or 1 with a line naming what was missing
// (a font, a library, a folder that cannot be written).

#include <cstdio>
#include <exception>

#include "tools/assetgen/AssetError.h"
#include "tools/assetgen/AssetGenerator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen OUTPUT_DIR\n");
        return 2;
    }
    try {
        assetgen::AssetGenerator generator(argv[1]);
        generator.run();
        std::printf("assetgen: %zu files in %s\n", generator.written().size(), argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
