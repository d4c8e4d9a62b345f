#pragma once

#include <map>
#include <string>

#include "engine/platform/host/events/HostGamepadControl.h"

namespace wick {

// The pads of a host with no devices: the pads a script or a test plugs in
// through the event queue are virtual pads, all of one model, with the
// name kVirtualName (or the name a mapping for kVirtualGUID gives it) and
// no motors. It keeps the mappings it is given, so their names follow.
// Which pad numbers are plugged in is the engine's to know (the dispatcher
// follows the queue's events): any number 0 to 7 answers.
class HeadlessGamepads : public HostGamepadControl {
public:
    static const char* const kVirtualName;
    static const char* const kVirtualGUID;
    static constexpr int kPads = 8;

    std::string gamepadName(int pad) const override;
    std::string gamepadGUID(int pad) const override;
    bool addGamepadMapping(const std::string& line, std::string* problem) override;
    // A virtual pad has no motors: always false.
    bool rumbleGamepad(int pad, float low, float high, float seconds) override;

private:
    // Each model's name, by its id, from the mappings taken.
    std::map<std::string, std::string> m_names;
};

}  // namespace wick
