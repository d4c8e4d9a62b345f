#pragma once

namespace wick {

// The mute and enable switches every audio class offers. Setters act only
// on a change of value.
class WAAudioInterruptProtocol {
public:
    virtual ~WAAudioInterruptProtocol() {}
    virtual bool mute() = 0;
    virtual void setMute(bool muteValue) = 0;
    virtual bool enabled() = 0;
    virtual void setEnabled(bool enabledValue) = 0;
};

}  // namespace wick
