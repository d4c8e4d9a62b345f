// The mixer's values: each input a run of calls on sounds and buses (play
// on a bus, placed at a point or following a node, volume, decibels,
// pitch, pan, fades, filters and their cut-offs, bus volume, mute, pause,
// filter, reverb and echo, the master volume, the distance model) and on
// the camera sound is heard from, with any values, the mix rendered on
// OpenAL's loopback device between them. Whatever they are, nothing ends
// the program or hangs, and every sound OpenAL is given has a finite gain
// and place.
#include <AL/al.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/WASoundEngine.h"
#include "audio/WickAudioEngine.h"
#include "audio/host/HostAudioDevice.h"
#include "audio/host/HostAudioPlayer.h"
#include "engine/nodes/WKCamera2D.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/FuzzValues.h"

using namespace wick;
using WickAudio::Filter;

namespace {

// Shared by runEmptyScene in setUp and drawFrame in frameAndRender, so the scene must be started
// and stepped on this one clock.
ManualClock s_clock;
// Stays null when setUp gives up, for want of a loopback device or of a scene, and run then
// returns at once.
WKScene* s_scene = nullptr;
// setUp adds "wet"; nothing here adds "nowhere", so the bus calls are also made with a name that
// was not set up. The reset at the end of run walks this same list, so a bus added here is reset
// too.
const char* const kBuses[] = {"effects", "music", "interface", "wet", "nowhere"};

// A short mono tone as a 16-bit WAV file.
std::vector<uint8_t> toneFile(int rate, int frames) {
    std::vector<uint8_t> out;
    // RIFF numbers are stored low byte first, whatever the host's order: 22050 (0x5622) goes out
    // as 22 56 00 00.
    const auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto u16 = [&out](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const uint32_t bytes = static_cast<uint32_t>(frames) * 2;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then the samples. 2205 frames are 4410 bytes of samples, so 4446 is
    // written.
    u32(36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // Format chunk of 16 bytes: PCM (1), one channel, the rate, bytes a second, bytes a frame,
    // bits a sample. The rate times 2 and the 2 after it follow from mono 16-bit and must change
    // with them.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(bytes);
    for (int i = 0; i < frames; ++i) {
        // Goes through int16_t because converting a negative double straight to an unsigned type
        // is undefined. 0.13 radians a frame is about 456 Hz at 22050, and a peak of 8000 stays
        // well inside 16 bits.
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.13))));
    }
    return out;
}

void frameAndRender() {
    // The frame comes before the mix, so what it updates is in place when the same sixtieth of a
    // second of sound is rendered.
    wkfuzz::drawFrame(&s_clock, 1.0 / 60);
    // Room for two samples a frame. The division comes first, as in the render call, so the block
    // is exactly twice the frames asked for: a rate of 44100 would give 735 frames and 1470
    // samples.
    static std::vector<int16_t> block(static_cast<size_t>(HostAudioDevice::kLoopbackRate / 60 * 2));
    HostAudioPlayer::serviceAll();
    HostAudioDevice::render(block.data(), HostAudioDevice::kLoopbackRate / 60);
}

// Every source OpenAL plays has a finite gain and place.
void check() {
    WASoundEngine* engine = wick::AudioEngine::soundEngine();
    for (int i = 0; engine && i < engine->sourceTotal(); ++i) {
        const ALuint source = engine->sourceIdAtIndex(i);
        ALfloat gain = 0, place[3] = {0, 0, 0};
        // A failed query leaves its output untouched, so the zeros set above keep it from being
        // taken for a breach. The alGetError below then clears the error, which would otherwise
        // show up in a later, unrelated check.
        alGetSourcef(source, AL_GAIN, &gain);
        alGetSourcefv(source, AL_POSITION, place);
        alGetError();
        if (!std::isfinite(gain) || !std::isfinite(place[0]) || !std::isfinite(place[1]) ||
            !std::isfinite(place[2])) {
            std::fprintf(stderr, "wickfuzz: a source has a gain or a place that is not finite\n");
            std::abort();
        }
    }
}

}  // namespace

void wkfuzz::Target::setUp() {
    wkfuzz::Env& env = wkfuzz::Env::get();
    if (!HostAudioDevice::loopbackAvailable()) {
        return;
    }
    // A tenth of a second for effects, and a full second for music below. Both are written once
    // and played by name by every input.
    const std::vector<uint8_t> tone = toneFile(22050, 2205);
    env.put("tone.wav", tone.data(), tone.size());
    const std::vector<uint8_t> music = toneFile(22050, 22050);
    env.put("music.wav", music.data(), music.size());
    // Chosen before the engine is first asked for below, so that the sound goes to the loopback
    // device.
    HostAudioDevice::useLoopback(true);
    s_scene = wkfuzz::runEmptyScene(&s_clock);
    if (!s_scene) {
        return;
    }
    wick::AudioEngine::sharedEngine();
    WickAudio::AudioEngine::sharedEngine()->addBus("wet");
    frameAndRender();
}

void wkfuzz::Target::run(const uint8_t* data, size_t size) {
    if (!s_scene || !wkfuzz::Env::get().gl()) {
        return;
    }
    WickAudio::AudioEngine* audio = WickAudio::AudioEngine::sharedEngine();
    WKCamera2D* camera = WKCamera2D::create();
    s_scene->addChild(camera);
    WKNode* node = WKNode::create();
    // As the camera's child, the followed node is also carried along when case 22 moves the
    // camera.
    camera->addChild(node);
    WickAudio::Sound sounds[4];
    wkfuzz::Values in(data, size);
    int frames = 0;
    while (in.more()) {
        const uint8_t op = in.op();
        // One byte carries the whole choice: op % 24 the call, bits 5-6 the sound, bits 5-7 the
        // bus, bit 7 a flag in some calls. 168 (0xA8) is call 0, a play into sounds[1] on kBuses[5
        // % 5], "effects", looped.
        WickAudio::Sound& sound = sounds[(op >> 5) & 3];
        const char* bus = kBuses[(op >> 5) % 5];
        switch (op % 24) {
            case 0: {
                WickAudio::PlayOptions options;
                options.bus = bus;
                options.volume = in.number();
                options.pitch = in.number();
                options.pan = in.number();
                options.loop = (op & 0x80) != 0;
                sound = audio->play("tone.wav", options);
                break;
            }
            case 1: {
                // Read into a local first, here and in the calls below, because C++ leaves the
                // order of evaluating arguments open: two reads in one call could swap x and y
                // between compilers and an input would not replay the same.
                const float x = in.number();
                sound = audio->playAt("tone.wav", WKPoint(x, in.number()));
                break;
            }
            case 2: {
                const float x = in.number();
                node->setPosition(WKPoint(x, in.number()));
                sound = audio->playFollowing("tone.wav", node);
                break;
            }
            case 3: sound = audio->playMusic("music.wav", (op & 0x80) != 0); break;
            case 4: sound.setVolume(in.number()); break;
            case 5: sound.setVolumeDb(in.number()); break;
            case 6: sound.setPitch(in.number()); break;
            case 7: sound.setPan(in.number()); break;
            case 8: {
                const float to = in.number();
                sound.fadeTo(to, in.number(), (op & 0x80) != 0);
                break;
            }
            case 9: {
                const float low = in.number();
                const float high = in.number();
                const Filter filters[] = {Filter::none(), Filter::lowPass(high), Filter::highPass(low),
                                          Filter::bandPass(low, high)};
                if (op & 0x80) {
                    audio->setBusFilter(bus, filters[op & 3]);
                } else {
                    sound.setFilter(filters[op & 3]);
                }
                break;
            }
            case 10: audio->setBusVolume(bus, in.number()); break;
            case 11: audio->setBusVolumeDb(bus, in.number()); break;
            case 12: audio->setBusMuted(bus, (op & 0x80) != 0); break;
            case 13: audio->setBusPaused(bus, (op & 0x80) != 0); break;
            case 14: audio->setBusReverb(bus, in.number()); break;
            case 15: audio->setBusEcho(bus, in.number()); break;
            case 16: audio->setMasterVolume(in.number()); break;
            case 17: {
                const float reference = in.number();
                const float maximum = in.number();
                audio->setDistanceModel(reference, maximum, in.number());
                break;
            }
            case 18: {
                const float x = in.number();
                sound.setPosition(WKPoint(x, in.number()));
                break;
            }
            case 19: sound.follow(op & 0x80 ? nullptr : node); break;
            case 20: op & 0x80 ? sound.pause() : sound.resume(); break;
            case 21: sound.stop(); break;
            case 22: {
                const float x = in.number();
                camera->setPosition(WKPoint(x, in.number()));
                camera->setZoom(in.number());
                break;
            }
            default:
                // Rendering is the slow step, so an input gets at most 30 frames here; further
                // frame ops do nothing.
                if (frames++ < 30) {
                    frameAndRender();
                }
                break;
        }
        // Checked after each call and not only after frames, so a breach is caught at the call
        // that caused it.
        check();
    }
    // Values set after the last frame op still get drawn and mixed once before the final check.
    frameAndRender();
    check();
    // Stopped through the engine, since a slot played into twice no longer names its first sound,
    // and before the camera goes, since a sound may still follow its child node.
    audio->stopAllEffects();
    audio->stopBackgroundMusic();
    // The next input starts from the mixer's own settings.
    for (const char* name : kBuses) {
        // The engine is shared by all inputs in the process; a bus left muted or paused would make
        // a finding depend on the inputs run before it.
        audio->setBusPaused(name, false);
        audio->setBusMuted(name, false);
        audio->setBusVolume(name, 1.0f);
        audio->setBusFilter(name, Filter::none());
        audio->setBusReverb(name, 0.0f);
        audio->setBusEcho(name, 0.0f);
    }
    audio->setMasterVolume(1.0f);
    audio->setDistanceModel(0.0f, 0.0f, 1.0f);
    s_scene->removeChild(camera);
    wkfuzz::Env::get().drain();
}
