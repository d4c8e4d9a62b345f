/*
 * Replaces a file's whole contents in one call, in binary mode so that the bytes go out unchanged.
 */
#include "tools/assetgen/TextFile.h"

#include <cstdio>
#include <memory>

#include "tools/assetgen/AssetError.h"

namespace assetgen {

void TextFile::write(const std::string& contents, const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    // The flush makes a failed buffered write show here, before the deleter closes the file.
    if (!file || std::fwrite(contents.data(), 1, contents.size(), file.get()) != contents.size() ||
        std::fflush(file.get()) != 0) {
        throw AssetError("cannot write " + path);
    }
}

}  // namespace assetgen
