#pragma once

#include <AL/al.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/host/HostAudioEffects.h"
#include "engine/base/WKObject.h"
#include "engine/base/WKGeometry.h"

namespace wick {

class WKNode;

// The mix over the sound engine and the music player: sounds as values
// (an id that outlives its sound harmlessly), buses with their own volume,
// mute, pause, filter and effect sends under a master volume, and sounds
// placed in the world and heard from a listener.
//
// A voice is an effect on one of the engine's sources, or the streamed
// music. Its gain is its volume times its fade times its place's
// attenuation times its bus's volume (0 while muted) times the master. A
// sound's filter and its bus's are heard together; taking one off takes it
// off the sounds playing. A bus paused and unpaused goes on with what was
// playing in it, nothing that had ended.
//
// The listener is the centre of the screen; under a running WKCamera2D (the
// last entered) it is the camera's centre in world points, as the camera
// stood after its last step (the same at any frame rate), and a point given
// is a world point: a node under the camera is heard where it is in the
// world, a node beside it (a heads-up display) where it is on the screen.
// A provider, when set, gives the listener instead (world and screen alike).
// Distance: full volume up to the reference distance, then
// reference / (reference + rolloff x (d - reference)), d in world points
// held at the maximum distance (0 for one takes it from the view: half and
// twice its width in world points); the pan is the horizontal offset on the
// screen over half the screen's width, held to -1..1.
//
// Nothing here runs each frame unless a sound fades or follows a node; a
// bus with no filter or send touches no effect. Main thread.
class WAMixer : public WKObject {
public:
    enum Kind { kEffect, kMusic };
    struct Place {
        bool placed = false;
        WKPoint point;
        WKNode* follow = nullptr;  // retained while followed
        bool onScreen = false;     // point is a screen point (a node beside the camera)
    };

    static WAMixer* shared();
    // Drops every voice and bus setting (at the engine's end).
    static void reset();

    // --- Buses (music, effects and interface always exist) ---
    // The bus's index; -1 for a name no bus has.
    int busIndex(const std::string& name) const;
    // Adds a bus (an existing name gives its index); -1 for an empty name.
    int addBus(const std::string& name);
    void setBusVolume(int bus, float gain);
    float busVolume(int bus) const;
    void setBusMuted(int bus, bool muted);
    bool busMuted(int bus) const;
    void setBusPaused(int bus, bool paused);
    bool busPaused(int bus) const;
    void setBusFilter(int bus, const HostAudioFilter& filter);
    // Effect sends of the bus's sounds (0 off, up to 1).
    void setBusSend(int bus, HostAudioEffects::Kind kind, float level);
    void setMasterVolume(float gain);
    float masterVolume() const { return m_master; }
    // Whether the effects extension is there (said once when asked for and
    // missing).
    bool effectsAvailable();

    // --- Voices ---
    // Plays the sound id (the buffer manager's) on the bus; 0 when it
    // cannot play.
    uint32_t playEffect(int soundId, int bus, float volume, float pitch, float pan, bool loop, const Place& place,
                        bool stereo);
    // Makes the current background music a voice on the music bus.
    uint32_t adoptMusic(float volume);
    // The voice of the music stream; 0 when none.
    uint32_t musicVoice();
    bool isPlaying(uint32_t id);
    bool isPaused(uint32_t id);
    void setVolume(uint32_t id, float volume);
    void setPitch(uint32_t id, float pitch);
    void setPan(uint32_t id, float pan);
    void setLoop(uint32_t id, bool loop);
    void setFilter(uint32_t id, const HostAudioFilter& filter);
    void setPlace(uint32_t id, const Place& place);
    void stop(uint32_t id);
    void pause(uint32_t id);
    void resume(uint32_t id);
    void fade(uint32_t id, float to, float seconds, bool stopAtEnd);

    // --- The listener and distances ---
    void setListenerProvider(const std::function<WKPoint()>& provider);
    WKPoint listener() const;
    // Reference and maximum distances in points (0: from the screen's
    // width, half and twice it), rolloff at least 0.
    void setDistanceModel(float reference, float maximum, float rolloff);

    // The music stream was replaced or stopped by a call outside (the old
    // music voice ends).
    void musicReplaced();

    void update(float dt) override;
    void fixedUpdate(float step) override;

    // Sounds playing now (not paused, on a bus not paused), in all and on
    // each bus by name: the frame statistics' figures (WKFrameStats).
    int countPlaying(std::vector<std::pair<std::string, int>>* perBus);

private:
    struct Voice {
        uint32_t id = 0;
        Kind kind = kEffect;
        ALuint source = 0;
        uint32_t serial = 0;
        int bus = 0;
        float volume = 1.0f;
        float pitch = 1.0f;
        float pan = 0.0f;
        bool loop = false;
        bool paused = false;  // by its own call
        bool stereo = false;
        Place place;
        HostAudioFilter filter;
        float fade = 1.0f;
        float fadeFrom = 1.0f;
        float fadeTo = 1.0f;
        double fadeStart = 0.0;
        double fadeLength = 0.0;
        bool fading = false;
        bool stopAtFadeEnd = false;
        bool effected = false;    // a filter or a send was put on its source
        bool heldByBus = false;   // music playing when its bus paused
    };
    struct Bus {
        std::string name;
        float volume = 1.0f;
        bool muted = false;
        bool paused = false;
        HostAudioFilter filter;
        float sends[2] = {0.0f, 0.0f};
        ALuint slots[2] = {0, 0};
    };

    WAMixer();
    ~WAMixer() override;

    Voice* find(uint32_t id);
    bool alive(const Voice& voice);
    void prune();
    float busGain(int bus) const;
    void apply(Voice& voice);
    void applyBus(int bus);
    void applyPlace(Voice& voice, ALuint source);
    HostAudioFilter combined(const Voice& voice) const;
    // Where a node is heard from: its world point under the running camera,
    // else its screen point.
    void locate(Place& place) const;
    // A place as seen from the listener, in screen points, and the zoom
    // that turns them into world points.
    WKPoint heardOffset(const Place& place, float* zoom) const;
    // What the listener stands on; changes re-place the sounds.
    struct Ear {
        const void* camera = nullptr;
        WKPoint position;
        WKPoint offset;
        float zoom = 1.0f;
        float rotation = 0.0f;
        bool operator==(const Ear& other) const;
    };
    Ear ear() const;
    double now() const;
    void advanceFades(double time);
    void needTicks();
    static void blockStarts(int64_t sample);

    std::vector<Bus> m_buses;
    std::vector<Voice> m_voices;
    int m_statsReader = 0;
    uint32_t m_nextId = 1;
    uint32_t m_musicSerial = 0;
    float m_master = 1.0f;
    std::function<WKPoint()> m_listener;
    float m_reference = 0.0f;
    float m_maximum = 0.0f;
    float m_rolloff = 1.0f;
    double m_time = 0.0;
    bool m_ticking = false;
    bool m_effectsSaid = false;
    Ear m_heardEar;
};

}  // namespace wick
