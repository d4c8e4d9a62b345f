// The user-defaults file and its legacy XML: the first byte says which of
// the two the rest is (or both), then the shared object reads, answers,
// changes and writes them, and the file form must survive its own writing.
// Every key of a legacy file is read, as a game moving its old values over
// would: a file of many keys must not cost its size once per key.
#include <tinyxml2.h>

#include <cstdlib>
#include <string>
#include <vector>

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
    std::vector<std::string> keys = {"best", "sound", "name", "coins", ""};
    if (pick & 2 || !(pick & 1)) {
        tinyxml2::XMLDocument legacyDocument;
        legacyDocument.Parse(reinterpret_cast<const char*>(in.data()), in.size());
        const tinyxml2::XMLElement* root = legacyDocument.Error() ? nullptr : legacyDocument.RootElement();
        for (const tinyxml2::XMLElement* e = root ? root->FirstChildElement() : nullptr; e;
             e = e->NextSiblingElement()) {
            keys.emplace_back(e->Name());
        }
    }
    for (const std::string& key : keys) {
        defaults->getBoolForKey(key.c_str());
        defaults->getIntegerForKey(key.c_str(), 7);
        defaults->getStringForKey(key.c_str());
    }
    defaults->setIntegerForKey("coins", 12);
    defaults->setStringForKey("name", "wick");
    defaults->flush();
    WKUserDefault::purgeSharedUserDefault();
    env.drain();
}
