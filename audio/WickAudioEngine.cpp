/*
 * Offers the game-facing sound calls and passes them on to the wick audio classes. Background
 * music and the playEffect family go to wick::AudioEngine; play, playAt and playFollowing share
 * playWith, which loads a buffer, starts a voice in the shared WAMixer and wraps its id in a
 * Sound. Sound's methods and the bus calls talk to that mixer directly. On the way, file names are
 * resolved to full paths, most numbers are held to a range and decibels become linear gains. Calls
 * that take a file need the file utilities installed first; otherwise they report it and do
 * nothing.
 */
#include "audio/WickAudioEngine.h"

#include <AL/al.h>

#include <strings.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <typeinfo>

#include "audio/AudioEngine.h"
#include "audio/WABufferManager.h"
#include "audio/WADefinitions.h"
#include "audio/WAMixRecorder.h"
#include "audio/WAMixer.h"
#include "audio/WASoundEngine.h"
#include "audio/host/HostAudioFile.h"
#include "engine/base/TypeInfo.h"
#include "engine/base/WKLog.h"
#include "engine/files/WKFileUtils.h"
#include "engine/platform/WKLaunchCheck.h"
#include "engine/platform/host/files/HostQuote.h"

namespace WickAudio {

namespace {

// The file a sound's name plays from. Where the decoder reads no MP3 (the
// web build's), the game's MP3 names are played from the Ogg Vorbis or WAV
// files of the same names that its resources hold instead.
std::string fullPath(const char* path) {
    wick::WKFileUtils* files = wick::WKFileUtils::sharedFileUtils();
    // A null path counts as length 0, which keeps strlen and the suffix test away from it.
    const size_t length = path ? std::strlen(path) : 0;
    // The length must exceed 4 so that something is left in front of the suffix. The comparison
    // ignores case, so "BOOM.MP3" is replaced too.
    if (length > 4 && strcasecmp(path + length - 4, ".mp3") == 0 && !wick::HostAudioFile::readsMp3()) {
        for (const char* other : {".ogg", ".wav"}) {
            // "boom.mp3" has 8 characters, so the first 4 are kept and "boom.ogg" is tried before
            // "boom.wav". When neither exists, the MP3 name itself is looked up below.
            const std::string name = std::string(path, length - 4) + other;
            const std::string found = files->fullPathForFilename(name.c_str());
            if (files->isFileExist(found)) {
                return found;
            }
        }
    }
    return files->fullPathForFilename(path);
}

// Whether a call that takes a sound's file can find it: the names are
// looked up through the file utilities, which the launcher installs. A call
// before it is named once (for each call) and does nothing, where the
// lookup would stop the program.
bool findsFiles(const char* call) {
    if (wick::WKFileUtils::isAvailable()) {
        return true;
    }
    // The public method's name is passed along so that the message points at the game's own call.
    wick::WKLaunchCheck::nameBeforeLauncher(
        call,
        "called before the launcher installed the file utilities, so no sound file can be found and nothing is "
        "played or loaded: make the WKLauncher first and use sounds from the application's "
        "applicationDidFinishLaunching on (a program without the launcher calls WKFileUtilsLinux::install() first)");
    return false;
}

// A value held to its range; the first one outside for each kind of value
// is said (the rest would repeat the same mistake).
float inRange(const char* what, float value, float lowest, float highest) {
    // Allocated once and never freed, so it is still there for a call made while static objects
    // are being destroyed.
    static std::set<std::string>* s_said = new std::set<std::string>();
    // NaN fails both comparisons and therefore never passes as being in range.
    if (value >= lowest && value <= highest) {
        return value;
    }
    const float held = value > highest ? highest : lowest;  // NaN is held low
    // The key is the kind of value, not the caller: a bad pitch given to playEffect uses up the
    // message for Sound::setPitch as well.
    if (s_said->insert(what).second) {
        wick::WKLog("WickAudio: %s %g is outside %g..%g: taken as %g (said once)", what, static_cast<double>(value),
                    static_cast<double>(lowest), static_cast<double>(highest), static_cast<double>(held));
    }
    return held;
}

float clampVolume(float volume) {
    return inRange("a volume", volume, 0.0f, 1.0f);
}

float fromDecibels(float decibels) {
    if (std::isnan(decibels)) {
        return clampVolume(decibels);
    }
    return clampVolume(decibels <= -200.0f ? 0.0f : std::pow(10.0f, decibels / 20.0f));
}

// The bus by name; unknown names are said once each.
int busNamed(const char* name) {
    static std::set<std::string>* s_said = new std::set<std::string>();
    // A null name is looked up as the empty name, since a std::string cannot be built from null.
    const std::string bus = name ? name : "";
    const int index = wick::WAMixer::shared()->busIndex(bus);
    if (index < 0 && s_said->insert(bus).second) {
        wick::WKLog("WickAudio: no bus is named %s (\"music\", \"effects\", \"interface\" and those added)",
                    wick::HostQuote::quoted(bus).c_str());
    }
    // A negative index goes back to the caller: playWith then refuses to play, while the bus calls
    // hand it on to the mixer.
    return index;
}

// A cut-off that is not a number or is below 0 is refused (the filter in
// place stays); the first of each is said. Unused cut-offs of a type are not looked
// at.
bool usableFilter(const Filter& filter) {
    const bool low = filter.type == Filter::kHighPass || filter.type == Filter::kBandPass;
    const bool high = filter.type == Filter::kLowPass || filter.type == Filter::kBandPass;
    // Written as !(x >= 0) because NaN fails that comparison, whereas x < 0 would let it through.
    // For a band pass the low cut-off is looked at first, so it is the one reported when both are
    // bad.
    const float bad = low && !(filter.lowCutHz >= 0.0f) ? filter.lowCutHz
                      : high && !(filter.highCutHz >= 0.0f) ? filter.highCutHz
                                                             : 0.0f;
    // 0 can stand for "nothing wrong" because it is itself an accepted cut-off. NaN is unequal to
    // 0 and so goes on to the refusal.
    if (bad == 0.0f) {
        return true;
    }
    // Once for NaN, once for a cut-off below 0.
    static bool s_said[2] = {false, false};
    if (!s_said[std::isnan(bad) ? 0 : 1]) {
        s_said[std::isnan(bad) ? 0 : 1] = true;
        wick::WKLog("WickAudio: a filter cut-off of %g Hz is refused (0 Hz or more): the filter stays as it was "
                    "(said once)",
                    static_cast<double>(bad));
    }
    return false;
}

wick::HostAudioFilter hostFilter(const Filter& filter) {
    wick::HostAudioFilter out;
    const float kHighCorner = 5000.0f;
    const float kLowCorner = 250.0f;
    // Holds the result to 0..1: ratios of 1 or more give 1, and ratios of 0 or less, or NaN, give
    // 0.
    auto part = [](float ratio) { return ratio >= 1.0f ? 1.0f : (ratio > 0.0f ? ratio * ratio : 0.0f); };
    switch (filter.type) {
        case Filter::kLowPass:
            out.type = wick::HostAudioFilter::kLowPass;
            out.gainHF = part(filter.highCutHz / kHighCorner);
            break;
        case Filter::kHighPass:
            out.type = wick::HostAudioFilter::kHighPass;
            // A cut-off of 0 removes nothing, so it takes the ratio 1, which also avoids dividing
            // by 0.
            out.gainLF = part(filter.lowCutHz > 0.0f ? kLowCorner / filter.lowCutHz : 1.0f);
            break;
        case Filter::kBandPass:
            out.type = wick::HostAudioFilter::kBandPass;
            out.gainHF = part(filter.highCutHz / kHighCorner);
            out.gainLF = part(filter.lowCutHz > 0.0f ? kLowCorner / filter.lowCutHz : 1.0f);
            break;
        // Other types leave the filter just as HostAudioFilter's constructor made it.
        default:
            break;
    }
    return out;
}

Sound playWith(const char* call, const char* path, const PlayOptions& options, const wick::WAMixer::Place& place);

}  // namespace

// The cut-offs are stored as given in these three factories; Sound::setFilter and
// AudioEngine::setBusFilter are where a NaN or negative one is refused.
Filter Filter::lowPass(float cutoffHz) {
    Filter filter;
    filter.type = kLowPass;
    filter.highCutHz = cutoffHz;
    return filter;
}

Filter Filter::highPass(float cutoffHz) {
    Filter filter;
    filter.type = kHighPass;
    filter.lowCutHz = cutoffHz;
    return filter;
}

Filter Filter::bandPass(float lowHz, float highHz) {
    Filter filter;
    filter.type = kBandPass;
    filter.lowCutHz = lowHz;
    filter.highCutHz = highHz;
    return filter;
}

// Sound's methods keep no playback state of their own: each passes m_id to the shared mixer, which
// answers or acts for that voice.
bool Sound::isPlaying() const {
    return wick::WAMixer::shared()->isPlaying(m_id);
}

bool Sound::isPaused() const {
    return wick::WAMixer::shared()->isPaused(m_id);
}

void Sound::setVolume(float volume) {
    wick::WAMixer::shared()->setVolume(m_id, clampVolume(volume));
}

void Sound::setVolumeDb(float decibels) {
    wick::WAMixer::shared()->setVolume(m_id, fromDecibels(decibels));
}

void Sound::setPitch(float pitch) {
    // 0.5 plays an octave lower and 2 an octave higher; the same limits apply when a sound is
    // started.
    wick::WAMixer::shared()->setPitch(m_id, inRange("a pitch", pitch, 0.5f, 2.0f));
}

void Sound::setPan(float pan) {
    wick::WAMixer::shared()->setPan(m_id, inRange("a pan", pan, -1.0f, 1.0f));
}

void Sound::setLoop(bool loop) {
    wick::WAMixer::shared()->setLoop(m_id, loop);
}

void Sound::stop() {
    wick::WAMixer::shared()->stop(m_id);
}

void Sound::pause() {
    wick::WAMixer::shared()->pause(m_id);
}

void Sound::resume() {
    wick::WAMixer::shared()->resume(m_id);
}

void Sound::fadeTo(float volume, float seconds, bool stopAtEnd) {
    // The time is held to 0..3600 seconds, so a negative or NaN time becomes 0 and a longer one an
    // hour.
    wick::WAMixer::shared()->fade(m_id, clampVolume(volume), inRange("a fade time", seconds, 0.0f, 3600.0f),
                                  stopAtEnd);
}

void Sound::setFilter(const Filter& filter) {
    if (usableFilter(filter)) {
        wick::WAMixer::shared()->setFilter(m_id, hostFilter(filter));
    }
}

void Sound::setPosition(const wick::WKPoint& point) {
    // A new Place carries only the point and leaves the node at its default, just as follow() sets
    // only the node. The mixer is thus given one kind of place at a time.
    wick::WAMixer::Place place;
    place.placed = true;
    place.point = point;
    wick::WAMixer::shared()->setPlace(m_id, place);
}

void Sound::follow(wick::WKNode* node) {
    wick::WAMixer::Place place;
    place.follow = node;
    wick::WAMixer::shared()->setPlace(m_id, place);
}

namespace {

// Shared path of play, playAt and playFollowing, which differ only in the call name and the place.
// Each refusal gives a default Sound instead of an error. The file check has to come first,
// because fullPath() uses the file utilities.
Sound playWith(const char* call, const char* path, const PlayOptions& options, const wick::WAMixer::Place& place) {
    if (!findsFiles(call)) {
        return Sound();
    }
    wick::WAMixRecorder::sync();
    wick::AudioEngine* inner = wick::AudioEngine::sharedEngine();
    wick::WABufferManager* buffers = wick::AudioEngine::bufferManager();
    wick::WASoundEngine* sounds = wick::AudioEngine::soundEngine();
    const int bus = busNamed(options.bus);
    // The path is tested before fullPath(path) and the stereo message use it. An unknown bus
    // refuses the play rather than falling back to another bus.
    if (!inner || !buffers || !sounds || bus < 0 || !path) {
        return Sound();
    }
    const int soundId = buffers->bufferForFile(fullPath(path), true);
    if (soundId == -1) {
        return Sound();
    }
    // Starts at 1 so that a query that writes nothing leaves the sound counted as mono.
    ALint channels = 1;
    alGetBufferi(sounds->bufferName(soundId), AL_CHANNELS, &channels);
    // Throws away an error from the query, which would otherwise be read as the failure of a later
    // OpenAL call.
    alGetError();
    const bool stereo = channels > 1;
    if (stereo && (place.placed || place.follow)) {
        // One flag serves all files, so only the first stereo file that is given a place is named.
        static bool s_said = false;
        if (!s_said) {
            s_said = true;
            wick::WKLog("WickAudio: %s is stereo and cannot be placed in the world: it plays centred (a mono file "
                        "can be placed; said once)",
                        wick::HostQuote::quoted(path, wick::HostQuote::kPathBytes).c_str());
        }
    }
    // The place is passed on even for a stereo sound, together with the stereo flag, so the mixer
    // knows both.
    const unsigned int id = wick::WAMixer::shared()->playEffect(
        soundId, bus, clampVolume(options.volume), inRange("a pitch", options.pitch, 0.5f, 2.0f),
        inRange("a pan", options.pan, -1.0f, 1.0f), options.loop, place, stereo);
    return Sound(id);
}

}  // namespace

uint32_t getHashCodeOfTypeName(const char* typeName) {
    return typeName ? wick::wkTypeNameHash(typeName) : 0u;
}

AudioEngine::AudioEngine() {}

// The one instance is made on first use and never deleted, so the pointer stays valid until the
// process ends.
AudioEngine* AudioEngine::sharedEngine() {
    static AudioEngine* s_instance = new AudioEngine();
    return s_instance;
}

long AudioEngine::getClassTypeInfo() {
    // The spelling of typeid names is up to the compiler, so the number should not be stored or
    // compared between builds. Where long has 32 bits, a hash of 0x80000000 or more comes out
    // negative.
    return static_cast<long>(getHashCodeOfTypeName(typeid(*this).name()));
}

void AudioEngine::preloadBackgroundMusic(const char* pszFilePath) {
    if (!findsFiles("WickAudio::AudioEngine::preloadBackgroundMusic")) {
        return;
    }
    wick::AudioEngine::sharedEngine()->preloadBackgroundMusic(fullPath(pszFilePath));
}

void AudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop) {
    if (!findsFiles("WickAudio::AudioEngine::playBackgroundMusic")) {
        return;
    }
    wick::AudioEngine::sharedEngine()->playBackgroundMusic(fullPath(pszFilePath), bLoop);
}

void AudioEngine::stopBackgroundMusic(bool bReleaseData) {
    wick::AudioEngine::sharedEngine()->stopBackgroundMusic();
}

void AudioEngine::stopBackgroundMusic() {
    stopBackgroundMusic(false);
}

void AudioEngine::pauseBackgroundMusic() {
    wick::AudioEngine::sharedEngine()->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    wick::AudioEngine::sharedEngine()->resumeBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    return wick::AudioEngine::sharedEngine()->isBackgroundMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Music and effects volumes have their own wording, so each gets its own first message, apart
    // from the one for "a volume".
    wick::AudioEngine::sharedEngine()->setBackgroundMusicVolume(inRange("a music volume", volume, 0.0f, 1.0f));
}

void AudioEngine::setEffectsVolume(float volume) {
    wick::AudioEngine::sharedEngine()->setEffectsVolume(inRange("an effects volume", volume, 0.0f, 1.0f));
}

unsigned int AudioEngine::playEffect(const char* pszFilePath, bool bLoop) {
    if (!findsFiles("WickAudio::AudioEngine::playEffect")) {
        return wick::kWAPlayRefused;
    }
    // The number comes straight from the inner engine, the same engine that stopEffect passes its
    // number to.
    return wick::AudioEngine::sharedEngine()->playEffect(fullPath(pszFilePath), bLoop);
}

unsigned int AudioEngine::playEffect(const char* pszFilePath) {
    return playEffect(pszFilePath, false);
}

unsigned int AudioEngine::playEffect(const char* pszFilePath, bool bLoop, float pitch, float pan, float gain) {
    if (!findsFiles("WickAudio::AudioEngine::playEffect")) {
        return wick::kWAPlayRefused;
    }
    return wick::AudioEngine::sharedEngine()->playEffect(fullPath(pszFilePath), bLoop,
                                                         inRange("a pitch", pitch, 0.5f, 2.0f),
                                                         inRange("a pan", pan, -1.0f, 1.0f), clampVolume(gain));
}

Sound AudioEngine::play(const char* pszFilePath, const PlayOptions& options) {
    return playWith("WickAudio::AudioEngine::play", pszFilePath, options, wick::WAMixer::Place());
}

Sound AudioEngine::playAt(const char* pszFilePath, const wick::WKPoint& point, const PlayOptions& options) {
    wick::WAMixer::Place place;
    place.placed = true;
    place.point = point;
    return playWith("WickAudio::AudioEngine::playAt", pszFilePath, options, place);
}

Sound AudioEngine::playFollowing(const char* pszFilePath, wick::WKNode* node, const PlayOptions& options) {
    wick::WAMixer::Place place;
    place.follow = node;
    return playWith("WickAudio::AudioEngine::playFollowing", pszFilePath, options, place);
}

Sound AudioEngine::playMusic(const char* pszFilePath, bool bLoop) {
    if (!findsFiles("WickAudio::AudioEngine::playMusic")) {
        return Sound();
    }
    wick::AudioEngine* inner = wick::AudioEngine::sharedEngine();
    inner->playBackgroundMusic(fullPath(pszFilePath), bLoop);
    // Starting the music reports no result here, so whether it is playing afterwards decides.
    // Without this test a failed start could hand out the voice of other music.
    if (!inner->isBackgroundMusicPlaying()) {
        return Sound();
    }
    // The engine made the stream a voice as it started it: the newest one.
    return Sound(wick::WAMixer::shared()->musicVoice());
}

bool AudioEngine::addBus(const char* bus) {
    // A null name is refused before the mixer sees it; a negative index from the mixer means that
    // no bus was added.
    return bus && wick::WAMixer::shared()->addBus(bus) >= 0;
}

void AudioEngine::setBusVolume(const char* bus, float volume) {
    wick::WAMixer::shared()->setBusVolume(busNamed(bus), clampVolume(volume));
}

void AudioEngine::setBusVolumeDb(const char* bus, float decibels) {
    wick::WAMixer::shared()->setBusVolume(busNamed(bus), fromDecibels(decibels));
}

float AudioEngine::busVolume(const char* bus) {
    return wick::WAMixer::shared()->busVolume(busNamed(bus));
}

void AudioEngine::setBusMuted(const char* bus, bool muted) {
    wick::WAMixer::shared()->setBusMuted(busNamed(bus), muted);
}

void AudioEngine::setBusPaused(const char* bus, bool paused) {
    wick::WAMixer::shared()->setBusPaused(busNamed(bus), paused);
}

void AudioEngine::setBusFilter(const char* bus, const Filter& filter) {
    // The filter is checked before the bus is looked up, so a refused filter leaves an unknown bus
    // name unreported.
    if (usableFilter(filter)) {
        wick::WAMixer::shared()->setBusFilter(busNamed(bus), hostFilter(filter));
    }
}

void AudioEngine::setBusReverb(const char* bus, float send) {
    // The send is a linear amount from 0 to 1, not decibels.
    wick::WAMixer::shared()->setBusSend(busNamed(bus), wick::HostAudioEffects::kReverb, clampVolume(send));
}

void AudioEngine::setBusEcho(const char* bus, float send) {
    wick::WAMixer::shared()->setBusSend(busNamed(bus), wick::HostAudioEffects::kEcho, clampVolume(send));
}

void AudioEngine::setMasterVolume(float volume) {
    wick::WAMixer::shared()->setMasterVolume(clampVolume(volume));
}

float AudioEngine::volumeForLevel(float level) {
    // Written as a negated comparison so that NaN gives silence too.
    if (!(level > 0.0f)) {
        return 0.0f;
    }
    if (level >= 1.0f) {
        return 1.0f;
    }
    // 40 dB from a tenth to full: each tenth of the level is 4 dB.
    return std::pow(10.0f, -2.0f * (1.0f - level));
}

void AudioEngine::setDistanceModel(float referenceDistance, float maximumDistance, float rolloff) {
    // Only the rolloff is held to a range here; both distances reach the mixer as given.
    wick::WAMixer::shared()->setDistanceModel(referenceDistance, maximumDistance,
                                              inRange("a rolloff", rolloff, 0.0f, 100.0f));
}

void AudioEngine::stopEffect(unsigned int nSoundId) {
    wick::AudioEngine::sharedEngine()->stopEffect(nSoundId);
}

void AudioEngine::preloadEffect(const char* pszFilePath) {
    if (!findsFiles("WickAudio::AudioEngine::preloadEffect")) {
        return;
    }
    wick::AudioEngine::sharedEngine()->preloadEffect(fullPath(pszFilePath));
}

void AudioEngine::unloadEffect(const char* pszFilePath) {
    if (!findsFiles("WickAudio::AudioEngine::unloadEffect")) {
        return;
    }
    // Uses the same name lookup as preloadEffect and playEffect. Where "boom.mp3" was loaded from
    // "boom.ogg", the same name therefore leads back to that file.
    wick::AudioEngine::sharedEngine()->unloadEffect(fullPath(pszFilePath));
}

void AudioEngine::stopAllEffects() {
    wick::AudioEngine::sharedEngine()->stopAllEffects();
}

}  // namespace WickAudio
