// Writes the editor-file sample set (armature exports in every form, their
// sprite sheet and broken variants of binary files; GUI files in their forms
// with their images and broken variants under gui/; the resources component
// entries name, under components/) into a folder, made first with any
// missing parents.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/editor-fixtures/ArmatureSample.h"
#include "tools/editor-fixtures/ComponentEntries.h"
#include "tools/editor-fixtures/GuiSample.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The writers make only the sub-folders of the set, so the folder itself
    // comes first; a file in its place is caught here rather than by the
    // first write.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "editor-fixtures: cannot make the folder %s: %s\n", folder.c_str(),
                     error ? error.message().c_str() : "not a folder");
        return 1;
    }
    try {
        editorfixtures::ArmatureSample::writeSet(folder);
        editorfixtures::GuiSample::writeSet(folder + "/gui");
        editorfixtures::ComponentResources::writeFiles(folder + "/components");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "editor-fixtures: %s\n", e.what());
        return 1;
    }
    return 0;
}
