#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/host/HostAudioEffects.h"
#include "audio/host/HostAudioSession.h"

namespace wick {

class HostAudioFile;
class HostAudioPlayer;

// What a player tells its delegate. The end of playback arrives through the
// main queue (HostMainQueue), so on the main thread; interruptions arrive on
// the thread that delivered them to the audio session.
class HostAudioPlayerDelegate {
public:
    virtual ~HostAudioPlayerDelegate() {}
    virtual void audioPlayerDidFinishPlaying(HostAudioPlayer* /*player*/, bool /*successfully*/) {}
    virtual void audioPlayerBeginInterruption(HostAudioPlayer* /*player*/) {}
    virtual void audioPlayerEndInterruption(HostAudioPlayer* /*player*/) {}
};

// The host's stand-in for the platform's audio player: streams one sound
// file (anything HostAudioFile decodes, mono or stereo) through an OpenAL
// context of its own on the process's shared device (HostAudioDevice), so
// the effects engine's context, its listener gain and its interruptions do
// not touch it. A feeder thread keeps a few short buffers
// queued while it plays; where the platform takes sound calls on the main
// thread only (HostThreadRules), each frame's drain of the main queue does.
//
// Behaves as the platform player does: play continues from the current
// position; stop halts but keeps the position; numberOfLoops n plays the
// file n + 1 times and any negative count repeats it without end; at the
// natural end the position returns to 0 and the delegate is told. An
// interruption of the audio session pauses a playing player and tells its
// delegate, which decides whether to play again when the interruption ends;
// a player that was not playing hears nothing of it.
//
// Every operation is for the main thread; the feeder and the main thread
// share the state under one lock.
class HostAudioPlayer : private HostAudioSessionDelegate {
public:
    // Opens the file for playing; null with a reason in *error when it cannot
    // be read or decoded or no audio device can be opened.
    static HostAudioPlayer* createWithContentsOfFile(const std::string& path, std::string* error);
    ~HostAudioPlayer() override;
    HostAudioPlayer(const HostAudioPlayer&) = delete;
    HostAudioPlayer& operator=(const HostAudioPlayer&) = delete;

    // Decodes the first buffers ahead of play.
    bool prepareToPlay();
    void setDelegate(HostAudioPlayerDelegate* delegate);
    HostAudioPlayerDelegate* delegate() const;

    bool play();
    void pause();
    void stop();
    bool isPlaying() const;

    // 0 to 1 (clamped).
    void setVolume(float volume);
    float volume() const;
    // A gain the mix multiplies into the volume (buses, fades); 1 at start.
    void setMixGain(float gain);
    // The playback rate (and so the pitch), above 0; 1 at start.
    void setPitch(float pitch);
    // A filter on the stream (HostAudioEffects; nothing without effects).
    void setFilter(const HostAudioFilter& filter);
    // Feeds every playing player's queue now: a mix rendered on demand
    // calls it before each stretch it renders, so no stream runs dry
    // whatever its feeder thread is doing.
    static void serviceAll();

    // -1 left to 1 right (clamped); heard on mono files only.
    void setPan(float pan);
    float pan() const;
    void setNumberOfLoops(int64_t loops);
    int64_t numberOfLoops() const;

    // Seconds from the start of the file.
    void setCurrentTime(double seconds);
    double currentTime() const;
    double duration() const;

    const std::string& path() const { return m_path; }
    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }
    // OpenAL source name of the stream, for inspection.
    unsigned int sourceName() const { return m_source; }

private:
    enum State { kStopped, kPlaying, kPaused };
    struct Queued {
        unsigned int buffer;
        int64_t startFrame;
    };

    HostAudioPlayer() = default;
    bool openDevice(std::string* error);

    void beginInterruption() override;
    void endInterruption() override;

    // All below run with m_mutex held and the player's context current.
    int64_t fillBuffer(unsigned int buffer, int64_t* startFrame);
    void primeLocked();
    void clearQueueLocked();
    int64_t positionLocked() const;
    void serviceLocked();
    // Wakes the feeder thread, or starts feeding from the frames.
    void wakeFeederLocked();
    void postFrameFeed();
    void feederMain();

    std::string m_path;
    HostAudioFile* m_file = nullptr;
    int m_channels = 0;
    int m_sampleRate = 0;
    int64_t m_totalFrames = 0;
    int m_format = 0;

    void* m_device = nullptr;
    void* m_context = nullptr;
    unsigned int m_source = 0;
    std::vector<unsigned int> m_freeBuffers;
    std::deque<Queued> m_queue;
    std::vector<int16_t> m_scratch;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_feeder;
    bool m_quit = false;
    bool m_feedsFromFrames = false;  // no feeder thread: fed once a frame
    bool m_frameFeedPosted = false;  // a frame's feed is waiting on the main queue

    State m_state = kStopped;
    int64_t m_position = 0;     // where play starts when nothing is queued
    int64_t m_decodeFrame = 0;  // next frame the decoder delivers
    bool m_decoderDone = false; // no more frames, loops included
    bool m_interrupted = false; // paused by an interruption that has not ended
    int64_t m_numberOfLoops = 0;
    int64_t m_loopsDone = 0;
    float m_volume = 1.0f;
    float m_mixGain = 1.0f;
    float m_pan = 0.0f;
    HostAudioPlayerDelegate* m_delegate = nullptr;
    // Outstanding main-queue work checks this to know the player still lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace wick
