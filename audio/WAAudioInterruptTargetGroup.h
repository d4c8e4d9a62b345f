#pragma once

#include "audio/WAAudioInterruptProtocol.h"
#include "engine/base/WKObject.h"

namespace wick {

class WKArray;

// Gathers objects of the mute/enable interface so one switch reaches them
// all. A target joins with the group's current switches; a change of the
// group's switch is passed to every target in the order they joined.
// Targets are retained while they belong to the group.
class WAAudioInterruptTargetGroup : public WKObject, public WAAudioInterruptProtocol {
public:
    WAAudioInterruptTargetGroup();
    ~WAAudioInterruptTargetGroup() override;
    bool init();

    // The object must implement WAAudioInterruptProtocol; anything else
    // (or null) is not added.
    void addAudioInterruptTarget(WKObject* interruptibleTarget);
    // Removes that very object.
    void removeAudioInterruptTarget(WKObject* interruptibleTarget);
    unsigned int targetCount() const;

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

private:
    bool mute_;
    bool enabled_;
    WKArray* children_;
};

}  // namespace wick
