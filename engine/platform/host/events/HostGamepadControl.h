#pragma once

#include <string>

namespace wick {

// What a host knows of its pads and does with them beyond their events:
// their names and ids, the mappings that make an unknown pad show the
// standard layout, and their motors. Pads are numbered as their events
// number them. One host's control is the current one (the launcher installs
// its host's when it opens and removes it when it closes); the engine's pad
// polls ask it. Main thread only.
class HostGamepadControl {
public:
    virtual ~HostGamepadControl() {}

    // The pad's name as the system or its mapping gives it; empty when no
    // pad has that number.
    virtual std::string gamepadName(int pad) const = 0;
    // The pad's model as 32 lower-case hex digits (pads of one model share
    // it, and mappings name it); empty when no pad has that number.
    virtual std::string gamepadGUID(int pad) const = 0;
    // Takes one mapping line already checked by HostGamepadMappings (the
    // model's id, its name, then what each button and axis is). False, with
    // the reason in problem, when the host refuses it.
    virtual bool addGamepadMapping(const std::string& line, std::string* problem) = 0;
    // Runs the pad's low- and high-frequency motors at strengths 0..1 for
    // the seconds given (0 stops them). False when the pad has no motors or
    // no pad has that number.
    virtual bool rumbleGamepad(int pad, float low, float high, float seconds) = 0;

    // The control of the host that runs now, or NULL.
    static HostGamepadControl* current() { return s_current; }
    // Installs a control (NULL: none); the caller keeps it alive while it is
    // installed.
    static void setCurrent(HostGamepadControl* control) { s_current = control; }

private:
    static HostGamepadControl* s_current;
};

}  // namespace wick
