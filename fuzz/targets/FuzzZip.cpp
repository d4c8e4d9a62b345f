// Zip archives: the entries a game asks for by name.
#include <cstring>

#include "engine/files/WKFileUtils.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

// Nothing to make before the first input.
void wkfuzz::Target::setUp() {}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    const std::string name = env.put("pack.zip", data, size);
    const std::string path = env.root() + name;
    static const char* const kEntries[] = {"a.txt", "dir/b.bin", "empty", "missing"};
    for (const char* entry : kEntries) {
        unsigned long length = 0;
        unsigned char* bytes = WKFileUtils::sharedFileUtils()->getFileDataFromZip(path.c_str(), entry, &length);
        if (bytes && length > 0) {
            volatile unsigned char last = bytes[length - 1];
            (void)last;
        }
        delete[] bytes;
    }
    env.drain();
}
