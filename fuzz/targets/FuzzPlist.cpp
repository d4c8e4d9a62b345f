// Property lists: a document in memory, and the file forms a game uses (a
// dictionary or an array by name), with a write-back round trip: a
// dictionary that was read, written and read again gives the same text.
#include <cstdlib>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKPropertyList.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

// Nothing to make before the first input.
void wkfuzz::Target::setUp() {}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    WKObject* top = WKPropertyList::newObjectWithData(reinterpret_cast<const char*>(data), size);
    if (top) {
        top->release();
    }

    const std::string name = env.put("fuzz.plist", data, size);
    WKFileUtils* files = WKFileUtils::sharedFileUtils();
    WKDictionary* dict = files->newDictionaryWithContentsOfFile(name.c_str());
    if (dict) {
        const std::string text = WKPropertyList::xmlForDictionary(dict);
        const std::string out = env.dataDir() + "written.plist";
        if (files->writeToFile(dict, out)) {
            WKDictionary* again = files->newDictionaryWithContentsOfFile(out.c_str());
            if (!again || WKPropertyList::xmlForDictionary(again) != text) {
                std::fprintf(stderr, "dictionary changed on its way through a file\n");
                std::abort();
            }
            again->release();
        }
        dict->release();
    }
    WKArray* array = files->newArrayWithContentsOfFile(name.c_str());
    if (array) {
        array->release();
    }
    WKDictionary* viaName = WKDictionary::createWithContentsOfFile(name.c_str());
    (void)viaName;
    env.drain();
}
