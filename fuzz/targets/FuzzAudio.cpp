// Sound files by location, as the audio engine reads them: as linear PCM
// (a ".wav" name) and through the general decoder (any other name).
#include <cstdlib>

#include "audio/WAReadAudioFile.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"

using namespace wick;

// Nothing to make before the first input.
void wkfuzz::Target::setUp() {}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    static const char* const kNames[] = {"sound.wav", "sound.ogg"};
    for (const char* name : kNames) {
        const std::string path = env.root() + env.put(name, data, size);
        ALsizei bytes = 0, rate = 0;
        ALenum format = 0;
        void* pcm = WAReadAudioFile(path, &bytes, &format, &rate);
        std::free(pcm);
    }
}
