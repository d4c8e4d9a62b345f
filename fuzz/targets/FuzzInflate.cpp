// Compressed data: zlib/gzip inflate, gzip files and CCZ containers, in
// memory and by file name. The ceiling is lowered so that a legitimate
// expansion stays quick; exceeding it is a plain failure.
#include <cstdlib>

#include "engine/files/ZipFileUtils.h"
#include "engine/support/ZipUtils.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

// Nothing to make before the first input.
void wkfuzz::Target::setUp() {}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    ZipUtils::setInflateCeiling(8u * 1024u * 1024u);
    const unsigned int length = static_cast<unsigned int>(size);
    unsigned char* out = nullptr;
    ZipUtils::inflateMemory(data, length, &out);
    delete[] out;
    out = nullptr;
    ZipUtils::inflateMemoryWithHint(data, length, &out, static_cast<int>(size * 3));
    delete[] out;
    out = nullptr;
    ZipUtils::inflateGZipData(data, length, &out);
    std::free(out);
    out = nullptr;
    ZipUtils::inflateCCZData(data, size, &out);
    std::free(out);

    const std::string gz = env.root() + env.put("data.gz", data, size);
    out = nullptr;
    ZipFileUtils::inflateGZipFile(gz.c_str(), &out);
    std::free(out);
    const std::string ccz = env.put("data.ccz", data, size);
    out = nullptr;
    ZipFileUtils::inflateCCZFile(ccz.c_str(), &out);
    std::free(out);
    env.drain();
}
