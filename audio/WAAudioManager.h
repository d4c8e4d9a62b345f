#pragma once

#include <string>

#include "audio/WAAudioInterruptProtocol.h"
#include "audio/WALongAudioSourceDelegate.h"
#include "engine/base/WKObject.h"
#include "audio/host/HostAudioSession.h"

namespace wick {

class WALongAudioSource;
class WASoundEngine;

// Called on the listener when the background music ends.
typedef void (WKObject::*SEL_WAMusicCompletion)();

// The process-wide owner of the audio machinery: the effects engine and two
// long-sound channels (channel 0 is the background music). A mode chosen
// before creation picks the audio-session category and whether background
// music may play:
//   0  ambient, no music          1  solo ambient, music
//   2  (and any other value) ambient and no music while another
//      application plays audio, else solo ambient with music
//   3  playback, music            4  play and record, music
// It passes mute and enable down to the engine and the channels, can follow
// the application leaving and regaining the foreground, and restores the
// session and the OpenAL context after an interruption of the session.
//
// sharedManager, initAsynchronously and the class state are guarded by a
// class lock, so the manager may be created on a background thread; every
// other operation is for the main thread.
class WAAudioManager : public WKObject,
                       public WAAudioInterruptProtocol,
                       public WALongAudioSourceDelegate,
                       public HostAudioSessionDelegate {
public:
    enum {
        kStateUninitialised = 0,
        kStateInitialising = 1,
        kStateInitialised = 2,
    };
    enum {
        kResignBehaviorDoNothing = 0,
        kResignBehaviorStopThenResume = 1,
        kResignBehaviorStop = 2,
    };

    // Creates the manager on the first call (mode 2 unless configured) and
    // posts kWAN_AudioManagerInitialised.
    static WAAudioManager* sharedManager();
    // The manager when one exists, without creating it.
    static WAAudioManager* existingManager();
    static int sharedManagerState();
    // The mode of the manager to come; no effect on one that exists.
    static void configure(int mode);
    // From state 0 only: creates the manager on a background queue.
    static void initAsynchronously(int mode);
    // Releases the shared manager; the state stays as it was.
    static void end();

    WAAudioManager();
    ~WAAudioManager() override;
    bool init(int mode);

    void setMode(int mode);
    bool isOtherAudioPlaying();
    bool isDeviceMuted();
    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(const std::string& category);

    // Channel 0 or 1; null for any other number.
    WALongAudioSource* audioSourceForChannel(int channel);
    WALongAudioSource* audioSourceLoad(const std::string& filePath, int channel);

    void preloadBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void rewindBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();
    // The listener is not retained.
    void setBackgroundMusicCompletionListener(WKObject* listener, SEL_WAMusicCompletion selector);
    void cdAudioSourceDidFinishPlaying(WALongAudioSource* audioSource) override;

    bool mute() override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    // With autoHandle, observes "UIApplicationWillResignActiveNotification",
    // "UIApplicationDidBecomeActiveNotification" and
    // "UIApplicationWillTerminateNotification" (once).
    void setResignBehavior(int resignBehavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    // Audio-session delegate calls.
    void beginInterruption() override;
    void endInterruption() override;
    void audioSessionInterrupted();
    void audioSessionResumed();
    void badAlContextHandler();

    WASoundEngine* soundEngine() const { return _soundEngine; }
    WALongAudioSource* backgroundMusic() const { return _backgroundMusic; }
    bool willPlayBackgroundMusic() const { return _willPlayBackgroundMusic; }
    int mode() const { return _mode; }
    const std::string& audioSessionCategory() const { return _audioSessionCategory; }
    bool audioSessionActive() const { return _audioSessionActive; }
    bool interrupted() const { return _interrupted; }
    bool resigned() const { return _resigned; }
    int resignBehavior() const { return _resignBehavior; }
    bool isObservingAppEvents() const { return _isObservingAppEvents; }

private:
    WASoundEngine* _soundEngine;
    WALongAudioSource* _backgroundMusic;
    WALongAudioSource* _audioSourceChannels[2];
    std::string _audioSessionCategory;
    int _mode;
    SEL_WAMusicCompletion _backgroundMusicCompletionSelector;
    WKObject* _backgroundMusicCompletionListener;
    bool _willPlayBackgroundMusic;
    bool _mute;
    bool _resigned;
    bool _interrupted;
    bool _audioSessionActive;
    bool enabled_;
    bool _isObservingAppEvents;
    int _resignBehavior;
};

}  // namespace wick
