#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <functional>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "audio/WAAudioInterruptProtocol.h"
#include "audio/WADefinitions.h"
#include "engine/base/WKObject.h"

namespace wick {

class HostOperationQueue;
class WKArray;
class WASoundSource;

// One buffer record per sound id.
struct _bufferInfo {
    ALuint bufferId;       // OpenAL buffer name
    int bufferState;       // 0 empty, 1 loaded, 2 failed
    ALenum format;
    int sizeInBytes;
    int frequencyInHertz;
};

// One record per source slot.
struct _sourceInfo {
    bool usable;             // the OpenAL source exists
    ALuint sourceId;         // OpenAL source name
    ALuint attachedBufferId; // buffer name last attached, 0 for none
    uint32_t playSerial;     // plays started on the source so far
    bool dressed;            // a filter, sends or a place were set on it
};

// A run of source slots that plays requests round robin.
struct _sourceGroup {
    int nextIndex;         // entry where the next search starts
    int scanIndex;         // entry under examination during a search
    int totalSources;      // number of entries
    bool enabledFlag;      // set: the group is closed, its plays are refused
    bool nonInterruptible; // a source still playing is never taken
    int* entries;          // source index << 1, low bit set when locked
};

// Plays short sounds through OpenAL. Holds the default device (shared with
// the music players, HostAudioDevice) and owns a context on it (made current
// for the whole process at start), a table of buffers indexed
// by sound id (64 at start, growing in steps of 16) and up to 32 sources
// split into source groups (one group of all sources at start). A play picks
// a source from a group, attaches the sound's buffer and sets pitch, pan
// (x of the source position), gain and looping; its result is the OpenAL
// source name, or kWAPlayRefused / kWANoFreeSource. OpenAL errors are read
// after each step and never raise.
//
// Without a device or context the engine is not functioning: nothing loads
// or plays. Buffer filling and every read or change of the buffer table
// happen under the buffer lock, since the asynchronous loader fills buffers
// (and may grow the table) on its own thread. Everything else is for the
// thread that owns the engine. A held WASoundSource should not outlive its
// engine; one that does is cut loose and its calls fail harmlessly.
class WASoundEngine : public WKObject, public WAAudioInterruptProtocol {
public:
    // The mixer rate for engines created after this call, applied where the
    // OpenAL implementation offers the mixer-rate extension.
    static void setMixerSampleRate(float sampleRate);

    WASoundEngine();
    ~WASoundEngine() override;
    // Sets up OpenAL; always true: functioning() says whether it worked.
    virtual bool init();

    // --- Buffers ---
    // Fills record soundId (growing the table when needed) with the block;
    // a null block marks the record failed. The engine keeps no copy.
    bool loadBufferFromData(int soundId, void* soundData, ALenum format, ALsizei size, ALsizei freq);
    // Decodes the file (outside the buffer lock) and fills the record.
    virtual bool loadBuffer(int soundId, const std::string& filePath);
    // Fills the buffers of a list of WABufferLoadRequest on a background
    // thread, then posts kWAN_AsynchLoadComplete from that thread.
    void loadBuffersAsynchronously(WKArray* loadRequests);
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId);
    float bufferDurationInSeconds(int soundId);
    ALsizei bufferSizeInBytes(int soundId);
    ALsizei bufferFrequencyInHertz(int soundId);
    // Record state (0 empty, 1 loaded, 2 failed); -1 outside the table.
    int bufferState(int soundId);
    // The OpenAL buffer name of a record; 0 outside the table.
    ALuint bufferName(int soundId);

    // --- Playing ---
    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    // The same, with `dress` called on the source after its settings and
    // before it starts (a place, a filter, sends), which marks it dressed:
    // the next plain play on it takes them off again.
    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop,
                     const std::function<void(ALuint)>& dress);
    // Plays started on the source so far (0 for a name not the engine's):
    // a holder of a source name knows by it whether the source still plays
    // its sound.
    uint32_t playSerial(ALuint sourceId) const;
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();

    // Listener gain; while muted the value to restore.
    float masterGain();
    void setMasterGain(float newGainValue);

    bool mute() override { return mute_; }
    void setMute(bool newMuteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    ALenum lastErrorCode() const { return lastErrorCode_; }
    bool functioning() const { return functioning_; }
    bool getGainWorks() const { return getGainWorks_; }
    int sourceTotal() const { return sourceTotal_; }
    float asynchLoadProgress() const { return asynchLoadProgress_.load(); }
    void setAsynchLoadProgress(float progress) { asynchLoadProgress_.store(progress); }
    ALCcontext* openALContext() const { return context; }

    // --- Source groups ---
    // Replaces the groups: group i takes the next sizes[i] source slots.
    // Sizes below 0 count as 0, and no group reaches past the usable sources.
    void defineSourceGroups(const int* sourceGroupDefinitions, int total);
    // The same from a list: numbers give their (truncated) value, anything
    // else 0.
    void defineSourceGroups(WKArray* sourceGroupDefinitions);
    uint64_t sourceGroupTotal() const { return _sourceGroupTotal; }
    void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
    // true closes the group (stopping its sources); false opens it again.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId);
    void stopSourceGroup(int sourceGroupId);
    // A source of the group held for the caller (autoreleased), its buffer
    // set to the sound; null when none can be had or the attach fails.
    WASoundSource* soundSourceForSound(int soundId, int sourceGroupId);

    // The OpenAL name of a source slot (0 for a slot without a source).
    ALuint sourceIdAtIndex(int sourceIndex) const;

    int bufferTotal;

protected:
    friend class WASoundSource;

    bool _initOpenAL();
    bool _resizeBuffers(int increment);
    void _generateBuffers(int startIndex, int endIndex);
    void _generateSources();
    void _testGetGain();
    int _getSourceIndexForSourceGroup(int sourceGroupId);
    void _lockSource(int sourceIndex, bool lock);
    void _freeSourceGroups();
    bool _soundSourceAttachToBuffer(WASoundSource* soundSource, int soundId);
    bool _unloadBufferLocked(int soundId);
    void _forgetSoundSource(WASoundSource* soundSource);

    _bufferInfo* _buffers;
    _sourceInfo* _sources;
    _sourceGroup* _sourceGroups;
    ALCcontext* context;
    uint64_t _sourceGroupTotal;
    float _preMuteGain;
    std::recursive_mutex* _mutexBufferLoad;
    bool mute_;
    bool enabled_;
    ALenum lastErrorCode_;
    bool functioning_;
    std::atomic<float> asynchLoadProgress_;
    bool getGainWorks_;
    int sourceTotal_;

private:
    ALCdevice* _device;
    std::mutex _mutexEngine;
    HostOperationQueue* _loadQueue;
    std::vector<WASoundSource*> _heldSources;
};

}  // namespace wick
