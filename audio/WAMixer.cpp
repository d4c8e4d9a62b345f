/*
 * Keeps a list of buses and a list of voices, and turns their settings into gain, position, pitch,
 * filters and sends on OpenAL sources or on the music player. Setters such as those for volume,
 * filter and pause first call WAMixRecorder::sync, so that sound already due is rendered with the
 * old values, then store the new value and push it out. Voices are reached by id; find and prune
 * drop those that have ended, so an old id finds nothing. Fades and moving places advance in
 * update and fixedUpdate, scheduled on demand by needTicks.
 */
#include "audio/WAMixer.h"

#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "audio/AudioEngine.h"
#include "audio/WAAudioManager.h"
#include "audio/WALongAudioSource.h"
#include "audio/WAMixRecorder.h"
#include "audio/WASoundEngine.h"
#include "audio/host/HostAudioDevice.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKFrameStats.h"
#include "engine/director/WKScheduler.h"
#include "engine/nodes/WKCamera2D.h"
#include "engine/nodes/WKNode.h"

namespace wick {

namespace {

// Holds the one reference made by shared; reset gives it back.
WAMixer* s_mixer = nullptr;

const char* const kDefaultBuses[] = {"music", "effects", "interface"};

float unitGain(float value) {
    // 1.7 becomes 1, and NaN fails the first comparison and becomes 0.
    return value >= 0.0f ? (value <= 1.0f ? value : 1.0f) : 0.0f;
}

WKSize screenSize() {
    WKSize size = WKDirector::sharedDirector()->getWinSize();
    // applyPlace divides by half this width, so it must stay above 0; the negated test catches NaN
    // as well.
    if (!(size.width > 0.0f)) {
        size.width = 1.0f;
    }
    return size;
}

// A node's position is given in its parent's space, so the parent converts it; without a parent
// the position is taken as a world point.
WKPoint worldPosition(WKNode* node) {
    WKNode* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The camera sound is heard from: none while a provider stands in.
WKCamera2D* hearingCamera(bool provided) {
    return provided ? nullptr : WKCamera2D::running();
}

// Two filters heard one after the other: the gains multiply, and a low
// cut beside a high cut is a band.
HostAudioFilter chain(const HostAudioFilter& a, const HostAudioFilter& b) {
    if (a.type == HostAudioFilter::kNone) {
        return b;
    }
    if (b.type == HostAudioFilter::kNone) {
        return a;
    }
    HostAudioFilter both;
    // Gains of 0.5 and 0.8 in a row give 0.4; two unlike types become a band pass below.
    both.gain = a.gain * b.gain;
    both.gainHF = a.gainHF * b.gainHF;
    both.gainLF = a.gainLF * b.gainLF;
    both.type = a.type == b.type ? a.type : HostAudioFilter::kBandPass;
    return both;
}

// Looked up afresh at each use: loading another file deletes the old player, so a kept pointer
// would dangle. Null when there is no manager, no music source or no player.
HostAudioPlayer* musicPlayer() {
    WAAudioManager* manager = AudioEngine::audioManager();
    WALongAudioSource* music = manager ? manager->backgroundMusic() : nullptr;
    return music ? music->audioSourcePlayer() : nullptr;
}

}  // namespace

WAMixer* WAMixer::shared() {
    if (!s_mixer) {
        s_mixer = new WAMixer();
    }
    return s_mixer;
}

void WAMixer::reset() {
    if (s_mixer) {
        // Cleared before the release, because the hook goes through s_mixer, which still points to
        // the object while it is destroyed.
        WAMixRecorder::setBlockHook(nullptr);
        s_mixer->release();
        s_mixer = nullptr;
    }
}

WAMixer::WAMixer() {
    for (const char* name : kDefaultBuses) {
        Bus bus;
        bus.name = name;
        m_buses.push_back(bus);
    }
    WAMixRecorder::setBlockHook(&WAMixer::blockStarts);
    // The reader captures this, so the destructor has to remove it.
    m_statsReader = WKFrameStats::addStateReader([this](WKFrameState* state) {
        state->soundsPlaying = countPlaying(&state->soundsPerBus);
    });
}

// Counts the voices not held by a pause: those paused themselves or by their bus stay in the list
// but isPlaying leaves them out. perBus, when given, is rebuilt with an entry for every bus, zeros
// included.
int WAMixer::countPlaying(std::vector<std::pair<std::string, int>>* perBus) {
    prune();
    std::vector<int> counts(m_buses.size(), 0);
    int total = 0;
    for (Voice& voice : m_voices) {
        if (isPlaying(voice.id)) {
            ++total;
            if (voice.bus >= 0 && static_cast<size_t>(voice.bus) < counts.size()) {
                ++counts[static_cast<size_t>(voice.bus)];
            }
        }
    }
    if (perBus) {
        perBus->clear();
        for (size_t i = 0; i < m_buses.size(); ++i) {
            perBus->emplace_back(m_buses[i].name, counts[i]);
        }
    }
    return total;
}

WAMixer::~WAMixer() {
    WKFrameStats::removeStateReader(m_statsReader);
    for (Voice& voice : m_voices) {
        WK_SAFE_RELEASE(voice.place.follow);
    }
    if (m_ticking) {
        WKScheduler* scheduler = WKDirector::sharedDirector()->getScheduler();
        scheduler->unscheduleUpdateForTarget(this);
        scheduler->unscheduleFixedUpdateForTarget(this);
    }
    for (Bus& bus : m_buses) {
        for (ALuint slot : bus.slots) {
            HostAudioEffects::deleteSlot(slot);
        }
    }
}

// --- Buses ---

int WAMixer::busIndex(const std::string& name) const {
    for (size_t i = 0; i < m_buses.size(); ++i) {
        if (m_buses[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A known name returns its existing index, so names stay unique, and an empty name gives -1. New
// buses go at the end, which leaves earlier indexes as they were.
int WAMixer::addBus(const std::string& name) {
    if (name.empty()) {
        return -1;
    }
    const int found = busIndex(name);
    if (found >= 0) {
        return found;
    }
    Bus bus;
    bus.name = name;
    m_buses.push_back(bus);
    return static_cast<int>(m_buses.size()) - 1;
}

void WAMixer::setBusVolume(int bus, float gain) {
    if (bus < 0 || bus >= static_cast<int>(m_buses.size())) {
        return;
    }
    WAMixRecorder::sync();
    m_buses[static_cast<size_t>(bus)].volume = unitGain(gain);
    applyBus(bus);
}

float WAMixer::busVolume(int bus) const {
    return bus >= 0 && bus < static_cast<int>(m_buses.size()) ? m_buses[static_cast<size_t>(bus)].volume : 0.0f;
}

void WAMixer::setBusMuted(int bus, bool muted) {
    if (bus < 0 || bus >= static_cast<int>(m_buses.size())) {
        return;
    }
    WAMixRecorder::sync();
    m_buses[static_cast<size_t>(bus)].muted = muted;
    applyBus(bus);
}

bool WAMixer::busMuted(int bus) const {
    return bus >= 0 && bus < static_cast<int>(m_buses.size()) && m_buses[static_cast<size_t>(bus)].muted;
}

void WAMixer::setBusPaused(int bus, bool paused) {
    // An unchanged state must return here: a second pause would find the music already halted and
    // overwrite heldByBus with false, and the music would not come back with the bus.
    if (bus < 0 || bus >= static_cast<int>(m_buses.size()) || m_buses[static_cast<size_t>(bus)].paused == paused) {
        return;
    }
    WAMixRecorder::sync();
    m_buses[static_cast<size_t>(bus)].paused = paused;
    prune();
    for (Voice& voice : m_voices) {
        // A voice paused by its own id stays paused when the bus resumes.
        if (voice.bus != bus || voice.paused) {
            continue;
        }
        if (voice.kind == kMusic) {
            // Music that played to its end before the pause stays ended.
            HostAudioPlayer* player = musicPlayer();
            if (player && paused) {
                voice.heldByBus = player->isPlaying();
                player->pause();
            } else if (player && voice.heldByBus) {
                voice.heldByBus = false;
                player->play();
            }
        } else {
            paused ? alSourcePause(voice.source) : alSourcePlay(voice.source);
            // Reading the error clears it, so a failure here is not taken for one of a later call.
            alGetError();
        }
    }
}

bool WAMixer::busPaused(int bus) const {
    return bus >= 0 && bus < static_cast<int>(m_buses.size()) && m_buses[static_cast<size_t>(bus)].paused;
}

bool WAMixer::effectsAvailable() {
    // Asked before the first sound (a bus's reverb set at launch), the
    // device is opened now: it is the device's answer that counts, not that
    // none was open yet.
    AudioEngine::sharedEngine();
    if (HostAudioEffects::available()) {
        return true;
    }
    // Logged once per mixer; later calls just answer false.
    if (!m_effectsSaid) {
        m_effectsSaid = true;
        WKLog("WickAudio: this sound device has no effects (EFX): filters, reverb and echo are not heard, the "
              "sound plays dry");
    }
    return false;
}

void WAMixer::setBusFilter(int bus, const HostAudioFilter& filter) {
    if (bus < 0 || bus >= static_cast<int>(m_buses.size())) {
        return;
    }
    // Taking a filter off is accepted even without effects.
    if (filter.type != HostAudioFilter::kNone && !effectsAvailable()) {
        return;
    }
    WAMixRecorder::sync();
    m_buses[static_cast<size_t>(bus)].filter = filter;
    applyBus(bus);
}

void WAMixer::setBusSend(int bus, HostAudioEffects::Kind kind, float level) {
    if (bus < 0 || bus >= static_cast<int>(m_buses.size())) {
        return;
    }
    Bus& b = m_buses[static_cast<size_t>(bus)];
    // Send 0 carries reverb and send 1 the other kind; each bus has one slot per send, shared by
    // its voices.
    const int send = kind == HostAudioEffects::kReverb ? 0 : 1;
    level = unitGain(level);
    if (level > 0.0f && !effectsAvailable()) {
        return;
    }
    WAMixRecorder::sync();
    b.sends[send] = level;
    // A send turned down to 0 keeps its slot, so raising it again reuses the same effect.
    if (level > 0.0f && b.slots[send] == 0) {
        // Made when first asked for: a bus without sends holds no effect.
        b.slots[send] = HostAudioEffects::createSlot(kind);
    }
    applyBus(bus);
}

void WAMixer::setMasterVolume(float gain) {
    WAMixRecorder::sync();
    m_master = unitGain(gain);
    // The master is part of every bus gain, so the voices of all buses have to be written again.
    for (size_t bus = 0; bus < m_buses.size(); ++bus) {
        applyBus(static_cast<int>(bus));
    }
}

float WAMixer::busGain(int bus) const {
    if (bus < 0 || bus >= static_cast<int>(m_buses.size())) {
        return 0.0f;
    }
    const Bus& b = m_buses[static_cast<size_t>(bus)];
    // Volume 0.5 under a master of 0.8 gives 0.4. A muted bus keeps its volume for when it is
    // unmuted.
    return b.muted ? 0.0f : b.volume * m_master;
}

void WAMixer::applyBus(int bus) {
    // Dead voices go first: their source may be playing another voice's sound by now, which would
    // take on their settings.
    prune();
    for (Voice& voice : m_voices) {
        if (voice.bus == bus) {
            apply(voice);
        }
    }
}

// --- Voices ---

uint32_t WAMixer::playEffect(int soundId, int bus, float volume, float pitch, float pan, bool loop,
                             const Place& place, bool stereo) {
    // 0 means no voice was started; find gives null for it, so passing it to the other calls
    // changes nothing.
    WASoundEngine* engine = AudioEngine::soundEngine();
    if (!engine || bus < 0 || bus >= static_cast<int>(m_buses.size())) {
        return 0;
    }
    WAMixRecorder::sync();
    Voice voice;
    voice.id = m_nextId++;
    voice.bus = bus;
    voice.volume = unitGain(volume);
    voice.pitch = pitch;
    voice.pan = pan;
    voice.loop = loop;
    voice.stereo = stereo;
    voice.place = place;
    // The voice holds its own reference to the followed node; every path that drops the voice or
    // its place has to release it.
    WK_SAFE_RETAIN(voice.place.follow);
    locate(voice.place);
    // The callback applies the settings while the voice is still a local; push_back below copies
    // it together with the effected flag that apply may have set.
    const ALuint source = engine->playSound(soundId, 0, pitch, 0.0f, 0.0f, loop, [&](ALuint s) {
        voice.source = s;
        apply(voice);
    });
    if (source == kWAPlayRefused || source == kWANoFreeSource) {
        WK_SAFE_RELEASE(voice.place.follow);
        return 0;
    }
    voice.source = source;
    // Tells this play from a later one on the same source: alive compares it with the engine's
    // current serial.
    voice.serial = engine->playSerial(source);
    // The voice this source played before (ended, or taken over) goes. No
    // pruning of the rest here: asking OpenAL for every voice's state at
    // each start made starting n sounds in a row cost n x n queries. Each
    // source holds at most one voice, so the list stays as short as the
    // pool, and the calls that act on voices prune first.
    for (size_t i = 0; i < m_voices.size(); ++i) {
        if (m_voices[i].kind == kEffect && m_voices[i].source == source) {
            WK_SAFE_RELEASE(m_voices[i].place.follow);
            m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // A sound started on a paused bus gets its voice but waits; it is not marked paused itself, so
    // setBusPaused plays it when the bus resumes.
    if (m_buses[static_cast<size_t>(bus)].paused) {
        alSourcePause(source);
        alGetError();
    }
    m_voices.push_back(voice);
    // A placed sound needs ticks only where the ear can move; heard from the fixed middle of the
    // screen, its pan is settled once.
    if (voice.place.follow || (voice.place.placed && (m_listener || WKCamera2D::running()))) {
        needTicks();
    }
    return voice.id;
}

uint32_t WAMixer::adoptMusic(float volume) {
    WAMixRecorder::sync();
    prune();
    // One music stream: the voice that had it ends.
    musicReplaced();
    Voice voice;
    voice.id = m_nextId++;
    voice.kind = kMusic;
    voice.bus = busIndex("music");
    voice.volume = unitGain(volume);
    voice.loop = true;
    // The raised serial makes any earlier music voice dead to alive, and the next prune drops it;
    // only this voice matches.
    voice.serial = m_musicSerial;
    m_voices.push_back(voice);
    apply(m_voices.back());
    return voice.id;
}

uint32_t WAMixer::musicVoice() {
    prune();
    for (const Voice& voice : m_voices) {
        if (voice.kind == kMusic) {
            return voice.id;
        }
    }
    return 0;
}

void WAMixer::musicReplaced() {
    ++m_musicSerial;
}

bool WAMixer::alive(const Voice& voice) {
    if (voice.kind == kMusic) {
        // The stream keeps its settings through pauses and its end, until
        // another replaces it or it is stopped.
        return voice.serial == m_musicSerial && musicPlayer() != nullptr;
    }
    WASoundEngine* engine = AudioEngine::soundEngine();
    // Tested before the state, because a source that was taken over may well be playing, but for
    // another voice.
    if (!engine || engine->playSerial(voice.source) != voice.serial) {
        return false;
    }
    // Counts as ended if the query fails and writes nothing.
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    alGetError();
    // Paused sources stay alive so that resume can still find their voice.
    return state == AL_PLAYING || state == AL_PAUSED;
}

void WAMixer::prune() {
    for (size_t i = 0; i < m_voices.size();) {
        if (alive(m_voices[i])) {
            // The index moves only past a voice that is kept; after an erase the next one has slid
            // into its place.
            ++i;
            continue;
        }
        WK_SAFE_RELEASE(m_voices[i].place.follow);
        m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

WAMixer::Voice* WAMixer::find(uint32_t id) {
    if (id == 0) {
        return nullptr;
    }
    for (Voice& voice : m_voices) {
        if (voice.id == id) {
            // An id whose sound has ended gives null just like an unknown one, and the whole list
            // is pruned on the way.
            if (!alive(voice)) {
                prune();
                return nullptr;
            }
            return &voice;
        }
    }
    return nullptr;
}

HostAudioFilter WAMixer::combined(const Voice& voice) const {
    // The bus index needs no test here: playEffect refuses unknown buses, and the music bus exists
    // from the constructor on.
    return chain(voice.filter, m_buses[static_cast<size_t>(voice.bus)].filter);
}

void WAMixer::applyPlace(Voice& voice, ALuint source) {
    float pan = voice.pan;
    float attenuation = 1.0f;
    // By default OpenAL does not position buffers with more than one channel, so stereo voices
    // keep their own pan and get no distance attenuation.
    if (voice.place.placed && !voice.stereo) {
        const WKSize screen = screenSize();
        float zoom = 1.0f;
        const WKPoint heard = heardOffset(voice.place, &zoom);
        // Half a screen from the ear is full pan: on a screen 960 wide an offset of 240 gives 240
        // / 480 = 0.5, and 700 is held at 1.
        pan = std::max(-1.0f, std::min(1.0f, heard.x / (screen.width * 0.5f)));
        // A distance left at 0 follows the visible width, half of it for the reference and twice
        // for the maximum: 960 wide at zoom 2 gives 240 and 960.
        const float reference = m_reference > 0.0f ? m_reference : screen.width * 0.5f / zoom;
        const float maximum = std::max(reference, m_maximum > 0.0f ? m_maximum : screen.width * 2.0f / zoom);
        // The offset is measured on screen, so dividing by the zoom gives a distance in world
        // units; stopping at the maximum keeps far sounds from fading further.
        const float distance =
            std::min(maximum, std::sqrt(heard.x * heard.x + heard.y * heard.y) / zoom);
        if (distance > reference) {
            // Reference 240, rolloff 1 and distance 720 give 240 / (240 + 480), a third of the
            // gain; within the reference nothing is lost.
            attenuation = reference / (reference + m_rolloff * (distance - reference));
        }
    }
    // On the unit circle in front of the listener, so loudness stays even
    // across the pan.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Pan 0.6 gives z = -0.8. The inner max keeps the root real when setPan was given a value
    // beyond 1.
    alSource3f(source, AL_POSITION, pan, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - pan * pan)));
    alSourcef(source, AL_GAIN, voice.volume * voice.fade * attenuation * busGain(voice.bus));
}

void WAMixer::apply(Voice& voice) {
    if (voice.kind == kMusic) {
        HostAudioPlayer* player = musicPlayer();
        // Music uses neither a place nor the bus sends. Its gain goes through setMixGain, apart
        // from the setVolume that the music source itself calls.
        if (player) {
            player->setMixGain(voice.volume * voice.fade * busGain(voice.bus));
            player->setPan(voice.pan);
            player->setPitch(voice.pitch);
            player->setFilter(combined(voice));
        }
        return;
    }
    applyPlace(voice, voice.source);
    alSourcef(voice.source, AL_PITCH, voice.pitch);
    alSourcei(voice.source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    const HostAudioFilter filter = combined(voice);
    const Bus& bus = m_buses[static_cast<size_t>(voice.bus)];
    // Once a filter or a send was put on the source, every change is put
    // there too: taking one off must reach the sound playing.
    if (filter.type != HostAudioFilter::kNone || bus.slots[0] || bus.slots[1] || voice.effected) {
        HostAudioEffects::setDirectFilter(voice.source, filter);
        for (int send = 0; send < 2; ++send) {
            HostAudioEffects::setSend(voice.source, send, bus.slots[send], bus.sends[send]);
        }
        voice.effected = true;
    }
    alGetError();
}

bool WAMixer::isPlaying(uint32_t id) {
    Voice* voice = find(id);
    // A music voice outlives the end of its stream, so the player is asked. For an effect, find
    // has already tested the source, which leaves only the two kinds of pause.
    if (voice && voice->kind == kMusic) {
        HostAudioPlayer* player = musicPlayer();
        return player && player->isPlaying();
    }
    return voice && !voice->paused && !busPaused(voice->bus);
}

bool WAMixer::isPaused(uint32_t id) {
    Voice* voice = find(id);
    return voice && voice->paused;
}

void WAMixer::setVolume(uint32_t id, float volume) {
    if (Voice* voice = find(id)) {
        WAMixRecorder::sync();
        // The volume heard from now on: a fade running ends, and what it
        // had faded goes with it.
        voice->volume = unitGain(volume);
        voice->fade = 1.0f;
        voice->fading = false;
        apply(*voice);
    }
}

void WAMixer::setPitch(uint32_t id, float pitch) {
    if (Voice* voice = find(id)) {
        WAMixRecorder::sync();
        voice->pitch = pitch;
        apply(*voice);
    }
}

void WAMixer::setPan(uint32_t id, float pan) {
    if (Voice* voice = find(id)) {
        WAMixRecorder::sync();
        voice->pan = pan;
        // A placed voice takes its pan from the place, so the place and the followed node have to
        // go for this pan to be heard.
        voice->place.placed = false;
        WK_SAFE_RELEASE_NULL(voice->place.follow);
        apply(*voice);
    }
}

void WAMixer::setLoop(uint32_t id, bool loop) {
    if (Voice* voice = find(id)) {
        WAMixRecorder::sync();
        voice->loop = loop;
        if (voice->kind == kMusic) {
            // A source gets its looping through apply, but the player keeps a repeat count of its
            // own.
            if (HostAudioPlayer* player = musicPlayer()) {
                player->setNumberOfLoops(loop ? -1 : 0);
            }
        }
        apply(*voice);
    }
}

void WAMixer::setFilter(uint32_t id, const HostAudioFilter& filter) {
    if (filter.type != HostAudioFilter::kNone && !effectsAvailable()) {
        return;
    }
    if (Voice* voice = find(id)) {
        WAMixRecorder::sync();
        voice->filter = filter;
        apply(*voice);
    }
}

void WAMixer::setPlace(uint32_t id, const Place& place) {
    if (Voice* voice = find(id)) {
        WAMixRecorder::sync();
        // Retained before the old one is released: if both are the same node, releasing first
        // could destroy it.
        WK_SAFE_RETAIN(place.follow);
        WK_SAFE_RELEASE(voice->place.follow);
        voice->place = place;
        locate(voice->place);
        // locate marks a followed node's place as placed, so this test covers followed nodes too.
        if (voice->place.placed) {
            needTicks();
        }
        apply(*voice);
    }
}

void WAMixer::stop(uint32_t id) {
    if (Voice* voice = find(id)) {
        WAMixRecorder::sync();
        if (voice->kind == kMusic) {
            if (HostAudioPlayer* player = musicPlayer()) {
                player->stop();
            }
            // A stopped player still exists, so raising the serial is what ends the music voice.
            musicReplaced();
        } else {
            alSourceStop(voice->source);
            alGetError();
        }
        prune();
    }
}

void WAMixer::pause(uint32_t id) {
    if (Voice* voice = find(id)) {
        WAMixRecorder::sync();
        voice->paused = true;
        if (voice->kind == kMusic) {
            if (HostAudioPlayer* player = musicPlayer()) {
                player->pause();
            }
        } else {
            alSourcePause(voice->source);
            alGetError();
        }
    }
}

void WAMixer::resume(uint32_t id) {
    Voice* voice = find(id);
    if (!voice || !voice->paused) {
        return;
    }
    WAMixRecorder::sync();
    voice->paused = false;
    // Lifting the voice's own pause is not heard while the bus is paused. Only music needs the
    // mark, as setBusPaused plays every effect that is not paused itself.
    if (busPaused(voice->bus)) {
        voice->heldByBus = voice->kind == kMusic;  // plays when the bus does
        return;
    }
    if (voice->kind == kMusic) {
        if (HostAudioPlayer* player = musicPlayer()) {
            player->play();
        }
    } else {
        alSourcePlay(voice->source);
        alGetError();
    }
}

void WAMixer::fade(uint32_t id, float to, float seconds, bool stopAtEnd) {
    Voice* voice = find(id);
    if (!voice) {
        return;
    }
    WAMixRecorder::sync();
    // From the volume heard now to the one asked for: the volume set before
    // is folded into the fade, so a sound at half faded to full ends at full.
    voice->fade *= voice->volume;
    // At volume 0.5 faded to 1, fade is now 0.5 and volume 1: the product starts where it was and
    // ends at 1.
    voice->volume = 1.0f;
    voice->fadeFrom = voice->fade;
    voice->fadeTo = unitGain(to);
    voice->fadeStart = now();
    voice->fadeLength = seconds > 0.0f ? seconds : 0.0;
    voice->fading = true;
    voice->stopAtFadeEnd = stopAtEnd;
    // A fade without length finishes in this call, since t is taken as 1; with stopAtEnd the voice
    // is stopped and pruned here.
    advanceFades(voice->fadeStart);
    needTicks();
}

// --- Time ---

double WAMixer::now() const {
    // While recording, time is the number of rendered samples, so fades fall on the same samples
    // at any frame rate.
    if (WAMixRecorder::active()) {
        return static_cast<double>(WAMixRecorder::rendered()) / HostAudioDevice::kLoopbackRate;
    }
    // Advances only while update is scheduled, which is enough: fades use just the difference from
    // fadeStart, and fade asks for ticks.
    return m_time;
}

void WAMixer::advanceFades(double time) {
    bool ended = false;
    for (Voice& voice : m_voices) {
        if (!voice.fading) {
            continue;
        }
        // Started at 2.0 with a length of 4, time 3.0 gives t = 0.25, so a fade from 1 to 0 stands
        // at 0.75.
        const double t = voice.fadeLength > 0.0 ? (time - voice.fadeStart) / voice.fadeLength : 1.0;
        if (t >= 1.0) {
            voice.fade = voice.fadeTo;
            voice.fading = false;
            if (voice.stopAtFadeEnd) {
                if (voice.kind == kMusic) {
                    if (HostAudioPlayer* player = musicPlayer()) {
                        player->stop();
                    }
                    musicReplaced();
                } else {
                    alSourceStop(voice.source);
                }
                ended = true;
                continue;
            }
        } else {
            voice.fade = static_cast<float>(voice.fadeFrom + (voice.fadeTo - voice.fadeFrom) * std::max(0.0, t));
        }
        apply(voice);
    }
    // Pruned after the loop, as erasing inside it would upset the iteration.
    if (ended) {
        prune();
    }
}

// Called from inside the recorder's render, so while recording fades step once per block of 1024
// samples, and their values are applied without a sync.
void WAMixer::blockStarts(int64_t sample) {
    if (s_mixer && !s_mixer->m_voices.empty()) {
        s_mixer->advanceFades(static_cast<double>(sample) / HostAudioDevice::kLoopbackRate);
    }
}

void WAMixer::needTicks() {
    if (m_ticking) {
        return;
    }
    // Both callbacks are added and removed together under this flag, so neither is registered
    // twice.
    m_ticking = true;
    WKScheduler* scheduler = WKDirector::sharedDirector()->getScheduler();
    // Last, after the world has moved this frame.
    scheduler->scheduleUpdateForTarget(this, 1 << 30, false);
    scheduler->scheduleFixedUpdateForTarget(this, 1 << 30, false);
}

void WAMixer::update(float dt) {
    m_time += dt;
    // A listener that can move (a camera, a provider) keeps placed sounds
    // heard from where it stands.
    const bool earMoves = m_listener || WKCamera2D::running();
    // Worked out before the fades move, so a fade that ends in this update keeps the ticks for one
    // more.
    bool busy = false;
    for (const Voice& voice : m_voices) {
        busy = busy || voice.fading || voice.place.follow || (voice.place.placed && earMoves);
    }
    if (!WAMixRecorder::active()) {
        // Rendered to a file, fades move at the blocks' starts instead.
        advanceFades(m_time);
    }
    prune();
    if (!busy && m_ticking) {
        m_ticking = false;
        WKScheduler* scheduler = WKDirector::sharedDirector()->getScheduler();
        scheduler->unscheduleUpdateForTarget(this);
        scheduler->unscheduleFixedUpdateForTarget(this);
    }
}

void WAMixer::fixedUpdate(float /*step*/) {
    // Followed nodes and the camera move in the world's steps: heard at
    // each step's moment, the same at any frame rate.
    const Ear now = ear();
    // With the ear still, only voices that follow a node are placed again; once it has moved,
    // every placed voice is.
    const bool earMoved = !(now == m_heardEar);
    m_heardEar = now;
    bool any = false;
    for (const Voice& voice : m_voices) {
        any = any || voice.place.follow || (earMoved && voice.place.placed);
    }
    // Leaves before the sync, so a step in which nothing moved causes no rendering.
    if (!any) {
        return;
    }
    WAMixRecorder::sync();
    for (Voice& voice : m_voices) {
        // alive keeps a finished voice from writing to a source that another sound has taken over.
        if ((voice.place.follow || (earMoved && voice.place.placed)) && alive(voice)) {
            locate(voice.place);
            apply(voice);
        }
    }
}

// --- The listener ---

void WAMixer::setListenerProvider(const std::function<WKPoint()>& provider) {
    m_listener = provider;
}

WKPoint WAMixer::listener() const {
    // A provider comes before the running camera, and the camera before the middle of the screen.
    if (m_listener) {
        return m_listener();
    }
    if (WKCamera2D* camera = hearingCamera(false)) {
        return camera->getCentre();
    }
    const WKSize screen = WKDirector::sharedDirector()->getWinSize();
    return WKPoint(screen.width * 0.5f, screen.height * 0.5f);
}

bool WAMixer::Ear::operator==(const Ear& other) const {
    // Compared exactly, so the smallest move counts. Another camera at the same spot counts as a
    // move too.
    return camera == other.camera && position.x == other.position.x && position.y == other.position.y &&
           offset.x == other.offset.x && offset.y == other.offset.y && zoom == other.zoom &&
           rotation == other.rotation;
}

WAMixer::Ear WAMixer::ear() const {
    Ear ear;
    if (m_listener) {
        // The mixer's own address stands for the provider, so gaining or losing one is noticed
        // even when the position stays the same.
        ear.camera = this;
        ear.position = m_listener();
    } else if (WKCamera2D* camera = WKCamera2D::running()) {
        ear.camera = camera;
        ear.position = camera->getPosition();
        ear.offset = camera->getOffset();
        ear.zoom = camera->getZoom();
        ear.rotation = camera->getRotation();
    }
    return ear;
}

void WAMixer::locate(Place& place) const {
    // A place without a node keeps the point it was given.
    if (!place.follow) {
        return;
    }
    place.placed = true;
    place.onScreen = true;
    WKCamera2D* camera = hearingCamera(static_cast<bool>(m_listener));
    if (camera) {
        // Up to the camera: there the point is a world point.
        WKPoint point = place.follow->getPosition();
        WKNode* node = place.follow->getParent();
        // Each step carries the point into the next parent's space and stops below the camera,
        // whose own transform is left out. A node that is not under the camera runs out of parents
        // and is placed as a point on screen.
        while (node && node != camera) {
            point = WKPointApplyAffineTransform(point, node->nodeToParentTransform());
            node = node->getParent();
        }
        if (node == camera) {
            place.point = point;
            place.onScreen = false;
            return;
        }
    }
    place.point = worldPosition(place.follow);
}

WKPoint WAMixer::heardOffset(const Place& place, float* zoom) const {
    *zoom = 1.0f;
    // With a provider the offset is a plain difference of two points, and the zoom stays 1.
    if (m_listener) {
        const WKPoint ear = m_listener();
        return WKPoint(place.point.x - ear.x, place.point.y - ear.y);
    }
    WKCamera2D* camera = hearingCamera(false);
    // Points under the camera are measured through it; points on screen, such as those of an
    // interface, are measured from the middle of the screen wherever the camera stands.
    if (camera && !place.onScreen) {
        *zoom = camera->getZoom();
        return camera->stepOffsetOnScreen(place.point);
    }
    const WKSize screen = WKDirector::sharedDirector()->getWinSize();
    return WKPoint(place.point.x - screen.width * 0.5f, place.point.y - screen.height * 0.5f);
}

// A distance stored as 0 makes applyPlace use the visible width, and a negative or NaN rolloff
// becomes 1. Sounds already playing take the new model when they are next applied.
void WAMixer::setDistanceModel(float reference, float maximum, float rolloff) {
    m_reference = reference > 0.0f ? reference : 0.0f;
    m_maximum = maximum > 0.0f ? maximum : 0.0f;
    m_rolloff = rolloff >= 0.0f ? rolloff : 1.0f;
}

}  // namespace wick
