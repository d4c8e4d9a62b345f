// Writes the editor-file sample set (armature exports in every form, their
// sprite sheet and broken binary variants; GUI files in their forms with
// their images and broken variants under gui/; the resources component
// entries name, under components/) into a folder.
#include <cstdio>
#include <exception>
#include <string>

#include "tools/editor-fixtures/ArmatureSample.h"
#include "tools/editor-fixtures/ComponentEntries.h"
#include "tools/editor-fixtures/GuiSample.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        editorfixtures::ArmatureSample::writeSet(argv[1]);
        editorfixtures::GuiSample::writeSet(std::string(argv[1]) + "/gui");
        editorfixtures::ComponentResources::writeFiles(std::string(argv[1]) + "/components");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "editor-fixtures: %s\n", e.what());
        return 1;
    }
    return 0;
}
