// Sound files by location, as the audio engine reads them: as linear PCM
// (a ".wav" name) and through the general decoder (any other name).
#include <cstdlib>

#include "audio/WAReadAudioFile.h"
#include "fuzz/FuzzEnv.h"

using namespace wick;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wkfuzz::Env& env = wkfuzz::Env::get();
    static const char* const kNames[] = {"sound.wav", "sound.ogg"};
    for (const char* name : kNames) {
        const std::string path = env.root() + env.put(name, data, size);
        ALsizei bytes = 0, rate = 0;
        ALenum format = 0;
        void* pcm = WAReadAudioFile(path, &bytes, &format, &rate);
        std::free(pcm);
    }
    return 0;
}
