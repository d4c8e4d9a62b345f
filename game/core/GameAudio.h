#pragma once

#include <string>

namespace wick {
class WKNode;
}

// The game's one path to the audio facade (WickAudio::AudioEngine). Effects
// are played unlooped by file name on the effects bus (menu sounds on the
// interface bus), heard from the middle or from a point of the screen; the
// background music by file name with its loop flag, on the music bus. A
// test can install a recorder that sees each call and its file name.
//
// Main thread only.
class GameAudio {
public:
    // Told of every call before it is forwarded.
    class Recorder {
    public:
        virtual ~Recorder() {}
        // operation is the name of the GameAudio call ("playEffect", ...);
        // name is the file name, or empty for calls without one.
        virtual void record(const char* operation, const std::string& name) = 0;
    };

    static void preloadEffect(const char* fileName);
    static void unloadEffect(const char* fileName);
    // The id of the sound (0 when it cannot play), for stopEffect.
    static unsigned int playEffect(const char* fileName);
    // Heard from a point of the world (design points; under the run's
    // camera, the camera's world).
    static unsigned int playEffectAt(const char* fileName, float x, float y);
    // Heard from where the node is as it starts: in the camera's world when
    // the node is under the camera, else on the screen (the middle for null).
    static unsigned int playEffectFrom(const char* fileName, wick::WKNode* node);
    // A menu's sound, on the interface bus.
    static unsigned int playInterfaceEffect(const char* fileName);
    static void stopEffect(unsigned int soundId);
    static void stopAllEffects();

    static void preloadBackgroundMusic(const char* fileName);
    static void playBackgroundMusic(const char* fileName, bool loop);
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static void stopBackgroundMusic();
    static bool isBackgroundMusicPlaying();

    static void setBackgroundMusicVolume(float volume);
    static void setEffectsVolume(float volume);
    // The player's settings, 0..1 each, as even steps (volumeForLevel).
    static void setBusLevels(float music, float effects, float interface);
    // The music heard through a low-pass (paused, game over) or clear.
    static void setMusicMuffled(bool muffled);

    // Not owned; null removes it.
    static void setRecorder(Recorder* recorder);
};
