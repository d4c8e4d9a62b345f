#pragma once

#include <cstdint>
#include <string>

#include "audio/WAAudioInterruptProtocol.h"
#include "audio/WALongAudioSourceDelegate.h"
#include "audio/host/HostAudioPlayer.h"
#include "engine/base/WKObject.h"

namespace wick {

// Plays one long sound file (background music) streamed by the platform
// player rather than decoded into an OpenAL buffer. Volume and loop count
// given before a file is loaded take effect when it is; mute and enable
// switches act on the player; a delegate hears when playback ends and when
// another file was loaded. A file that cannot be opened leaves the source
// loaded but silent: every player operation then does nothing.
// Main thread only.
class WALongAudioSource : public WKObject, public WAAudioInterruptProtocol, public HostAudioPlayerDelegate {
public:
    WALongAudioSource();
    ~WALongAudioSource() override;
    bool init();

    // The same path as the loaded one rewinds the player (paused at 0);
    // another path replaces it.
    void load(const std::string& filePath);
    // Only when enabled.
    void play();
    // Halts, keeping the position.
    void stop();
    void pause();
    // Back to the start, playing or not.
    void rewind();
    // Plays on from the current position (no enabled test).
    void resume();
    bool isPlaying();

    float volume() const { return volume_; }
    void setVolume(float newVolume);
    // Repeats after the first play: 0 once, -1 without end.
    int64_t numberOfLoops() const { return numberOfLoops_; }
    void setNumberOfLoops(int64_t loops);

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    HostAudioPlayer* audioSourcePlayer() const { return _audioSourcePlayer; }
    const std::string& audioSourceFilePath() const { return _audioSourceFilePath; }
    bool paused() const { return paused_; }
    // 0 nothing loaded, 1 loaded.
    int state() const { return state_; }

    WALongAudioSourceDelegate* delegate() const { return delegate_; }
    void setDelegate(WALongAudioSourceDelegate* newDelegate) { delegate_ = newDelegate; }
    bool backgroundMusic() const { return backgroundMusic_; }
    void setBackgroundMusic(bool isBackgroundMusic) { backgroundMusic_ = isBackgroundMusic; }
    // Set by the audio manager when it stopped a playing source because the
    // application left the foreground.
    bool systemPaused() const { return systemPaused_; }
    void setSystemPaused(bool value) { systemPaused_ = value; }

    // The player's notifications.
    void audioPlayerDidFinishPlaying(HostAudioPlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(HostAudioPlayer* player) override;
    void audioPlayerEndInterruption(HostAudioPlayer* player) override;

private:
    HostAudioPlayer* _audioSourcePlayer;
    std::string _audioSourceFilePath;
    int64_t numberOfLoops_;
    float volume_;
    WALongAudioSourceDelegate* delegate_;
    bool mute_;
    bool enabled_;
    bool backgroundMusic_;
    bool paused_;
    bool systemPaused_;
    int state_;
};

}  // namespace wick
