#pragma once

#include <AL/al.h>

#include "audio/WAAudioInterruptProtocol.h"
#include "audio/WAAudioTransportProtocol.h"
#include "engine/base/WKObject.h"

namespace wick {

class WASoundEngine;

// One OpenAL source of a sound engine held by its owner: while the object
// lives, the engine's source groups never pick that source for a play. The
// owner drives it directly (pitch, pan, gain, looping, transport). Every
// OpenAL call's error is kept in lastError; transport calls answer false on
// an error. Made by WASoundEngine::soundSourceForSound.
class WASoundSource : public WKObject, public WAAudioInterruptProtocol, public WAAudioTransportProtocol {
public:
    WASoundSource();
    ~WASoundSource() override;
    bool init(ALuint theSourceId, int index, WASoundEngine* engine);

    float pitch();
    void setPitch(float pitchValue);
    // While muted, reads and writes the gain to restore.
    float gain();
    void setGain(float gainValue);
    float pan();
    void setPan(float panValue);
    bool looping();
    void setLooping(bool loopingValue);
    bool isPlaying();

    bool play() override;
    bool stop() override;
    bool pause() override;
    bool rewind() override;

    int soundId() const { return _soundId; }
    // Attaches that sound's buffer (stopping the source first); false when
    // OpenAL refuses or the id lies outside the engine's buffer table.
    bool setSoundId(int soundId);
    float durationInSeconds();

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    ALenum lastError() const { return _lastError; }
    ALuint sourceId() const { return _sourceId; }
    ALuint sourceIndex() const { return _sourceIndex; }
    WASoundEngine* engine() const { return _engine; }

protected:
    friend class WASoundEngine;

    ALenum _lastError;
    ALuint _sourceId;
    ALuint _sourceIndex;
    WASoundEngine* _engine;
    int _soundId;
    float _preMuteGain;
    bool enabled_;
    bool mute_;
};

}  // namespace wick
