// Particle files: the system a game makes from the file (texture by name,
// "fire.png", or embedded in the file), then a few update steps.
#include "engine/particles/WKParticleSystemQuad.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzImages.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

void wkfuzz::Target::setUp() {
    wkfuzz::Env::get().startGL();
    wkfuzz::putSheetImages(wkfuzz::Env::get());
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    if (!env.gl()) {
        return;
    }
    const std::string name = env.put("fx.plist", data, size);
    WKParticleSystemQuad* system = WKParticleSystemQuad::create(name.c_str());
    if (system) {
        for (int i = 0; i < 6; ++i) {
            system->update(i == 0 ? 0.0f : 0.25f);
        }
        system->stopSystem();
        system->update(0.5f);
        system->resetSystem();
        system->update(1.0f / 60);
        system->cleanup();
    }
    env.drain();
}
