#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace wick {

// The session categories an application may ask for.
extern const char* const AVAudioSessionCategoryAmbient;
extern const char* const AVAudioSessionCategorySoloAmbient;
extern const char* const AVAudioSessionCategoryPlayback;
extern const char* const AVAudioSessionCategoryRecord;
extern const char* const AVAudioSessionCategoryPlayAndRecord;

// Told when another use of the audio hardware (a call, an alarm) takes it
// away and when it gives it back.
class HostAudioSessionDelegate {
public:
    virtual ~HostAudioSessionDelegate() {}
    virtual void beginInterruption() {}
    virtual void endInterruption() {}
};

// The host's stand-in for the platform audio session. A desktop has no such
// thing, so every request succeeds, no other application's audio is playing
// and the route is the speaker, unless a test (or a host backend) says
// otherwise through the controls below. Interruptions happen only when
// someone calls beginInterruption / endInterruption: the session then tells
// its delegate first and every listener after it, on the calling thread.
class HostAudioSession {
public:
    static HostAudioSession* sharedSession();

    // The one delegate (not owned); null for none.
    void setDelegate(HostAudioSessionDelegate* delegate);
    HostAudioSessionDelegate* delegate() const;
    // Further parties told of interruptions, as platform players are (not owned).
    void addInterruptionListener(HostAudioSessionDelegate* listener);
    void removeInterruptionListener(HostAudioSessionDelegate* listener);

    // False when the request is refused; the category is then unchanged.
    bool setCategory(const std::string& category);
    std::string category() const;
    // False when refused; the active state is then unchanged.
    bool setActive(bool active);
    bool isActive() const;

    // The 4-byte "other audio is playing" property: non-zero while another
    // application plays audio.
    uint32_t otherAudioIsPlaying() const;
    // The current route; false when there is none.
    bool audioRoute(std::string* route) const;

    // --- Controls of the stand-in ---
    void beginInterruption();
    void endInterruption();
    void setOtherAudioPlaying(bool playing);
    // Null for no route at all.
    void setAudioRoute(const char* route);
    // The next n category requests, or the next n requests to become active,
    // are refused.
    void failNextCategoryChanges(int n);
    void failNextActivations(int n);
    // Requests to become active, granted or not, since the last reset.
    int activationAttempts() const;
    // Back to the desktop defaults: no delegate or listeners, category
    // solo ambient, inactive, nothing else playing, route "Speaker".
    void reset();

private:
    HostAudioSession();
    void deliverInterruption(bool begins);

    mutable std::mutex m_mutex;
    HostAudioSessionDelegate* m_delegate;
    std::vector<HostAudioSessionDelegate*> m_listeners;
    std::string m_category;
    bool m_active;
    bool m_otherAudioPlaying;
    bool m_hasRoute;
    std::string m_route;
    int m_failCategory;
    int m_failActivation;
    int m_activationAttempts;
};

}  // namespace wick
