#pragma once

#include <cstdint>

#include "engine/base/WKGeometry.h"

namespace wick {
class WKNode;
}

namespace WickAudio {

// A class that names its type with a 32-bit hash of its run-time type name.
class TypeInfo {
public:
    virtual long getClassTypeInfo() = 0;

protected:
    ~TypeInfo() {}
};

// h = (h * 16777619) XOR toupper(c) over the bytes of the name, from 0, in
// unsigned 32-bit arithmetic.
uint32_t getHashCodeOfTypeName(const char* typeName);

// A filter for a sound or a bus. OpenAL's effects shape sound with shelves
// at fixed corners (highs around 5 kHz, lows around 250 Hz): a low-pass at
// a cutoff keeps (cutoff / 5000)^2 of the highs, a high-pass at a cutoff
// keeps (250 / cutoff)^2 of the lows, each held to 0..1, so a 1 kHz
// low-pass takes about 28 dB off 5 kHz. Without the effects extension a
// filter is said once and the sound plays dry. A cut-off that is not a
// number or is below 0 is refused (said once): the filter in place stays.
struct Filter {
    enum Type { kNone, kLowPass, kHighPass, kBandPass };
    Type type = kNone;
    float lowCutHz = 0.0f;   // high- and band-pass: the lows below it fall
    float highCutHz = 0.0f;  // low- and band-pass: the highs above it fall

    static Filter none() { return Filter(); }
    static Filter lowPass(float cutoffHz);
    static Filter highPass(float cutoffHz);
    static Filter bandPass(float lowHz, float highHz);
};

// How a sound starts. Ranges (a value outside is held to the range, and
// said once for each kind of value): volume 0 to 1 (linear gain), pitch
// 0.5 to 2 (playback rate), pan -1 (left) to 1 (right).
struct PlayOptions {
    const char* bus = "effects";
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    bool loop = false;
};

// A sound that was started: a value to keep and ask. When the sound has
// ended (or never started) every call does nothing and isPlaying() is false,
// so a handle may outlive its sound. A default handle holds nothing.
// Ranges are those of PlayOptions; fade times are seconds, at least 0.
class Sound {
public:
    Sound() = default;
    bool isPlaying() const;
    bool isPaused() const;
    void setVolume(float volume);
    // Decibels, 0 for full volume and below for quieter; -inf is silence.
    void setVolumeDb(float decibels);
    void setPitch(float pitch);
    void setPan(float pan);
    void setLoop(bool loop);
    void stop();
    void pause();
    void resume();
    // From the volume heard now (whatever set it) to `volume` over the
    // seconds; with stopAtEnd the sound ends there (a fade out). A volume
    // set during a fade ends the fade.
    void fadeTo(float volume, float seconds, bool stopAtEnd = false);
    void setFilter(const Filter& filter);
    // Heard from a point in the world (design points) or from a node as it
    // moves; a stereo sound cannot be placed (said once) and stays centred.
    void setPosition(const wick::WKPoint& point);
    void follow(wick::WKNode* node);
    // 0 for a handle that holds nothing.
    unsigned int id() const { return m_id; }
    // The engine's: a handle on the voice of that id.
    explicit Sound(unsigned int id) : m_id(id) {}

private:
    unsigned int m_id = 0;
};

// The one door through which the game makes sound. File names are relative
// to the resource search paths: each is resolved to a full path through the
// file utilities before it is handed on, so preloading and playing the same
// name use the same buffer. Effects are decoded whole and played on a pool
// of OpenAL sources; an effect's id is the name of the source playing it,
// and kWAPlayRefused (0xFEEDBAB) when the file does not load or nothing can
// play. Background music is streamed. Volumes are clamped to 0..1.
// Created on the first sharedEngine and never destroyed; main thread. Code
// that runs after the engine ended itself at exit (an exit handler
// registered before the first sound, a static made before it) may still
// call it: from then on every call does nothing.
class AudioEngine : public TypeInfo {
public:
    static AudioEngine* sharedEngine();

    void preloadBackgroundMusic(const char* pszFilePath);
    void playBackgroundMusic(const char* pszFilePath, bool bLoop = false);
    // The flag has no effect.
    void stopBackgroundMusic(bool bReleaseData);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();
    void setBackgroundMusicVolume(float volume);
    void setEffectsVolume(float volume);

    unsigned int playEffect(const char* pszFilePath, bool bLoop);
    unsigned int playEffect(const char* pszFilePath);
    void stopEffect(unsigned int nSoundId);
    void preloadEffect(const char* pszFilePath);
    void unloadEffect(const char* pszFilePath);
    void stopAllEffects();

    // Out-of-range pan, pitch and gain are held to their ranges (see
    // PlayOptions), said once. A pan places the sound on the unit circle in
    // front of the listener, so its loudness stays even across.
    unsigned int playEffect(const char* pszFilePath, bool bLoop, float pitch, float pan, float gain);

    // --- Sounds as values, buses, the world ---
    // Plays an effect (decoded whole, loaded on first use) on the options'
    // bus; a handle that holds nothing when it cannot play.
    Sound play(const char* pszFilePath, const PlayOptions& options = PlayOptions());
    // The same, heard from a point of the world or from a node as it moves
    // (relative to the listener; see setDistanceModel).
    Sound playAt(const char* pszFilePath, const wick::WKPoint& point, const PlayOptions& options = PlayOptions());
    Sound playFollowing(const char* pszFilePath, wick::WKNode* node, const PlayOptions& options = PlayOptions());
    // Streams music on the music bus (replacing any music playing) and
    // gives it as a handle.
    Sound playMusic(const char* pszFilePath, bool bLoop = true);

    // Buses: "music", "effects" and "interface" exist; addBus makes another
    // (false for an empty name). A bus's volume is a linear gain 0 to 1
    // (0.5 is 6 dB down) or decibels; volumeForLevel turns a player's
    // setting (0 to 1, steps that sound even) into a gain. Unknown names are
    // said once and ignored.
    bool addBus(const char* bus);
    void setBusVolume(const char* bus, float volume);
    void setBusVolumeDb(const char* bus, float decibels);
    float busVolume(const char* bus);
    void setBusMuted(const char* bus, bool muted);
    void setBusPaused(const char* bus, bool paused);
    void setBusFilter(const char* bus, const Filter& filter);
    // Reverb and echo fed by the bus's effects (0 off to 1); made when first
    // asked for, so unused they cost nothing. Dry without EFX (said once).
    void setBusReverb(const char* bus, float send);
    void setBusEcho(const char* bus, float send);
    // Above every bus, linear 0 to 1.
    void setMasterVolume(float volume);
    // A player's setting 0..1 as a gain: 0 is silence, 1 full, and each
    // tenth between is 4 dB (level 0.5 is -20 dB, 0.1 is -36 dB).
    static float volumeForLevel(float level);

    // Where sounds in the world are heard from: by default the centre of the
    // screen (the design size's). Full volume up to the reference distance,
    // then reference / (reference + rolloff x (distance - reference)), the
    // distance held at the maximum; pan is the horizontal offset over half
    // the screen's width, held to -1..1. 0 for a distance takes it from the
    // screen: half its width for the reference, twice for the maximum.
    void setDistanceModel(float referenceDistance, float maximumDistance, float rolloff);

    long getClassTypeInfo() override;

private:
    AudioEngine();
    // Never destroyed (see above): nothing outside may delete it, so the
    // destructor need not be virtual.
    ~AudioEngine() = default;
};

}  // namespace WickAudio
