/*
 * Streams one sound file through an OpenAL source by keeping a short queue of decoded 16-bit
 * buffers ahead of what is heard. Frames go from the decoder into a scratch block, then into a
 * free buffer, then onto the source's queue; played buffers come back to the free list and are
 * filled again. That refilling is driven by a feeder thread, by a task that reposts itself on the
 * main queue, or by serviceAll before a mix is rendered. All three work on the same state under
 * the player's mutex, with the player's own context current on the calling thread. Delegates are
 * called with that mutex released.
 */
#include "audio/host/HostAudioPlayer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audio/host/HostAudioDevice.h"
#include "audio/host/HostAudioEffects.h"
#include "audio/host/HostAudioFile.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "engine/platform/host/queues/HostThreadRules.h"

namespace wick {

namespace {

// Four buffers of 2048 frames hold 8192 frames, about 186 ms at 44100 Hz. That is how late a
// refill may come before the source runs dry, and also how far decoding runs ahead of the sound.
const int kBufferCount = 4;
const int64_t kBufferFrames = 2048;

// Makes the player's context current on this thread only, leaving the
// process-wide context (the effects engine's) alone.
class ScopedThreadContext {
public:
    // Remembers the thread's earlier context so that scopes can nest. Methods declare this object
    // after the lock guard, so the context is put back before the mutex is released.
    explicit ScopedThreadContext(void* context) : m_previous(alcGetThreadContext()) {
        alcSetThreadContext(static_cast<ALCcontext*>(context));
    }
    ~ScopedThreadContext() { alcSetThreadContext(m_previous); }

private:
    ALCcontext* m_previous;
};

// Every player made and not yet deleted, for the mix rendered on demand,
// which must find every stream fed before it renders. Never destroyed: a
// player may be deleted by the engine's exit hook.
std::mutex& livePlayersMutex() {
    static std::mutex* s_mutex = new std::mutex();
    return *s_mutex;
}

// Read or change the list only while holding livePlayersMutex.
std::vector<HostAudioPlayer*>& livePlayers() {
    static std::vector<HostAudioPlayer*>* s_players = new std::vector<HostAudioPlayer*>();
    return *s_players;
}

}  // namespace

HostAudioPlayer* HostAudioPlayer::createWithContentsOfFile(const std::string& path, std::string* error) {
    std::string ignored;
    // Binding to a local string when the caller passes null lets the code below write a reason
    // without checking.
    std::string& reason = error ? *error : ignored;
    HostAudioFile* file = HostAudioFile::open(path, &reason);
    if (!file) {
        return nullptr;
    }
    // A file of zero length can be opened but is refused here, so m_totalFrames is above 0 for
    // every player handed out. positionLocked divides by it.
    if (file->channels() > 2 || file->frames() <= 0) {
        reason = file->frames() <= 0 ? std::string(HostAudioFile::kNoSound)
                                     : HostAudioFile::channelsProblem(file->channels());
        delete file;
        return nullptr;
    }
    HostAudioPlayer* player = new HostAudioPlayer();
    player->m_path = path;
    // From here the player owns the file and its destructor deletes it, so the failure path below
    // deletes only the player.
    player->m_file = file;
    player->m_channels = file->channels();
    player->m_sampleRate = file->sampleRate();
    player->m_totalFrames = file->frames();
    player->m_format = file->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // Room for one full buffer of interleaved samples: 2048 for mono, 4096 for stereo.
    player->m_scratch.resize(static_cast<size_t>(kBufferFrames * file->channels()));
    if (!player->openDevice(&reason)) {
        delete player;
        return nullptr;
    }
    // Where the platform keeps sound calls on the main thread, the frames
    // feed the stream (wakeFeederLocked) and no thread is started.
    player->m_feedsFromFrames = HostThreadRules::soundOnMainThread();
    if (!player->m_feedsFromFrames) {
        player->m_feeder = std::thread(&HostAudioPlayer::feederMain, player);
    }
    HostAudioSession::sharedSession()->addInterruptionListener(player);
    {
        // Listed last, once the device, source and buffers exist, so serviceAll cannot meet a
        // half-built player.
        std::lock_guard<std::mutex> list(livePlayersMutex());
        livePlayers().push_back(player);
    }
    return player;
}

// On failure, whatever was already made stays in the members and the destructor frees it; the
// caller only has to delete the player. error must not be null.
bool HostAudioPlayer::openDevice(std::string* error) {
    ALCdevice* device = HostAudioDevice::acquire();
    if (!device) {
        *error = "no audio device (to run without one, set ALSOFT_DRIVERS=null)";
        return false;
    }
    m_device = device;
    ALCcontext* context = HostAudioDevice::createContext(device);
    if (!context) {
        *error = "no audio context";
        return false;
    }
    m_context = context;
    ScopedThreadContext current(m_context);
    // OpenAL keeps an error until it is read, so an old one is cleared here; otherwise the check
    // after alGenSources could report a failure that is not its own. The alGetError calls with
    // unused results elsewhere serve the same end.
    alGetError();
    alGenSources(1, &m_source);
    if (alGetError() != AL_NO_ERROR) {
        m_source = 0;
        *error = "no audio source";
        return false;
    }
    // The position is taken relative to the listener, so the pan set later does not depend on
    // where the listener stands.
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < kBufferCount; ++i) {
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            *error = "no audio buffers";
            return false;
        }
        m_freeBuffers.push_back(buffer);
    }
    return true;
}

HostAudioPlayer::~HostAudioPlayer() {
    {
        // Leaving the list under its mutex waits for a running serviceAll to finish and keeps the
        // next one from finding this player.
        std::lock_guard<std::mutex> list(livePlayersMutex());
        std::vector<HostAudioPlayer*>& players = livePlayers();
        players.erase(std::remove(players.begin(), players.end(), this), players.end());
    }
    HostAudioSession::sharedSession()->removeInterruptionListener(this);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_feeder.joinable()) {
        // The feeder uses the context, the queue and the file, so it must have ended before they
        // are freed.
        m_feeder.join();
    }
    if (m_context) {
        ScopedThreadContext current(m_context);
        if (m_source) {
            alSourceStop(m_source);
            // A buffer still attached to a source cannot be deleted, so the source lets go of its
            // queue first, and the buffers follow.
            alSourcei(m_source, AL_BUFFER, 0);
            alDeleteSources(1, &m_source);
        }
        for (const Queued& q : m_queue) {
            m_freeBuffers.push_back(q.buffer);
        }
        if (!m_freeBuffers.empty()) {
            alDeleteBuffers(static_cast<ALsizei>(m_freeBuffers.size()), m_freeBuffers.data());
        }
        alGetError();
    }
    if (m_context) {
        // Destroyed only after the scope above has put the thread's earlier context back, and
        // before the device it was made on is released.
        alcDestroyContext(static_cast<ALCcontext*>(m_context));
    }
    if (m_device) {
        HostAudioDevice::release(static_cast<ALCdevice*>(m_device));
    }
    delete m_file;
}

bool HostAudioPlayer::prepareToPlay() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ScopedThreadContext current(m_context);
    // A queue that already exists is left alone, so a second call does not decode again and still
    // returns true.
    if (m_state == kStopped && m_queue.empty()) {
        if (m_file->seekToFrame(m_position)) {
            m_decodeFrame = m_position;
            m_decoderDone = false;
        }
        primeLocked();
    }
    return !m_queue.empty();
}

void HostAudioPlayer::setDelegate(HostAudioPlayerDelegate* delegate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegate = delegate;
}

HostAudioPlayerDelegate* HostAudioPlayer::delegate() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delegate;
}

bool HostAudioPlayer::play() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ScopedThreadContext current(m_context);
    if (m_state == kPlaying) {
        return true;
    }
    // A paused or prepared player still has its queue and starts from it. With an empty queue, the
    // decoder is first moved to m_position, and m_decodeFrame must be set to match, since buffers
    // take their start frame from it.
    if (m_queue.empty()) {
        if (!m_file->seekToFrame(m_position)) {
            return false;
        }
        m_decodeFrame = m_position;
        m_decoderDone = false;
        primeLocked();
        if (m_queue.empty()) {
            return false;
        }
    }
    alSourcePlay(m_source);
    if (alGetError() != AL_NO_ERROR) {
        return false;
    }
    m_state = kPlaying;
    wakeFeederLocked();
    return true;
}

void HostAudioPlayer::pause() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ScopedThreadContext current(m_context);
    if (m_state == kPlaying) {
        alSourcePause(m_source);
        alGetError();
        m_state = kPaused;
    }
}

void HostAudioPlayer::stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ScopedThreadContext current(m_context);
    if (!m_queue.empty()) {
        // The position must be read before the queue is cleared: with no queue, positionLocked
        // returns the old m_position instead of the place reached.
        m_position = positionLocked();
        clearQueueLocked();
    }
    m_state = kStopped;
}

bool HostAudioPlayer::isPlaying() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state == kPlaying;
}

void HostAudioPlayer::setVolume(float volume) {
    if (!(volume >= 0.0f)) {
        volume = 0.0f;  // also NaN
    }
    if (volume > 1.0f) {
        volume = 1.0f;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    ScopedThreadContext current(m_context);
    m_volume = volume;
    // Volume and mix gain are stored apart and multiplied here and in setMixGain, so neither
    // setter overwrites the other: volume 0.5 with mix gain 0.5 gives 0.25.
    alSourcef(m_source, AL_GAIN, volume * m_mixGain);
    alGetError();
}

void HostAudioPlayer::setMixGain(float gain) {
    // Written as a negated comparison so that NaN also becomes 0. Unlike the volume, this gain has
    // no upper limit here.
    if (!(gain >= 0.0f)) {
        gain = 0.0f;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    ScopedThreadContext current(m_context);
    m_mixGain = gain;
    alSourcef(m_source, AL_GAIN, m_volume * gain);
    alGetError();
}

void HostAudioPlayer::setPitch(float pitch) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ScopedThreadContext current(m_context);
    // Zero, negative and NaN rates fall back to normal speed.
    alSourcef(m_source, AL_PITCH, pitch > 0.0f ? pitch : 1.0f);
    alGetError();
}

void HostAudioPlayer::setFilter(const HostAudioFilter& filter) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ScopedThreadContext current(m_context);
    HostAudioEffects::setDirectFilter(m_source, filter);
}

void HostAudioPlayer::serviceAll() {
    // The list's mutex is taken before a player's, and held throughout so that no player is
    // deleted during the walk. Code holding a player's mutex must not take the list's, or the two
    // could deadlock.
    std::lock_guard<std::mutex> list(livePlayersMutex());
    for (HostAudioPlayer* player : livePlayers()) {
        std::lock_guard<std::mutex> lock(player->m_mutex);
        if (player->m_state == kPlaying) {
            ScopedThreadContext current(player->m_context);
            player->serviceLocked();
        }
    }
}

float HostAudioPlayer::volume() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_volume;
}

void HostAudioPlayer::setPan(float pan) {
    if (!(pan >= -1.0f)) {
        pan = -1.0f;
    }
    if (pan > 1.0f) {
        pan = 1.0f;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    ScopedThreadContext current(m_context);
    // The clamp above keeps the square root below real. Pan 0 puts the source straight ahead at
    // (0, 0, -1), and pan 0.6 puts it at (0.6, 0, -0.8), the same distance away.
    m_pan = pan;
    // On the unit circle in front of the listener, so the loudness stays even.
    alSource3f(m_source, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
    alGetError();
}

float HostAudioPlayer::pan() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pan;
}

void HostAudioPlayer::setNumberOfLoops(int64_t loops) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_numberOfLoops = loops;
    // Buffers decoded ahead may have met the end under the old count; with
    // passes left now, the decoder goes on from there.
    if (m_decoderDone && (loops < 0 || m_loopsDone < loops)) {
        m_decoderDone = false;
    }
}

int64_t HostAudioPlayer::numberOfLoops() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_numberOfLoops;
}

void HostAudioPlayer::setCurrentTime(double seconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ScopedThreadContext current(m_context);
    double frame = seconds * m_sampleRate;
    // Negative times and NaN go to the start; times past the end are held to the file's length. At
    // 44100 Hz, 2.5 seconds becomes frame 110250.
    if (!(frame > 0.0)) {
        frame = 0.0;
    }
    if (frame > static_cast<double>(m_totalFrames)) {
        frame = static_cast<double>(m_totalFrames);
    }
    bool wasPlaying = m_state == kPlaying;
    // Buffers decoded for the old place are dropped. A playing player is then refilled and
    // restarted, while a paused one becomes stopped at the new position. If the seek, the refill
    // or the start fails, the player stays stopped.
    clearQueueLocked();
    m_position = static_cast<int64_t>(frame);
    m_state = kStopped;
    if (wasPlaying && m_file->seekToFrame(m_position)) {
        m_decodeFrame = m_position;
        m_decoderDone = false;
        primeLocked();
        if (!m_queue.empty()) {
            alSourcePlay(m_source);
            if (alGetError() == AL_NO_ERROR) {
                m_state = kPlaying;
                wakeFeederLocked();
            }
        }
    }
}

double HostAudioPlayer::currentTime() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    ScopedThreadContext current(m_context);
    return static_cast<double>(positionLocked()) / m_sampleRate;
}

double HostAudioPlayer::duration() const {
    // Needs no lock: both values are set at creation, before the feeder starts, and do not change
    // afterwards.
    return static_cast<double>(m_totalFrames) / m_sampleRate;
}

void HostAudioPlayer::beginInterruption() {
    HostAudioPlayerDelegate* delegate = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ScopedThreadContext current(m_context);
        if (m_state != kPlaying) {
            return;  // only a playing player is interrupted
        }
        alSourcePause(m_source);
        alGetError();
        m_state = kPaused;
        m_interrupted = true;
        delegate = m_delegate;
    }
    // Called after the lock is released, because a delegate may call play or another method that
    // takes the same non-recursive mutex.
    if (delegate) {
        delegate->audioPlayerBeginInterruption(this);
    }
}

void HostAudioPlayer::endInterruption() {
    HostAudioPlayerDelegate* delegate = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only a player that beginInterruption paused passes this check, so the end is reported
        // once for each interruption it was told of.
        if (!m_interrupted) {
            return;
        }
        m_interrupted = false;
        delegate = m_delegate;
    }
    if (delegate) {
        delegate->audioPlayerEndInterruption(this);
    }
}

// Fills one buffer, across the file's end if loops remain, and returns the frames it holds. A
// looping file of 1000 frames gives 1000 + 1000 + 48 frames, counts two loops and leaves
// m_decodeFrame at 48.
int64_t HostAudioPlayer::fillBuffer(unsigned int buffer, int64_t* startFrame) {
    *startFrame = m_decodeFrame;
    int64_t got = 0;
    while (got < kBufferFrames && !m_decoderDone) {
        int64_t n = m_file->readFrames16(&m_scratch[static_cast<size_t>(got * m_channels)], kBufferFrames - got);
        if (n > 0) {
            got += n;
            m_decodeFrame += n;
            continue;
        }
        // End of the file: start over while loops remain. A pass that gave
        // nothing at all ends the stream, so a file that stops decoding
        // cannot spin here.
        bool again = m_numberOfLoops < 0 || m_loopsDone < m_numberOfLoops;
        // m_decodeFrame is 0 right after a wrap, so a second empty read in a row fails this test
        // and ends the stream.
        if (again && m_decodeFrame > 0 && m_file->seekToFrame(0)) {
            if (m_numberOfLoops >= 0) {
                ++m_loopsDone;
            }
            m_decodeFrame = 0;
        } else {
            m_decoderDone = true;
        }
    }
    if (got > 0) {
        // The size is in bytes: 2048 stereo frames are 2048 * 2 * 2 = 8192. OpenAL copies the
        // data, so the scratch block can be reused for the next buffer.
        alBufferData(buffer, m_format, m_scratch.data(), static_cast<ALsizei>(got * m_channels * 2),
                     m_sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            return 0;
        }
    }
    return got;
}

void HostAudioPlayer::primeLocked() {
    while (!m_freeBuffers.empty() && !m_decoderDone) {
        ALuint buffer = m_freeBuffers.back();
        int64_t start = 0;
        if (fillBuffer(buffer, &start) <= 0) {
            break;
        }
        alSourceQueueBuffers(m_source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        // The buffer leaves the free list only once the source has taken it, so after a failure it
        // is still there to be used or deleted.
        m_freeBuffers.pop_back();
        m_queue.push_back(Queued{buffer, start});
    }
}

void HostAudioPlayer::clearQueueLocked() {
    // OpenAL refuses to change AL_BUFFER on a playing or paused source, so the stop has to come
    // first.
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);  // unqueues everything from a stopped source
    alGetError();
    for (const Queued& q : m_queue) {
        m_freeBuffers.push_back(q.buffer);
    }
    m_queue.clear();
}

int64_t HostAudioPlayer::positionLocked() const {
    if (m_queue.empty()) {
        return m_position;
    }
    ALint offset = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    alGetError();
    // The offset counts from the first buffer still queued, played ones included, which is why the
    // front entry's start frame is the base. A buffer may run past the loop point: start 47000
    // plus offset 1500 in a file of 48000 frames gives 48500, which wraps to 500.
    int64_t position = m_queue.front().startFrame + (offset > 0 ? offset : 0);
    if (m_totalFrames > 0) {
        position %= m_totalFrames;
    }
    return position;
}

// Callers check that the player is playing first; on a paused player, the restart at the end would
// resume the sound.
void HostAudioPlayer::serviceLocked() {
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !m_queue.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        // OpenAL gives buffers back in the order they were queued, so the front entry is the one
        // just returned.
        m_queue.pop_front();
        m_freeBuffers.push_back(buffer);
    }
    primeLocked();
    if (m_queue.empty()) {
        // The natural end: back to the start, and the delegate hears of it
        // on the main thread.
        clearQueueLocked();
        m_state = kStopped;
        m_position = 0;
        m_loopsDone = 0;
        std::weak_ptr<int> alive = m_alive;
        // Posted rather than called, since the mutex is held here and this may be the feeder
        // thread. The weak pointer expires with the player, so a task that outlives it does
        // nothing.
        HostMainQueue::post([this, alive]() {
            if (alive.expired()) {
                return;
            }
            HostAudioPlayerDelegate* delegate = this->delegate();
            if (delegate) {
                delegate->audioPlayerDidFinishPlaying(this, true);
            }
        });
        return;
    }
    ALint state = AL_PLAYING;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    // With played buffers already removed, the restart begins at the first fresh one and repeats
    // nothing.
    if (state != AL_PLAYING) {
        alSourcePlay(m_source);  // it ran dry before the refill
    }
    alGetError();
}

void HostAudioPlayer::wakeFeederLocked() {
    m_wake.notify_all();
    // The flag keeps a single chain of tasks going. After a pause and a play within one frame, the
    // task already waiting carries on and no second one is added.
    if (m_feedsFromFrames && !m_frameFeedPosted) {
        m_frameFeedPosted = true;
        postFrameFeed();
    }
}

void HostAudioPlayer::postFrameFeed() {
    // Runs at the next frame's drain and posts itself again while playing.
    std::weak_ptr<int> alive = m_alive;
    HostMainQueue::post([this, alive] {
        if (!alive.lock()) {
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state != kPlaying || m_quit) {
            // The chain ends here once the player is no longer playing; clearing the flag lets the
            // next play start a new one.
            m_frameFeedPosted = false;
            return;
        }
        ScopedThreadContext current(m_context);
        serviceLocked();
        postFrameFeed();
    });
}

void HostAudioPlayer::feederMain() {
    // The context stays current for the whole life of this thread and is cleared at the end, so it
    // is not in use here when the destructor destroys it.
    alcSetThreadContext(static_cast<ALCcontext*>(m_context));
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        if (m_state == kPlaying) {
            serviceLocked();
            // Both waits release the mutex, which lets the main thread's calls in. A 10 ms poll is
            // short beside the 2048 frames of one buffer, about 46 ms at 44100 Hz.
            m_wake.wait_for(lock, std::chrono::milliseconds(10));
        } else {
            m_wake.wait(lock, [this] { return m_quit || m_state == kPlaying; });
        }
    }
    lock.unlock();
    alcSetThreadContext(nullptr);
}

}  // namespace wick
