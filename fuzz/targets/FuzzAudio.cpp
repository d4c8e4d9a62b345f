// Sound files by location, as the audio engine reads them: as linear PCM
// (a ".wav" name) and through the general decoder (any other name), and as
// music streams them (every format, IMA ADPCM WAV included): in pieces to
// its end, then again from a seek.
#include <cstdlib>
#include <memory>
#include <vector>

#include "audio/WAReadAudioFile.h"
#include "audio/host/HostAudioFile.h"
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
    const std::string path = env.root() + env.put("music.wav", data, size);
    std::unique_ptr<HostAudioFile> file(HostAudioFile::open(path, nullptr));
    if (!file || file->channels() <= 0 || file->channels() > 8) {
        return;
    }
    // As the music player feeds its buffers; a claimed length is no bound,
    // so the frames read are (what the input decodes to, at most).
    const int64_t kPiece = 1024;
    const int64_t kMostFrames = int64_t(1) << 21;
    std::vector<int16_t> piece(static_cast<size_t>(kPiece * file->channels()));
    int64_t read = 0;
    for (int64_t got = 1; got > 0 && read < kMostFrames; read += got) {
        got = file->readFrames16(piece.data(), kPiece);
    }
    if (file->seekToFrame(file->frames() / 2)) {
        file->readFrames16(piece.data(), kPiece);
    }
}
