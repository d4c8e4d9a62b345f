/*
 * Creates and ends the one shared audio manager, and carries music, mute, foreground and
 * interruption events to the sound engine and the two channels. The class side keeps the instance,
 * the chosen mode and a state value behind a recursive lock; creation may run at once in
 * sharedManager or through a queued operation that calls it. On the instance side, setMode decides
 * the session category and whether music may play, and the play and resume paths consult that
 * decision. Leaving the foreground or an interruption sets a flag, and the matching return acts
 * only if that flag is set.
 */
#include "audio/WAAudioManager.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <mutex>

#include "audio/WAAsynchInitialiser.h"
#include "audio/WADefinitions.h"
#include "audio/WALongAudioSource.h"
#include "audio/WASoundEngine.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"
#include "engine/platform/host/queues/HostOperationQueue.h"
#include "engine/platform/host/queues/HostThreadRules.h"
#include "engine/platform/host/time/HostSleeper.h"

namespace wick {

namespace {

// Never destroyed: the audio engine ends the manager as the process exits.
std::recursive_mutex& classLock() {
    // Recursive because initAsynchronously calls configure while holding the lock, and configure
    // takes it again on the same thread.
    static std::recursive_mutex* s_lock = new std::recursive_mutex();
    return *s_lock;
}

WAAudioManager* s_sharedManager = nullptr;
int s_configuredMode = 0;
// Needed beside the mode because 0 is itself a valid mode and cannot stand for "none chosen".
bool s_configured = false;
// Atomic so that sharedManagerState can be polled without the lock, which is held for the whole of
// a creation.
std::atomic<int> s_managerState{WAAudioManager::kStateUninitialised};

HostOperationQueue& initQueue() {
    // Built on first use, so the thread rule is asked when the first asynchronous start is made
    // and not at program load.
    static HostOperationQueue s_queue(HostThreadRules::soundOnMainThread());
    return s_queue;
}

const char* const kWillResignActive = "UIApplicationWillResignActiveNotification";
const char* const kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
const char* const kWillTerminate = "UIApplicationWillTerminateNotification";

const int kActivationRetries = 10;
const double kActivationRetryDelay = 0.5;

}  // namespace

// ---------------------------------------------------------------- class side

WAAudioManager* WAAudioManager::sharedManager() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    if (!s_sharedManager) {
        if (!s_configured) {
            s_configuredMode = 2;
            s_configured = true;
        }
        WAAudioManager* manager = new WAAudioManager();
        manager->init(s_configuredMode);
        // Published before the notification goes out, so a handler that calls sharedManager on
        // this thread gets this instance and does not start a second one.
        s_sharedManager = manager;
        s_managerState.store(kStateInitialised);
        HostNotificationCenter::defaultCenter()->postNotification(kWAN_AudioManagerInitialised, nullptr);
    }
    return s_sharedManager;
}

WAAudioManager* WAAudioManager::existingManager() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    return s_sharedManager;
}

int WAAudioManager::sharedManagerState() {
    return s_managerState.load();
}

void WAAudioManager::configure(int mode) {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    s_configuredMode = mode;
    s_configured = true;
}

void WAAudioManager::initAsynchronously(int mode) {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    // Any state but the first means a creation is queued or done, so a second call neither queues
    // another nor changes the mode.
    if (s_managerState.load() != kStateUninitialised) {
        return;
    }
    s_managerState.store(kStateInitialising);
    // The mode must be in place before the operation is queued, as sharedManager reads it when it
    // creates the instance. If another caller gets to sharedManager first, it uses this mode too,
    // and the operation then finds the manager made.
    configure(mode);
    initQueue().addOperation(new WAAsynchInitialiser());
}

void WAAudioManager::end() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    // The configured mode survives, so a later sharedManager call builds a new manager with the
    // same mode.
    WK_SAFE_RELEASE_NULL(s_sharedManager);
}

// ---------------------------------------------------------------- instance

WAAudioManager::WAAudioManager()
    : _soundEngine(nullptr),
      _backgroundMusic(nullptr),
      _audioSourceChannels{nullptr, nullptr},
      _mode(0),
      _backgroundMusicCompletionSelector(nullptr),
      _backgroundMusicCompletionListener(nullptr),
      _willPlayBackgroundMusic(false),
      _mute(false),
      _resigned(false),
      _interrupted(false),
      _audioSessionActive(false),
      enabled_(true),
      _isObservingAppEvents(false),
      _resignBehavior(kResignBehaviorDoNothing) {}

bool WAAudioManager::init(int mode) {
    // From here on the session may call back, before the sound engine below exists;
    // audioSessionResumed therefore checks for a null engine.
    HostAudioSession::sharedSession()->setDelegate(this);

    _mode = mode;
    _backgroundMusicCompletionSelector = nullptr;
    _backgroundMusicCompletionListener = nullptr;
    _isObservingAppEvents = false;
    _mute = false;
    _resigned = false;
    _interrupted = false;
    _audioSessionActive = false;
    enabled_ = true;

    setMode(mode);

    _soundEngine = new WASoundEngine();
    _soundEngine->init();
    for (int channel = 0; channel < 2; ++channel) {
        WALongAudioSource* source = new WALongAudioSource();
        source->init();
        source->setBackgroundMusic(channel == 0);
        _audioSourceChannels[channel] = source;
    }
    _backgroundMusic = _audioSourceChannels[0];
    // Only channel 0 reports back here, so the completion listener is not told when channel 1
    // finishes.
    _backgroundMusic->setDelegate(this);

    // The handler captures a bare this, so the destructor has to remove the observer.
    HostNotificationCenter::defaultCenter()->addObserver(
        this, kWAN_BadAlContext, [this](const std::string&, void*) { badAlContextHandler(); });
    return true;
}

WAAudioManager::~WAAudioManager() {
    // Null when init never ran.
    if (_backgroundMusic) {
        _backgroundMusic->stop();
    }
    WK_SAFE_RELEASE_NULL(_soundEngine);
    // Drops every observer registered under this object: the context handler from init and any
    // application handlers from setResignBehavior.
    HostNotificationCenter::defaultCenter()->removeObserver(this);
    audioSessionSetActive(false);
    // No dangling delegate for the session or for a channel someone else
    // still holds.
    if (HostAudioSession::sharedSession()->delegate() == this) {
        HostAudioSession::sharedSession()->setDelegate(nullptr);
    }
    for (WALongAudioSource*& source : _audioSourceChannels) {
        if (source) {
            // A delegate that someone else has put on the channel is left in place.
            if (source->delegate() == this) {
                source->setDelegate(nullptr);
            }
            source->release();
            source = nullptr;
        }
    }
    _backgroundMusic = nullptr;
}

// The music permission is only read when music is started or resumed: a change to false does not
// stop what is already playing.
void WAAudioManager::setMode(int mode) {
    _mode = mode;
    switch (mode) {
        case 0:
            _audioSessionCategory = AVAudioSessionCategoryAmbient;
            _willPlayBackgroundMusic = false;
            break;
        case 1:
            _audioSessionCategory = AVAudioSessionCategorySoloAmbient;
            _willPlayBackgroundMusic = true;
            break;
        case 3:
            _audioSessionCategory = AVAudioSessionCategoryPlayback;
            _willPlayBackgroundMusic = true;
            break;
        case 4:
            _audioSessionCategory = AVAudioSessionCategoryPlayAndRecord;
            _willPlayBackgroundMusic = true;
            break;
        default:
            // Decided once per call and not tracked afterwards. If another application is playing
            // now, music stays barred even after it falls silent, until setMode runs again, as it
            // does on return to the foreground.
            if (isOtherAudioPlaying()) {
                _audioSessionCategory = AVAudioSessionCategoryAmbient;
                _willPlayBackgroundMusic = false;
            } else {
                _audioSessionCategory = AVAudioSessionCategorySoloAmbient;
                _willPlayBackgroundMusic = true;
            }
            break;
    }
    audioSessionSetCategory(_audioSessionCategory);
}

bool WAAudioManager::isOtherAudioPlaying() {
    return HostAudioSession::sharedSession()->otherAudioIsPlaying() != 0;
}

bool WAAudioManager::isDeviceMuted() {
    std::string route;
    // A route that cannot be read counts as muted, just like an empty one.
    if (!HostAudioSession::sharedSession()->audioRoute(&route)) {
        return true;
    }
    return route.empty();
}

bool WAAudioManager::audioSessionSetActive(bool active) {
    // The flag follows the session's answer: a refused change leaves the last accepted value.
    if (HostAudioSession::sharedSession()->setActive(active)) {
        _audioSessionActive = active;
        return true;
    }
    return false;
}

bool WAAudioManager::audioSessionSetCategory(const std::string& category) {
    return HostAudioSession::sharedSession()->setCategory(category);
}

WALongAudioSource* WAAudioManager::audioSourceForChannel(int channel) {
    if (channel < 0 || channel > 1) {
        return nullptr;
    }
    return _audioSourceChannels[channel];
}

// A non-null result means only that the channel exists; it does not tell whether the file loaded.
WALongAudioSource* WAAudioManager::audioSourceLoad(const std::string& filePath, int channel) {
    WALongAudioSource* source = audioSourceForChannel(channel);
    if (source) {
        source->load(filePath);
    }
    return source;
}

void WAAudioManager::preloadBackgroundMusic(const std::string& filePath) {
    _backgroundMusic->load(filePath);
}

void WAAudioManager::playBackgroundMusic(const std::string& filePath, bool loop) {
    _backgroundMusic->load(filePath);
    // The file and loop count are set even when music is barred or muted; only the start is
    // skipped.
    _backgroundMusic->setNumberOfLoops(loop ? -1 : 0);
    if (_willPlayBackgroundMusic && !_mute) {
        _backgroundMusic->play();
    }
}

void WAAudioManager::stopBackgroundMusic() {
    _backgroundMusic->stop();
}

void WAAudioManager::pauseBackgroundMusic() {
    _backgroundMusic->pause();
}

void WAAudioManager::rewindBackgroundMusic() {
    _backgroundMusic->rewind();
}

void WAAudioManager::resumeBackgroundMusic() {
    // A channel that is not paused is left alone, so this cannot start music that was merely
    // loaded.
    if (!_willPlayBackgroundMusic || _mute || !_backgroundMusic->paused()) {
        return;
    }
    _backgroundMusic->resume();
}

bool WAAudioManager::isBackgroundMusicPlaying() {
    return _backgroundMusic->isPlaying();
}

// A null for either argument turns the callback off. Do that before the listener is destroyed,
// since it is called through a bare pointer.
void WAAudioManager::setBackgroundMusicCompletionListener(WKObject* listener, SEL_WAMusicCompletion selector) {
    _backgroundMusicCompletionListener = listener;
    _backgroundMusicCompletionSelector = selector;
}

void WAAudioManager::cdAudioSourceDidFinishPlaying(WALongAudioSource* audioSource) {
    // The selector must belong to the listener's real class: a member function cast from a derived
    // class is undefined when called on an object of another type.
    if (_backgroundMusicCompletionSelector && _backgroundMusicCompletionListener) {
        (_backgroundMusicCompletionListener->*_backgroundMusicCompletionSelector)();
    }
}

void WAAudioManager::setMute(bool muteValue) {
    if (muteValue == _mute) {
        return;
    }
    _mute = muteValue;
    _soundEngine->setMute(muteValue);
    // The channels are used without a null check, so init must have run.
    for (WALongAudioSource* source : _audioSourceChannels) {
        source->setMute(muteValue);
    }
}

void WAAudioManager::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    enabled_ = enabledValue;
    _soundEngine->setEnabled(enabledValue);
    for (WALongAudioSource* source : _audioSourceChannels) {
        source->setEnabled(enabledValue);
    }
}

// ---------------------------------------------------------------- application

void WAAudioManager::setResignBehavior(int resignBehavior, bool autoHandle) {
    // Later calls can still change the behavior, but passing false for autoHandle does not remove
    // observers already added.
    if (autoHandle && !_isObservingAppEvents) {
        HostNotificationCenter* center = HostNotificationCenter::defaultCenter();
        center->addObserver(this, kWillResignActive,
                            [this](const std::string&, void*) { applicationWillResignActive(); });
        center->addObserver(this, kDidBecomeActive,
                            [this](const std::string&, void*) { applicationDidBecomeActive(); });
        center->addObserver(this, kWillTerminate,
                            [this](const std::string&, void*) { applicationWillTerminate(); });
        _isObservingAppEvents = true;
    }
    _resignBehavior = resignBehavior;
}

void WAAudioManager::applicationWillResignActive() {
    _resigned = true;
    // Goes to the session directly and leaves the stored category and mode untouched; setMode puts
    // the right category back on return.
    audioSessionSetCategory(AVAudioSessionCategoryAmbient);
    switch (_resignBehavior) {
        case kResignBehaviorStop:
            for (WALongAudioSource* source : _audioSourceChannels) {
                source->stop();
            }
            break;
        case kResignBehaviorStopThenResume:
            for (WALongAudioSource* source : _audioSourceChannels) {
                // The playing state has to be read before stop ends it; the mark tells
                // applicationDidBecomeActive which channels to resume.
                source->setSystemPaused(source->isPlaying());
                source->stop();
            }
            break;
        default:
            break;
    }
}

void WAAudioManager::applicationDidBecomeActive() {
    if (!_resigned) {
        return;
    }
    _resigned = false;
    // Runs before the resume test because it may change the music permission: in mode 2, if
    // another application began playing meanwhile, music is now barred and neither channel is
    // resumed.
    setMode(_mode);
    if (_resignBehavior == kResignBehaviorStopThenResume && _willPlayBackgroundMusic) {
        for (WALongAudioSource* source : _audioSourceChannels) {
            if (source->systemPaused()) {
                source->resume();
                source->setSystemPaused(false);
            }
        }
    }
}

void WAAudioManager::applicationWillTerminate() {
    stopBackgroundMusic();
}

// ---------------------------------------------------------------- interruptions

void WAAudioManager::beginInterruption() {
    audioSessionInterrupted();
}

void WAAudioManager::endInterruption() {
    audioSessionResumed();
}

void WAAudioManager::audioSessionInterrupted() {
    if (_interrupted) {
        return;
    }
    // Set first, so a repeated notice does nothing until audioSessionResumed clears it.
    _interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext() != nullptr) {
        alcMakeContextCurrent(nullptr);
        alGetError();
    }
}

void WAAudioManager::audioSessionResumed() {
    if (!_interrupted) {
        return;
    }
    _interrupted = false;
    bool active = audioSessionSetActive(true);
    // One try above plus at most 10 here, 0.5 seconds apart, so a session that keeps refusing
    // holds the calling thread for about 5 seconds.
    for (int attempt = 0; !active && attempt < kActivationRetries; ++attempt) {
        HostSleeper::current()->sleep(kActivationRetryDelay);
        active = audioSessionSetActive(true);
    }
    // Tried even if activation failed throughout, and only when no context is current, so one
    // already in use is not replaced.
    if (alcGetCurrentContext() == nullptr && _soundEngine) {
        alcMakeContextCurrent(_soundEngine->openALContext());
        // Reading the error clears it, so a later check does not report one left over from the
        // switch.
        alGetError();
    }
}

void WAAudioManager::badAlContextHandler() {
    // Lets a bad-context notice stand in for the end of an interruption. Outside an interruption,
    // or with a context still current, it is ignored; an endInterruption arriving afterwards finds
    // the flag cleared and returns.
    if (_interrupted && alcGetCurrentContext() == nullptr) {
        audioSessionResumed();
    }
}

}  // namespace wick
