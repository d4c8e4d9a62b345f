/*
 * Keeps the audio session's state in one process-wide object, with a single mutex around the
 * fields so that requests, queries and controls may come from different threads. A request first
 * looks at the refusal count its control has set, and changes the state only when that count is
 * zero. Interruptions go another way: the parties are copied under the lock and called after it is
 * released. The delegate and the listeners are raw pointers, so each must be taken out before its
 * object is destroyed.
 */
#include "audio/host/HostAudioSession.h"

#include <algorithm>

namespace wick {

const char* const AVAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
const char* const AVAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
const char* const AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
const char* const AVAudioSessionCategoryRecord = "AVAudioSessionCategoryRecord";
const char* const AVAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

// Initialising a function-local static is thread-safe, so concurrent first calls get the same
// object.
HostAudioSession* HostAudioSession::sharedSession() {
    // Never destroyed: players leave it as the audio engine ends at exit,
    // and code that runs later still finds it.
    static HostAudioSession* s_session = new HostAudioSession();
    return s_session;
}

HostAudioSession::HostAudioSession() {
    // The fields have no initialisers of their own; a field added to the class must get its first
    // value in reset().
    reset();
}

void HostAudioSession::reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegate = nullptr;
    m_listeners.clear();
    m_category = AVAudioSessionCategorySoloAmbient;
    m_active = false;
    m_otherAudioPlaying = false;
    m_hasRoute = true;
    m_route = "Speaker";
    m_failCategory = 0;
    m_failActivation = 0;
    m_activationAttempts = 0;
}

void HostAudioSession::setDelegate(HostAudioSessionDelegate* delegate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delegate = delegate;
}

HostAudioSessionDelegate* HostAudioSession::delegate() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delegate;
}

void HostAudioSession::addInterruptionListener(HostAudioSessionDelegate* listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Null and repeated listeners are ignored, so a party added twice is told once and one removal
    // is enough.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
        m_listeners.push_back(listener);
    }
}

void HostAudioSession::removeInterruptionListener(HostAudioSessionDelegate* listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

bool HostAudioSession::setCategory(const std::string& category) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each refusal uses up one count: after failNextCategoryChanges(2) two calls return false and
    // the third stores its category. The string is not checked against the constants above.
    if (m_failCategory > 0) {
        --m_failCategory;
        return false;
    }
    m_category = category;
    return true;
}

std::string HostAudioSession::category() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_category;
}

bool HostAudioSession::setActive(bool active) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only requests to become active are counted or refused. Going inactive succeeds and leaves a
    // pending refusal for the next activation.
    if (active) {
        ++m_activationAttempts;
        if (m_failActivation > 0) {
            --m_failActivation;
            return false;
        }
    }
    m_active = active;
    return true;
}

bool HostAudioSession::isActive() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_active;
}

uint32_t HostAudioSession::otherAudioIsPlaying() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_otherAudioPlaying ? 1u : 0u;
}

bool HostAudioSession::audioRoute(std::string* route) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // With no route, *route keeps what the caller had in it.
    if (!m_hasRoute) {
        return false;
    }
    if (route) {
        *route = m_route;
    }
    return true;
}

void HostAudioSession::deliverInterruption(bool begins) {
    HostAudioSessionDelegate* delegate;
    std::vector<HostAudioSessionDelegate*> listeners;
    {
        // The mutex is not recursive, so a handler that called setActive() with it held would
        // deadlock. The copy also keeps the loop valid when a handler adds or removes listeners;
        // one added meanwhile first hears of the next interruption.
        std::lock_guard<std::mutex> lock(m_mutex);
        delegate = m_delegate;
        listeners = m_listeners;
    }
    if (delegate) {
        begins ? delegate->beginInterruption() : delegate->endInterruption();
    }
    for (HostAudioSessionDelegate* listener : listeners) {
        // An earlier party may have removed a later one (a player destroyed
        // by its owner's handler); that one must not hear of it.
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
                continue;
            }
        }
        begins ? listener->beginInterruption() : listener->endInterruption();
    }
}

void HostAudioSession::beginInterruption() {
    deliverInterruption(true);
}

void HostAudioSession::endInterruption() {
    deliverInterruption(false);
}

void HostAudioSession::setOtherAudioPlaying(bool playing) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_otherAudioPlaying = playing;
}

void HostAudioSession::setAudioRoute(const char* route) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The flag, not the text, tells whether there is a route: an empty string still counts as one.
    m_hasRoute = route != nullptr;
    m_route = route ? route : "";
}

void HostAudioSession::failNextCategoryChanges(int n) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces the count instead of adding to it: 3 and then 1 refuses one request. Zero or less
    // cancels pending refusals.
    m_failCategory = n > 0 ? n : 0;
}

void HostAudioSession::failNextActivations(int n) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failActivation = n > 0 ? n : 0;
}

int HostAudioSession::activationAttempts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_activationAttempts;
}

}  // namespace wick
