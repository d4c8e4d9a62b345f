// The user-defaults file and its legacy XML: the first byte says which of
// the two the rest is (or both), then the shared object reads, answers,
// changes and writes them, and the file form must survive its own writing.
#include <cstdlib>

#include "engine/files/WKUserDefault.h"
#include "engine/files/WKUserDefaultFile.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

// Nothing to make before the first input.
void wkfuzz::Target::setUp() {}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    wkfuzz::Input in(data, size);
    const uint8_t pick = in.byte();

    WKUserDefaultFile::Values values;
    if (WKUserDefaultFile::parse(reinterpret_cast<const char*>(in.data()), in.size(), &values) !=
        WKUserDefaultFile::kMissing) {
        const std::string text = WKUserDefaultFile::serialize(values);
        WKUserDefaultFile::Values again;
        if (WKUserDefaultFile::parse(text.data(), text.size(), &again) != WKUserDefaultFile::kWhole ||
            again != values) {
            std::fprintf(stderr, "user defaults changed on their way through their own text\n");
            std::abort();
        }
    }

    const std::string store = env.dataDir() + WKUserDefault::kStoreFileName;
    const std::string legacy = env.cacheDir() + WKUserDefault::kLegacyFileName;
    std::remove(store.c_str());
    std::remove((store + ".corrupt").c_str());
    std::remove(legacy.c_str());
    if (pick & 1) {
        wkfuzz::Env::write(store, in.data(), in.size());
    }
    if (pick & 2 || !(pick & 1)) {
        wkfuzz::Env::write(legacy, in.data(), in.size());
    }
    WKUserDefault::purgeSharedUserDefault();
    WKUserDefault* defaults = WKUserDefault::sharedUserDefault();
    static const char* const kKeys[] = {"best", "sound", "name", "coins", ""};
    for (const char* key : kKeys) {
        defaults->getBoolForKey(key);
        defaults->getIntegerForKey(key, 7);
        defaults->getStringForKey(key);
    }
    defaults->setIntegerForKey("coins", 12);
    defaults->setStringForKey("name", "wick");
    defaults->flush();
    WKUserDefault::purgeSharedUserDefault();
    env.drain();
}
