/*
 * Wraps one HostAudioPlayer and keeps volume, loop count and mute itself, so that they outlast the
 * player and can be given to the next one. load makes the player and hands it those settings; the
 * transport calls forward to it and keep paused_ up to date. state_ becomes 1 even when the file
 * could not be opened, which is why the player pointer is tested before it is used. The end of
 * playback comes back through the player's callback and is passed on to the delegate.
 */
#include "audio/WALongAudioSource.h"

#include "audio/WAAudioManager.h"
#include "audio/WAUtilities.h"

namespace wick {

WALongAudioSource::WALongAudioSource()
    : _audioSourcePlayer(nullptr),
      numberOfLoops_(0),
      volume_(1.0f),
      delegate_(nullptr),
      mute_(false),
      enabled_(true),
      backgroundMusic_(false),
      paused_(false),
      systemPaused_(false),
      state_(0) {}

WALongAudioSource::~WALongAudioSource() {
    delete _audioSourcePlayer;
}

bool WALongAudioSource::init() {
    numberOfLoops_ = 0;
    volume_ = 1.0f;
    mute_ = false;
    enabled_ = true;
    paused_ = false;
    systemPaused_ = false;
    state_ = 0;
    return true;
}

void WALongAudioSource::load(const std::string& filePath) {
    // The current path keeps its player. If that path failed to open, it is not tried again while
    // it stays the current one.
    if (state_ == 1 && filePath == _audioSourceFilePath) {
        pause();
        rewind();
    } else {
        if (state_ == 1) {
            delete _audioSourcePlayer;  // ends its playback
            _audioSourcePlayer = nullptr;
            _audioSourceFilePath.clear();
        }
        _audioSourceFilePath = filePath;
        std::string error;
        const std::string location = WAUtilities::pathToRead(filePath);
        _audioSourcePlayer = HostAudioPlayer::createWithContentsOfFile(location, &error);
        if (!_audioSourcePlayer) {
            // Silent from now on, as the platform's player would leave it;
            // said once, with the reason.
            WAUtilities::logLoadProblem(filePath, location, error);
        }
        if (_audioSourcePlayer) {
            _audioSourcePlayer->prepareToPlay();
            _audioSourcePlayer->setDelegate(this);
            // Told before volume and loop count reach the player, so values the delegate sets in
            // this call are picked up below.
            if (delegate_) {
                delegate_->cdAudioSourceFileDidChange(this);
            }
        }
    }
    if (_audioSourcePlayer) {
        // A muted source stays silent on a new file too.
        _audioSourcePlayer->setVolume(mute_ ? 0.0f : volume_);
        _audioSourcePlayer->setNumberOfLoops(numberOfLoops_);
    }
    state_ = 1;
}

void WALongAudioSource::play() {
    if (!enabled_) {
        return;
    }
    // A source started by a call to play no longer counts as stopped by the system.
    systemPaused_ = false;
    paused_ = false;
    if (_audioSourcePlayer) {
        _audioSourcePlayer->play();
    }
}

void WALongAudioSource::stop() {
    paused_ = false;
    if (_audioSourcePlayer) {
        _audioSourcePlayer->stop();
    }
}

void WALongAudioSource::pause() {
    paused_ = true;
    if (_audioSourcePlayer) {
        _audioSourcePlayer->pause();
    }
}

void WALongAudioSource::rewind() {
    paused_ = false;
    if (_audioSourcePlayer) {
        _audioSourcePlayer->setCurrentTime(0.0);
    }
}

void WALongAudioSource::resume() {
    paused_ = false;
    if (_audioSourcePlayer) {
        _audioSourcePlayer->play();
    }
}

bool WALongAudioSource::isPlaying() {
    if (state_ == 0 || !_audioSourcePlayer) {
        return false;
    }
    return _audioSourcePlayer->isPlaying();
}

void WALongAudioSource::setVolume(float newVolume) {
    volume_ = newVolume;
    // While muted, only volume_ changes; setMute(false) gives it to the player later.
    if (state_ == 1 && !mute_ && _audioSourcePlayer) {
        _audioSourcePlayer->setVolume(newVolume);
    }
}

void WALongAudioSource::setNumberOfLoops(int64_t loops) {
    if (_audioSourcePlayer) {
        _audioSourcePlayer->setNumberOfLoops(loops);
    }
    numberOfLoops_ = loops;
}

void WALongAudioSource::setMute(bool muteValue) {
    if (muteValue == mute_) {
        return;
    }
    if (_audioSourcePlayer) {
        _audioSourcePlayer->setVolume(muteValue ? 0.0f : volume_);
    }
    mute_ = muteValue;
}

void WALongAudioSource::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    enabled_ = enabledValue;
    if (!enabled_) {
        // pause sets paused_ and rewind clears it again, so a disabled source rests at 0 and is
        // not marked paused. Enabling it later does not start it.
        pause();
        rewind();
    }
}

void WALongAudioSource::audioPlayerDidFinishPlaying(HostAudioPlayer* player, bool successfully) {
    if (delegate_) {
        delegate_->cdAudioSourceDidFinishPlaying(this);
    }
}

void WALongAudioSource::audioPlayerBeginInterruption(HostAudioPlayer* player) {}

void WALongAudioSource::audioPlayerEndInterruption(HostAudioPlayer* player) {
    if (!_audioSourcePlayer) {
        return;
    }
    if (backgroundMusic_) {
        WAAudioManager* manager = WAAudioManager::existingManager();
        // Without a manager, or when it does not want music, the player is left as the
        // interruption left it.
        if (manager && manager->willPlayBackgroundMusic()) {
            _audioSourcePlayer->play();
        }
    } else {
        _audioSourcePlayer->play();
    }
}

}  // namespace wick
