/*
 * Drives one OpenAL source by name for whoever holds the object. Property and transport calls go
 * to OpenAL and leave its error code in _lastError. init ties the object to a source slot of an
 * engine, and the destructor gives that slot back. Muting is a gain of 0 on the source plus a
 * remembered gain, which gain() and setGain() work on until unmuting.
 */
#include "audio/WASoundSource.h"

#include "audio/WADefinitions.h"
#include "audio/WASoundEngine.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"

namespace wick {

WASoundSource::WASoundSource()
    : _lastError(AL_NO_ERROR),
      _sourceId(0),
      _sourceIndex(0),
      _engine(nullptr),
      _soundId(-1),
      _preMuteGain(1.0f),
      enabled_(true),
      mute_(false) {}

WASoundSource::~WASoundSource() {
    // Without an engine there is no slot to unlock and no list to leave.
    if (_engine) {
        _engine->_lockSource(static_cast<int>(_sourceIndex), false);
        _engine->_forgetSoundSource(this);
    }
}

bool WASoundSource::init(ALuint theSourceId, int index, WASoundEngine* engine) {
    _sourceId = theSourceId;
    _sourceIndex = static_cast<ALuint>(index);
    _engine = engine;
    enabled_ = true;
    mute_ = false;
    // mute_ must already be false here, or gain() would answer with the old remembered value
    // instead of asking OpenAL.
    _preMuteGain = gain();
    return true;
}

float WASoundSource::pitch() {
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_PITCH, &value);
    // Reading the error also clears it, so it does not turn up in a later call's result.
    _lastError = alGetError();
    return value;
}

void WASoundSource::setPitch(float pitchValue) {
    alSourcef(_sourceId, AL_PITCH, pitchValue);
    _lastError = alGetError();
}

float WASoundSource::gain() {
    if (mute_) {
        return _preMuteGain;
    }
    ALfloat value = 0.0f;
    alGetSourcef(_sourceId, AL_GAIN, &value);
    _lastError = alGetError();
    return value;
}

void WASoundSource::setGain(float gainValue) {
    if (mute_) {
        _preMuteGain = gainValue;
        return;
    }
    alSourcef(_sourceId, AL_GAIN, gainValue);
    _lastError = alGetError();
}

float WASoundSource::pan() {
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    alGetSourcefv(_sourceId, AL_POSITION, position);
    _lastError = alGetError();
    return position[0];
}

void WASoundSource::setPan(float panValue) {
    alSource3f(_sourceId, AL_POSITION, panValue, 0.0f, 0.0f);
    _lastError = alGetError();
}

bool WASoundSource::looping() {
    ALint value = 0;
    alGetSourcei(_sourceId, AL_LOOPING, &value);
    _lastError = alGetError();
    return value != 0;
}

void WASoundSource::setLooping(bool loopingValue) {
    alSourcei(_sourceId, AL_LOOPING, loopingValue ? AL_TRUE : AL_FALSE);
    _lastError = alGetError();
}

bool WASoundSource::isPlaying() {
    ALint state = 0;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    _lastError = alGetError();
    return state == AL_PLAYING;
}

bool WASoundSource::play() {
    if (!enabled_) {
        return false;
    }
    alSourcePlay(_sourceId);
    _lastError = alGetError();
    if (_lastError != AL_NO_ERROR) {
        // A failed play with no current context is announced, since no source can play until a
        // context is current again.
        if (alcGetCurrentContext() == nullptr) {
            HostNotificationCenter::defaultCenter()->postNotification(kWAN_BadAlContext, nullptr);
        }
        return false;
    }
    return true;
}

bool WASoundSource::stop() {
    alSourceStop(_sourceId);
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

bool WASoundSource::pause() {
    alSourcePause(_sourceId);
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

bool WASoundSource::rewind() {
    alSourceRewind(_sourceId);
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

bool WASoundSource::setSoundId(int soundId) {
    if (!_engine) {
        return false;
    }
    return _engine->_soundSourceAttachToBuffer(this, soundId);
}

float WASoundSource::durationInSeconds() {
    if (!_engine) {
        return -1.0f;
    }
    return _engine->bufferDurationInSeconds(_soundId);
}

void WASoundSource::setMute(bool muteValue) {
    if (muteValue == mute_) {
        return;
    }
    if (muteValue) {
        // The gain is read before mute_ is set, as gain() answers from _preMuteGain afterwards.
        // Example: at 0.8, muting writes 0 to the source, setGain(0.5) is only remembered, and
        // unmuting writes 0.5.
        _preMuteGain = gain();
        alSourcef(_sourceId, AL_GAIN, 0.0f);
        _lastError = alGetError();
        mute_ = true;
    } else {
        mute_ = false;
        alSourcef(_sourceId, AL_GAIN, _preMuteGain);
        _lastError = alGetError();
    }
}

void WASoundSource::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    enabled_ = enabledValue;
    // Enabling again only lets play() through; it does not restart what was stopped here.
    if (!enabled_) {
        stop();
    }
}

}  // namespace wick
