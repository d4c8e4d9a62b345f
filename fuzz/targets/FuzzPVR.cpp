// PVR textures by name, as plain files, CCZ containers or gzip data: the
// container is told by the file name, which is picked from the first bytes
// the way a game's file would be named.
#include <cstring>

#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

void wkfuzz::Target::setUp() {
    wkfuzz::Env::get().startGL();
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    if (!env.gl()) {
        return;
    }
    const char* name = "tex.pvr";
    if (size >= 4 && std::memcmp(data, "CCZ", 3) == 0) {
        name = "tex.pvr.ccz";
    } else if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
        name = "tex.pvr.gz";
    }
    env.put(name, data, size);
    WKTexture2D* texture = new WKTexture2D();
    texture->initWithPVRFile(name);
    texture->release();
    WKTextureCache::sharedTextureCache()->addImage(name);
    env.drain();
}
