#pragma once

#include <string>

// The game's one path to the audio facade (WickAudio::AudioEngine). Every
// call is forwarded unchanged: effects are played unlooped by file name, the
// background music by file name with its loop flag. Nothing is added, except
// that a test can install a recorder that sees each call and its file name.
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
    // The facade's effect id.
    static unsigned int playEffect(const char* fileName);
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

    // Not owned; null removes it.
    static void setRecorder(Recorder* recorder);
};
