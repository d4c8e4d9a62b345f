/*
 * Keeps a table of OpenAL buffers indexed by sound id and a fixed pool of sources shared out among
 * groups, and plays the one through the other. init() opens the device, makes the names and puts
 * the usable sources in one group; without that, functioning_ stays false and playing is refused.
 * Loading decodes a file and fills a slot, and playSound picks a source from the group, attaches
 * the slot's buffer and starts it. The recursive buffer mutex guards the table, which moves in
 * memory when it grows. Unloading relies on the buffer name recorded with each source to detach it
 * first.
 */
#include "audio/WASoundEngine.h"

#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "audio/WAAsynchBufferLoader.h"
#include "audio/WAReadAudioFile.h"
#include "audio/WASoundSource.h"
#include "audio/WAUtilities.h"
#include "audio/host/HostAudioDevice.h"
#include "engine/base/WKLog.h"
#include "audio/host/HostAudioEffects.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKBool.h"
#include "engine/base/WKDouble.h"
#include "engine/base/WKFloat.h"
#include "engine/base/WKInteger.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"
#include "engine/platform/host/queues/HostOperationQueue.h"
#include "engine/platform/host/queues/HostThreadRules.h"

namespace wick {

namespace {

// Both the length of the _sources array and the ceiling on what is asked of OpenAL; the device may
// grant fewer, and sourceTotal_ holds the number that work.
const int kMaxSources = 32;
const int kInitialBuffers = 64;
const int kBufferIncrement = 16;
// Sound ids are small; a request far beyond any real table is refused like a
// failed reallocation instead of asking for gigabytes.
const int kMaxBufferTotal = 16384;

// Static, so one rate serves every engine in the process. The flag tells a rate set by the caller
// from the 44100 that _initOpenAL fills in.
float s_mixerSampleRate = 0.0f;
bool s_mixerRateSet = false;

typedef ALvoid (*MixerOutputRateProc)(const ALdouble value);

// Null where the OpenAL library has no such extension; _initOpenAL then skips the call and the
// library keeps its own output rate.
MixerOutputRateProc mixerOutputRateProc() {
    // Looked up once and remembered.
    static MixerOutputRateProc s_proc = reinterpret_cast<MixerOutputRateProc>(
        alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
    return s_proc;
}

// Turns a boxed number into a group size. Fractions are cut toward zero (3.9 gives 3), and null or
// an object of another type gives 0, which makes an empty group.
int numberAsInt(WKObject* element) {
    double value = 0.0;
    if (WKInteger* i = dynamic_cast<WKInteger*>(element)) {
        return i->getValue();
    }
    if (WKFloat* f = dynamic_cast<WKFloat*>(element)) {
        value = f->getValue();
    } else if (WKDouble* d = dynamic_cast<WKDouble*>(element)) {
        value = d->getValue();
    } else if (WKBool* b = dynamic_cast<WKBool*>(element)) {
        return b->getValue() ? 1 : 0;
    } else {
        return 0;
    }
    // NaN and infinities must go before the cast, because converting a double that an int cannot
    // hold is undefined behaviour. The two clamps below cover finite values for the same reason.
    if (!std::isfinite(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace

// Read only in _initOpenAL, so a rate set after an engine's init() has no effect on that engine.
void WASoundEngine::setMixerSampleRate(float sampleRate) {
    s_mixerSampleRate = sampleRate;
    s_mixerRateSet = true;
}

WASoundEngine::WASoundEngine()
    : bufferTotal(0),
      _buffers(nullptr),
      _sources(nullptr),
      _sourceGroups(nullptr),
      context(nullptr),
      _sourceGroupTotal(0),
      _preMuteGain(1.0f),
      _mutexBufferLoad(nullptr),
      mute_(false),
      enabled_(true),
      lastErrorCode_(AL_NO_ERROR),
      functioning_(false),
      asynchLoadProgress_(0.0f),
      getGainWorks_(false),
      sourceTotal_(0),
      _device(nullptr),
      _loadQueue(nullptr) {}

// Returns true even when there is no memory or no audio device; functioning_ tells whether sound
// can be played. Without a device the buffer table still exists, but its slots have no OpenAL
// names.
bool WASoundEngine::init() {
    _mutexBufferLoad = new std::recursive_mutex();
    asynchLoadProgress_.store(0.0f);
    bufferTotal = kInitialBuffers;
    _buffers = static_cast<_bufferInfo*>(calloc(static_cast<size_t>(bufferTotal), sizeof(_bufferInfo)));
    if (!_buffers) {
        bufferTotal = 0;
        return true;
    }
    // The order matters: names can be made only in a current context, and the default group needs
    // the sourceTotal_ that _generateSources counts. Passing that count as the single definition
    // makes group 0 own all usable sources.
    if (_initOpenAL()) {
        _generateBuffers(0, bufferTotal - 1);
        _generateSources();
        alGetError();
        defineSourceGroups(&sourceTotal_, 1);
        functioning_ = true;
        // mute_ is still false from the constructor, so this reads the listener's real gain and
        // not the stored one.
        _preMuteGain = masterGain();
        mute_ = false;
        enabled_ = true;
        _testGetGain();
    }
    return true;
}

bool WASoundEngine::_initOpenAL() {
    if (!s_mixerRateSet) {
        s_mixerSampleRate = 44100.0f;
    }
    // Asked for before the device is opened and the context created, so the rate is in place when
    // they are.
    if (MixerOutputRateProc proc = mixerOutputRateProc()) {
        proc(static_cast<ALdouble>(s_mixerSampleRate));
    }
    // The default device, shared with the music players: one output stream.
    _device = HostAudioDevice::acquire();
    if (_device) {
        context = HostAudioDevice::createContext(_device);
    }
    if (!_device) {
        WKLog("WickAudio: no audio device: sounds are not heard (to run without one, set ALSOFT_DRIVERS=null)");
    }
    // A device without a context is handed back here, so that acquire and release stay paired and
    // the destructor finds _device null.
    if (!_device || !context) {
        if (_device) {
            HostAudioDevice::release(_device);
            _device = nullptr;
        }
        return false;
    }
    alcMakeContextCurrent(context);
    return true;
}

// Makes names for the slots startIndex to endIndex, both included, and needs a current context.
// bufferState is 0 for an empty slot with a name, 1 for a loaded one and 2 for a failed one. A
// slot left at 2 is not lost: the next load goes through _unloadBufferLocked, which asks for a new
// name.
void WASoundEngine::_generateBuffers(int startIndex, int endIndex) {
    // alGetError returns the stored error and clears it, so an error left by earlier calls would
    // otherwise be blamed on the first buffer.
    alGetError();
    for (int i = startIndex; i <= endIndex; ++i) {
        _buffers[i].bufferId = 0;
        alGenBuffers(1, &_buffers[i].bufferId);
        _buffers[i].bufferState = alGetError() == AL_NO_ERROR ? 0 : 2;
    }
}

// Takes sources until OpenAL refuses one or the pool is full. The usable ones therefore sit at
// indices 0 to sourceTotal_ - 1 with no gaps, which the group runs and the loops over sourceTotal_
// depend on.
void WASoundEngine::_generateSources() {
    _sources = new _sourceInfo[kMaxSources]();
    sourceTotal_ = 0;
    alGetError();
    while (sourceTotal_ < kMaxSources) {
        _sourceInfo& info = _sources[sourceTotal_];
        info.sourceId = 0;
        info.attachedBufferId = 0;
        alGenSources(1, &info.sourceId);
        if (alGetError() != AL_NO_ERROR) {
            info.usable = false;
            info.sourceId = 0;
            break;
        }
        alSourcei(info.sourceId, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            // Keep the name so destruction can still delete it.
            alDeleteSources(1, &info.sourceId);
            alGetError();
            info.sourceId = 0;
            break;
        }
        info.usable = true;
        ++sourceTotal_;
    }
    // Slots past the last usable source keep the id 0, so sourceIdAtIndex can answer for the whole
    // array.
    for (int i = sourceTotal_; i < kMaxSources; ++i) {
        _sources[i].usable = false;
        _sources[i].sourceId = 0;
        _sources[i].attachedBufferId = 0;
        _sources[i].playSerial = 0;
        _sources[i].dressed = false;
    }
}

// Finds out whether a gain written to a source can be read back, and keeps the answer in
// getGainWorks_. Source 0 is left at 0.7, which does no harm since playSound sets the gain on each
// play.
void WASoundEngine::_testGetGain() {
    if (sourceTotal_ <= 0) {
        getGainWorks_ = false;
        return;
    }
    const float testValue = 0.7f;
    ALuint testSource = _sources[0].sourceId;
    // Writing 0 first makes sure that a match below comes from the second write and not from a
    // value already there.
    alSourcef(testSource, AL_GAIN, 0.0f);
    alSourcef(testSource, AL_GAIN, testValue);
    ALfloat readValue = 0.0f;
    alGetSourcef(testSource, AL_GAIN, &readValue);
    // An exact comparison is meant: the same float was written, so a working getter returns it bit
    // for bit.
    getGainWorks_ = readValue == testValue;
    alGetError();
}

// The order is the point here: background work ends first, then source objects are cut loose, then
// sources, buffers, context and device go, each before the thing it depends on.
WASoundEngine::~WASoundEngine() {
    // Background fills finish before anything they touch goes away.
    delete _loadQueue;
    _loadQueue = nullptr;

    // These objects are reference counted and may outlive the engine. The list owns no reference,
    // so they are not released, only stopped from pointing at a destroyed engine.
    for (WASoundSource* held : _heldSources) {
        held->_engine = nullptr;
    }
    _heldSources.clear();

    // Tear down in the engine's own context even when another is current
    // (a second engine) or none is (an interruption), then put that back.
    ALCcontext* previous = alcGetCurrentContext();
    bool switched = context && previous != context;
    if (switched) {
        alcMakeContextCurrent(context);
    }

    if (_sources) {
        stopAllSounds();
    }
    _freeSourceGroups();
    if (_sources) {
        for (int i = 0; i < sourceTotal_; ++i) {
            // Sources go before buffers because OpenAL refuses to delete a buffer that is still
            // attached to a source.
            alSourcei(_sources[i].sourceId, AL_BUFFER, 0);
            alDeleteSources(1, &_sources[i].sourceId);
            lastErrorCode_ = alGetError();
        }
    }
    if (_buffers) {
        for (int i = 0; i < bufferTotal; ++i) {
            if (_buffers[i].bufferId != 0) {
                alDeleteBuffers(1, &_buffers[i].bufferId);
            }
        }
        alGetError();
        free(_buffers);
        _buffers = nullptr;
    }
    // The engine's own context and device, not whichever happens to be current.
    if (context) {
        // A context must not be current while it is destroyed. If another was current on entry it
        // comes back; otherwise none is left current.
        alcMakeContextCurrent(switched ? previous : nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (_device) {
        // Closed here only when no music player still holds it.
        HostAudioDevice::release(_device);
        _device = nullptr;
    }
    delete[] _sources;
    _sources = nullptr;
    delete _mutexBufferLoad;
}

// ---------------------------------------------------------------- buffers

bool WASoundEngine::_resizeBuffers(int increment) {
    int newTotal = bufferTotal + increment;
    if (increment <= 0 || newTotal > kMaxBufferTotal) {
        return false;
    }
    // On failure realloc leaves the old block untouched, so _buffers and bufferTotal still
    // describe a valid table. On success the block may have moved, so references into the old
    // table are dead; callers hold the buffer lock and index afresh.
    void* grown = realloc(_buffers, static_cast<size_t>(newTotal) * sizeof(_bufferInfo));
    if (!grown) {
        return false;
    }
    _buffers = static_cast<_bufferInfo*>(grown);
    // realloc does not clear the added part; without this the new slots would carry random sizes
    // and formats.
    memset(&_buffers[bufferTotal], 0, static_cast<size_t>(increment) * sizeof(_bufferInfo));
    int oldTotal = bufferTotal;
    bufferTotal = newTotal;
    _generateBuffers(oldTotal, newTotal - 1);
    return true;
}

// Copies PCM data into the slot for soundId, growing the table if needed. The caller keeps
// ownership of soundData, since alBufferData takes its own copy. Returns false without a working
// engine, for an id out of range, for null data or on an OpenAL error.
bool WASoundEngine::loadBufferFromData(int soundId, void* soundData, ALenum format, ALsizei size, ALsizei freq) {
    if (!_mutexBufferLoad) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(*_mutexBufferLoad);
    if (!functioning_ || soundId < 0) {
        return false;
    }
    if (soundId >= bufferTotal) {
        // Rounds the shortfall up to whole increments. With 64 slots, id 70 gives (70 - 64 + 1 +
        // 15) / 16 = 1 step and 80 slots; id 80 gives 32 / 16 = 2 steps and 96 slots.
        int steps = (soundId - bufferTotal + 1 + kBufferIncrement - 1) / kBufferIncrement;
        if (soundId >= kMaxBufferTotal || !_resizeBuffers(steps * kBufferIncrement)) {
            return false;
        }
    }
    if (!soundData) {
        // A failed decode arrives here as null data. Marking the slot as failed makes playSound
        // refuse the id until a later load succeeds.
        _buffers[soundId].bufferState = 2;
        return false;
    }
    // A loaded or failed slot is emptied first: sources playing the old sound are stopped and
    // detached, and the slot gets a fresh name.
    if (_buffers[soundId].bufferState != 0) {
        if (!_unloadBufferLocked(soundId)) {
            return false;
        }
    }
    alGetError();
    alBufferData(_buffers[soundId].bufferId, format, soundData, size, freq);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ == AL_NO_ERROR) {
        _buffers[soundId].format = format;
        _buffers[soundId].sizeInBytes = size;
        _buffers[soundId].frequencyInHertz = freq;
        _buffers[soundId].bufferState = 1;
        return true;
    }
    _buffers[soundId].bufferState = 2;
    return false;
}

// Reading and decoding run without the buffer lock, so a slow file does not hold up playing; only
// the upload in loadBufferFromData takes it. A path that resolves to nothing leaves the slot as it
// was.
bool WASoundEngine::loadBuffer(int soundId, const std::string& filePath) {
    std::string location = WAUtilities::pathToRead(filePath);
    if (location.empty()) {
        return false;
    }
    ALsizei size = 0;
    ALenum format = 0;
    ALsizei freq = 0;
    std::string problem;
    void* data = WAReadAudioFile(location, &size, &format, &freq, &problem);
    // A problem does not always mean failure: a file cut short still yields a block, which is
    // logged and then loaded.
    if (!problem.empty()) {
        WAUtilities::logLoadProblem(filePath, location, problem);
    }
    bool result = loadBufferFromData(soundId, data, format, size, freq);
    free(data);
    return result;
}

// Queues the requests and returns at once. The queue is made on first use, and the loader is given
// this engine, which is why the destructor deletes the queue before anything else.
void WASoundEngine::loadBuffersAsynchronously(WKArray* loadRequests) {
    std::lock_guard<std::mutex> lock(_mutexEngine);
    // Reset before the loader is queued, so that the reset cannot overwrite progress the loader
    // has already reported.
    setAsynchLoadProgress(0.0f);
    WAAsynchBufferLoader* loader = new WAAsynchBufferLoader();
    loader->init(loadRequests, this);
    if (!_loadQueue) {
        _loadQueue = new HostOperationQueue(HostThreadRules::soundOnMainThread());
    }
    _loadQueue->addOperation(loader);
}

bool WASoundEngine::unloadBuffer(int soundId) {
    if (!_mutexBufferLoad) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(*_mutexBufferLoad);
    return _unloadBufferLocked(soundId);
}

// Empties a slot by deleting its buffer and generating a new name, so the slot can be filled again
// straight away. The caller must hold the buffer lock. If either step fails the slot is marked 2
// and false is returned.
bool WASoundEngine::_unloadBufferLocked(int soundId) {
    if (soundId < 0 || soundId >= bufferTotal) {
        return false;
    }
    _bufferInfo& record = _buffers[soundId];
    for (int i = 0; i < sourceTotal_; ++i) {
        _sourceInfo& source = _sources[i];
        // OpenAL will not delete a buffer in use, so each source recorded as holding it is stopped
        // and detached. The test for 0 keeps a nameless slot from matching sources that have
        // nothing attached.
        if (source.usable && record.bufferId != 0 && source.attachedBufferId == record.bufferId) {
            alSourceStop(source.sourceId);
            lastErrorCode_ = alGetError();
            alSourcei(source.sourceId, AL_BUFFER, 0);
            lastErrorCode_ = alGetError();
            if (lastErrorCode_ == AL_NO_ERROR) {
                source.attachedBufferId = 0;
            }
        }
    }
    // Deleting the name 0 is allowed and does nothing, so a slot whose earlier alGenBuffers failed
    // passes through here and gets another try.
    alDeleteBuffers(1, &record.bufferId);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) {
        record.bufferState = 2;
        return false;
    }
    record.bufferId = 0;
    alGenBuffers(1, &record.bufferId);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) {
        record.bufferState = 2;
        return false;
    }
    record.bufferState = 0;
    record.sizeInBytes = 0;
    record.frequencyInHertz = 0;
    return true;
}

// True only for a slot in state 1, that is, one whose last load succeeded. The size, rate and
// duration getters return -1 when this is false.
bool WASoundEngine::validateBufferId(int soundId) {
    if (!_mutexBufferLoad) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(*_mutexBufferLoad);
    return functioning_ && soundId >= 0 && soundId < bufferTotal && _buffers[soundId].bufferState == 1;
}

// Bytes divided by rate, times one over the bytes per frame. For 16-bit stereo, 176400 bytes at
// 44100 Hz give 4 * 0.25 = 1 second. A format not in the switch gives 0.
float WASoundEngine::bufferDurationInSeconds(int soundId) {
    if (!validateBufferId(soundId)) {
        return -1.0f;
    }
    std::lock_guard<std::recursive_mutex> lock(*_mutexBufferLoad);
    const _bufferInfo& record = _buffers[soundId];
    float factor = 0.0f;
    switch (record.format) {
        case AL_FORMAT_MONO8: factor = 1.0f; break;
        case AL_FORMAT_MONO16:
        case AL_FORMAT_STEREO8: factor = 0.5f; break;
        case AL_FORMAT_STEREO16: factor = 0.25f; break;
        default: factor = 0.0f; break;
    }
    return (static_cast<float>(record.sizeInBytes) / static_cast<float>(record.frequencyInHertz)) * factor;
}

ALsizei WASoundEngine::bufferSizeInBytes(int soundId) {
    if (!validateBufferId(soundId)) {
        return -1;
    }
    std::lock_guard<std::recursive_mutex> lock(*_mutexBufferLoad);
    return _buffers[soundId].sizeInBytes;
}

ALsizei WASoundEngine::bufferFrequencyInHertz(int soundId) {
    if (!validateBufferId(soundId)) {
        return -1;
    }
    std::lock_guard<std::recursive_mutex> lock(*_mutexBufferLoad);
    return _buffers[soundId].frequencyInHertz;
}

int WASoundEngine::bufferState(int soundId) {
    if (!_mutexBufferLoad) {
        return -1;
    }
    std::lock_guard<std::recursive_mutex> lock(*_mutexBufferLoad);
    if (soundId < 0 || soundId >= bufferTotal) {
        return -1;
    }
    return _buffers[soundId].bufferState;
}

// Gives the name whatever the slot's state, or 0 when there is none. Do not keep it across an
// unload or reload, since both replace the buffer.
ALuint WASoundEngine::bufferName(int soundId) {
    if (!_mutexBufferLoad) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(*_mutexBufferLoad);
    if (soundId < 0 || soundId >= bufferTotal) {
        return 0;
    }
    return _buffers[soundId].bufferId;
}

// ---------------------------------------------------------------- playing

ALuint WASoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop) {
    return playSound(soundId, sourceGroupId, pitch, pan, gain, loop, std::function<void(ALuint)>());
}

// Each play attempt on a source raises its serial. A caller that notes the value after playSound
// can later tell whether its sound still has the source or a newer play has taken it over. Unknown
// ids give 0.
uint32_t WASoundEngine::playSerial(ALuint sourceId) const {
    if (!_sources || sourceId == 0) {
        return 0;
    }
    for (int i = 0; i < sourceTotal_; ++i) {
        if (_sources[i].sourceId == sourceId) {
            return _sources[i].playSerial;
        }
    }
    return 0;
}

// Returns the OpenAL source that plays the sound, kWAPlayRefused when the engine, the slot or the
// group does not allow it, or kWANoFreeSource when no source could be had or started. dress may
// set further source properties just before the start; it runs under the buffer lock and sees the
// serial of the previous play.
ALuint WASoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop,
                                const std::function<void(ALuint)>& dress) {
    if (!enabled_ || !functioning_ || !_mutexBufferLoad) {
        return kWAPlayRefused;
    }
    bool lostContext = false;
    {
        std::lock_guard<std::recursive_mutex> lock(*_mutexBufferLoad);
        if (soundId < 0 || soundId >= bufferTotal || _buffers[soundId].bufferState != 1) {
            return kWAPlayRefused;
        }
        // A set enabledFlag bars the group; groups start with it clear.
        if (sourceGroupId >= 0 && static_cast<uint64_t>(sourceGroupId) < _sourceGroupTotal && _sourceGroups &&
            _sourceGroups[sourceGroupId].enabledFlag) {
            return kWAPlayRefused;
        }
        int sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
        if (sourceIndex < 0) {
            return kWANoFreeSource;
        }
        ALuint source = _sources[sourceIndex].sourceId;
        ALuint buffer = _buffers[soundId].bufferId;
        alGetError();
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        // An interruptible group may hand out a source that is still sounding, and OpenAL does not
        // accept a new buffer on a playing source.
        if (state == AL_PLAYING) {
            alSourceStop(source);
        }
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcef(source, AL_PITCH, pitch);
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_GAIN, gain);
        // Pan is the x position of the source. OpenAL places only mono buffers in space, so it has
        // no effect on stereo sounds.
        alSource3f(source, AL_POSITION, pan, 0.0f, 0.0f);
        if (_sources[sourceIndex].dressed) {
            // What the last play dressed it in goes with it.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            HostAudioEffects::setDirectFilter(source, HostAudioFilter());
            for (int send = 0; send < 2; ++send) {
                HostAudioEffects::setSend(source, send, 0, 0.0f);
            }
            _sources[sourceIndex].dressed = false;
        }
        if (dress) {
            dress(source);
            _sources[sourceIndex].dressed = true;
        }
        ++_sources[sourceIndex].playSerial;
        // Clears what the property calls left behind, so that alSourcePlay alone decides the
        // result.
        alGetError();
        alSourcePlay(source);
        lastErrorCode_ = alGetError();
        if (lastErrorCode_ == AL_NO_ERROR) {
            // Recorded for _unloadBufferLocked, which finds the sources to detach by this name.
            _sources[sourceIndex].attachedBufferId = buffer;
            return source;
        }
        lostContext = alcGetCurrentContext() == nullptr;
    }
    if (lostContext) {
        // Outside the buffer lock: the handler restores the context.
        HostNotificationCenter::defaultCenter()->postNotification(kWAN_BadAlContext, nullptr);
    }
    return kWANoFreeSource;
}

void WASoundEngine::stopSound(ALuint sourceId) {
    if (!functioning_) {
        return;
    }
    alSourceStop(sourceId);
    alGetError();
}

void WASoundEngine::pauseSound(ALuint sourceId) {
    if (!functioning_) {
        return;
    }
    alSourcePause(sourceId);
    alGetError();
}

// Only a paused source is started. alSourcePlay on a stopped one would play its sound again from
// the beginning.
void WASoundEngine::resumeSound(ALuint sourceId) {
    if (!functioning_) {
        return;
    }
    ALint state = 0;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED) {
        alSourcePlay(sourceId);
    }
    alGetError();
}

// Needs no functioning_ check: without a device sourceTotal_ is 0 and the loop does not run.
void WASoundEngine::stopAllSounds() {
    for (int i = 0; i < sourceTotal_; ++i) {
        alSourceStop(_sources[i].sourceId);
    }
    alGetError();
}

void WASoundEngine::pauseAllSounds() {
    for (int i = 0; i < sourceTotal_; ++i) {
        pauseSound(_sources[i].sourceId);
    }
    alGetError();
}

void WASoundEngine::resumeAllSounds() {
    for (int i = 0; i < sourceTotal_; ++i) {
        resumeSound(_sources[i].sourceId);
    }
    alGetError();
}

// While muted this gives the gain that will return on unmuting, not the 0 the listener is set to.
float WASoundEngine::masterGain() {
    if (mute_) {
        return _preMuteGain;
    }
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    alGetError();
    return gain;
}

void WASoundEngine::setMasterGain(float newGainValue) {
    if (mute_) {
        _preMuteGain = newGainValue;
        return;
    }
    alListenerf(AL_GAIN, newGainValue);
    alGetError();
}

void WASoundEngine::setMute(bool newMuteValue) {
    if (newMuteValue == mute_) {
        return;
    }
    if (newMuteValue) {
        // Must be read before mute_ is set, since masterGain() would otherwise return the old
        // stored value. Example: at gain 0.8, muting stores 0.8; setMasterGain(0.5) then changes
        // only the store, and unmuting brings 0.5.
        _preMuteGain = masterGain();
        mute_ = true;
        alListenerf(AL_GAIN, 0.0f);
    } else {
        mute_ = false;
        alListenerf(AL_GAIN, _preMuteGain);
    }
    alGetError();
}

// Disabling stops all sources and makes playSound refuse. Enabling again does not bring the
// stopped sounds back.
void WASoundEngine::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) {
        return;
    }
    enabled_ = enabledValue;
    if (!enabled_) {
        stopAllSounds();
    }
}

ALuint WASoundEngine::sourceIdAtIndex(int sourceIndex) const {
    if (!_sources || sourceIndex < 0 || sourceIndex >= kMaxSources) {
        return 0;
    }
    return _sources[sourceIndex].sourceId;
}

// ---------------------------------------------------------------- groups

void WASoundEngine::_freeSourceGroups() {
    if (_sourceGroups) {
        for (uint64_t i = 0; i < _sourceGroupTotal; ++i) {
            delete[] _sourceGroups[i].entries;
        }
        delete[] _sourceGroups;
    }
    _sourceGroups = nullptr;
    _sourceGroupTotal = 0;
}

// Replaces all groups, stopping every sound if there were any. Null or an empty list leaves no
// groups, and then no source can be found for playing. With 32 usable sources, sizes 8, 30, 4
// become 8, 24, 0.
void WASoundEngine::defineSourceGroups(const int* sourceGroupDefinitions, int total) {
    if (_sourceGroups) {
        stopAllSounds();
        _freeSourceGroups();
    }
    if (!sourceGroupDefinitions || total <= 0) {
        return;
    }
    _sourceGroup* groups = new (std::nothrow) _sourceGroup[static_cast<size_t>(total)];
    if (!groups) {
        return;
    }
    int running = 0;
    for (int i = 0; i < total; ++i) {
        // Groups take consecutive runs of the usable sources; a size that
        // would reach past them is cut, so no entry names a missing source.
        int size = sourceGroupDefinitions[i];
        if (size < 0) {
            size = 0;
        }
        // Compared by subtraction because running + size could overflow for a huge size; running
        // never exceeds sourceTotal_.
        if (size > sourceTotal_ - running) {
            size = sourceTotal_ - running;
        }
        _sourceGroup& group = groups[i];
        group.nextIndex = 0;
        group.scanIndex = 0;
        group.enabledFlag = false;
        group.nonInterruptible = false;
        group.totalSources = size;
        group.entries = size > 0 ? new (std::nothrow) int[static_cast<size_t>(size)] : nullptr;
        if (size > 0 && !group.entries) {
            group.totalSources = 0;
            size = 0;
        }
        for (int j = 0; j < size; ++j) {
            // An entry holds the source index in the upper bits and the lock flag in bit 0: source
            // 5 is stored as 10, and as 11 while locked.
            group.entries[j] = (running + j) << 1;
        }
        running += size;
    }
    _sourceGroups = groups;
    _sourceGroupTotal = static_cast<uint64_t>(total);
}

void WASoundEngine::defineSourceGroups(WKArray* sourceGroupDefinitions) {
    if (!sourceGroupDefinitions) {
        defineSourceGroups(nullptr, 0);
        return;
    }
    std::vector<int> sizes;
    for (unsigned int i = 0; i < sourceGroupDefinitions->count(); ++i) {
        sizes.push_back(numberAsInt(sourceGroupDefinitions->objectAtIndex(i)));
    }
    defineSourceGroups(sizes.data(), static_cast<int>(sizes.size()));
}

// In a non-interruptible group a playing source is passed over instead of being cut off for a new
// sound.
void WASoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible) {
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal || !_sourceGroups) {
        return;
    }
    _sourceGroups[sourceGroupId].nonInterruptible = isNonInterruptible;
}

// Setting the flag bars the group in playSound, and also silences what it is playing. Clearing it
// opens the group again without restarting anything.
void WASoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled) {
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal || !_sourceGroups) {
        return;
    }
    _sourceGroups[sourceGroupId].enabledFlag = enabled;
    if (enabled) {
        stopSourceGroup(sourceGroupId);
    }
}

bool WASoundEngine::sourceGroupEnabled(int sourceGroupId) {
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal || !_sourceGroups) {
        return false;
    }
    return _sourceGroups[sourceGroupId].enabledFlag;
}

void WASoundEngine::stopSourceGroup(int sourceGroupId) {
    if (!functioning_ || sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal ||
        !_sourceGroups) {
        return;
    }
    const _sourceGroup& group = _sourceGroups[sourceGroupId];
    for (int i = 0; i < group.totalSources; ++i) {
        // The shift drops the lock bit, so sources held by a WASoundSource are stopped as well.
        alSourceStop(_sources[group.entries[i] >> 1].sourceId);
    }
    alGetError();
}

// Picks a source in rotation, starting after the one handed out last, so an interruptible group
// reuses its longest-standing choice first. Locked entries are skipped. Returns -1 for an unknown
// or empty group, or when a full round finds nothing.
int WASoundEngine::_getSourceIndexForSourceGroup(int sourceGroupId) {
    if (sourceGroupId < 0 || static_cast<uint64_t>(sourceGroupId) >= _sourceGroupTotal || !_sourceGroups) {
        return -1;
    }
    _sourceGroup& group = _sourceGroups[sourceGroupId];
    if (group.totalSources <= 0) {
        return -1;
    }
    group.scanIndex = group.nextIndex;
    int candidate = -1;
    for (;;) {
        int entry = group.entries[group.scanIndex];
        if ((entry & 1) == 0) {
            int sourceIndex = entry >> 1;
            bool take = true;
            if (group.nonInterruptible) {
                ALint state = 0;
                alGetSourcei(_sources[sourceIndex].sourceId, AL_SOURCE_STATE, &state);
                take = state != AL_PLAYING;
            }
            if (take) {
                candidate = sourceIndex;
                group.nextIndex = group.scanIndex + 1;
                break;
            }
        }
        // With 3 entries, nextIndex 2 and entry 2 locked, the scan goes to 3, wraps to 0 and takes
        // entry 0, leaving nextIndex at 1. Wrapping before the comparison matters, as meeting
        // nextIndex again is what ends the loop.
        group.scanIndex++;
        if (group.scanIndex >= group.totalSources) {
            group.scanIndex = 0;
        }
        if (group.scanIndex == group.nextIndex) {
            break;
        }
    }
    // nextIndex must be a valid index before the next call, which reads entries with it at once.
    if (group.nextIndex >= group.totalSources) {
        group.nextIndex = 0;
    }
    return candidate;
}

// Sets or clears bit 0 of the source's entry. Groups take separate runs of sources, so the first
// match is the only one.
void WASoundEngine::_lockSource(int sourceIndex, bool lock) {
    for (uint64_t g = 0; g < _sourceGroupTotal && _sourceGroups; ++g) {
        _sourceGroup& group = _sourceGroups[g];
        for (int j = 0; j < group.totalSources; ++j) {
            if ((group.entries[j] >> 1) == sourceIndex) {
                if (lock) {
                    group.entries[j] |= 1;
                } else {
                    group.entries[j] &= ~1;
                }
                return;
            }
        }
    }
}

// Reserves a source for one object, which keeps it out of the rotation until it is unlocked.
// Returns null when no source is free or the sound id is out of range. The result is autoreleased,
// so a caller that keeps it must hold its own reference.
WASoundSource* WASoundEngine::soundSourceForSound(int soundId, int sourceGroupId) {
    if (!functioning_) {
        return nullptr;
    }
    int sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (sourceIndex < 0) {
        return nullptr;
    }
    WASoundSource* result = new WASoundSource();
    result->init(_sources[sourceIndex].sourceId, sourceIndex, this);
    _heldSources.push_back(result);
    _lockSource(sourceIndex, true);
    if (!_soundSourceAttachToBuffer(result, soundId)) {
        result->release();  // unlocks the source
        return nullptr;
    }
    // A pooled source keeps the settings of its last use, so they are put back to neutral values.
    result->setPitch(1.0f);
    result->setPan(0.0f);
    result->setGain(1.0f);
    result->setLooping(false);
    result->autorelease();
    return result;
}

bool WASoundEngine::_soundSourceAttachToBuffer(WASoundSource* soundSource, int soundId) {
    if (!_mutexBufferLoad || !soundSource) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(*_mutexBufferLoad);
    if (soundId < 0 || soundId >= bufferTotal) {
        return false;
    }
    ALuint source = soundSource->_sourceId;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        alSourceStop(source);
    }
    alGetError();
    alSourcei(source, AL_BUFFER, static_cast<ALint>(_buffers[soundId].bufferId));
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ != AL_NO_ERROR) {
        return false;
    }
    // Keeps the record in step with OpenAL, so that unloading this sound later also detaches it
    // from a reserved source.
    if (soundSource->_sourceIndex < static_cast<ALuint>(kMaxSources)) {
        _sources[soundSource->_sourceIndex].attachedBufferId = _buffers[soundId].bufferId;
    }
    soundSource->_soundId = soundId;
    return true;
}

// Takes the object off the list without releasing it, so the destructor will not write to it
// later. An object not on the list is ignored.
void WASoundEngine::_forgetSoundSource(WASoundSource* soundSource) {
    for (size_t i = 0; i < _heldSources.size(); ++i) {
        if (_heldSources[i] == soundSource) {
            _heldSources.erase(_heldSources.begin() + static_cast<long>(i));
            return;
        }
    }
}

}  // namespace wick
