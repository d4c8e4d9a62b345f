// assetgen: draws, bakes and synthesises every picture, font, table and
// sound of the game into one folder.
//
//   assetgen [--wav-sounds | --web] OUTPUT_DIR
//
// --wav-sounds writes the sounds as WAV files (NAME.wav for each NAME.mp3;
// effects as 16-bit PCM, music as IMA ADPCM), for a decoder without an MP3
// codec. --web writes the web page's small download: the pictures as WebP
// under their PNG names (the icon stays PNG), the sounds as Ogg Vorbis
// (NAME.ogg for each NAME.mp3).
//
// Exits 0 with every file written, or 1 with a line naming what was missing
// (a font, a library, a folder that cannot be written).

#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/assetgen/AssetError.h"
#include "tools/assetgen/AssetGenerator.h"

int main(int argc, char** argv) {
    assetgen::AssetGenerator::Kind kind = assetgen::AssetGenerator::kDesktop;
    if (argc == 3 && std::strcmp(argv[1], "--wav-sounds") == 0) {
        kind = assetgen::AssetGenerator::kWavSounds;
    } else if (argc == 3 && std::strcmp(argv[1], "--web") == 0) {
        kind = assetgen::AssetGenerator::kWeb;
    }
    if (argc != 2 + (kind != assetgen::AssetGenerator::kDesktop ? 1 : 0) || argv[argc - 1][0] == '-') {
        std::fprintf(stderr, "usage: assetgen [--wav-sounds | --web] OUTPUT_DIR\n");
        return 2;
    }
    const char* out = argv[argc - 1];
    try {
        assetgen::AssetGenerator generator(out, kind);
        generator.run();
        std::printf("assetgen: %zu files in %s\n", generator.written().size(), out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
