#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/WKObject.h"

namespace wick {

class WKActionInterval;

namespace extension {

// The property a key frame sets; also the index of its kind's frame list in
// an ActionNode.
enum ActionFrameType {
    kActionFrameMove = 0,
    kActionFrameScale = 1,
    kActionFrameRotation = 2,
    kActionFrameTint = 3,
    kActionFrameFade = 4,
    kActionFrameTypeCount = 5,
};

// One key frame of an editor animation track: at frame index `index` one
// property of the target widget has the frame's value, and the change toward
// it is shaped by the easing type. The base holds index and easing; the five
// subclasses hold a value each and build the engine action that takes a
// node to it over a given duration, wrapped in the ease of the frame's
// easing type:
//
//   -1 Bezier over the first four easing parameters (a missing one is 0)
//    0 none
//    1,  2,  3 sine in, out, in-out (engine)
//    4,  5,  6 quadratic in, out, in-out
//    7,  8,  9 cubic in, out, in-out
//   10, 11, 12 quartic in, quadratic out (the editor has no quartic
//              ease-out), quartic in-out
//   13, 14, 15 quintic in, out, in-out
//   16, 17, 18 exponential in, out, in-out (engine)
//   19, 20, 21 circle in, out, in-out
//   22, 23, 24 elastic in, out, in-out (engine, period 0.3)
//   25, 26, 27 back in, out, in-out (engine)
//   28, 29, 30 bounce in, out, in-out (engine)
//
// Any other type leaves the action uneased. Only type -1 reads the easing
// parameters. Built actions are new and autoreleased.
class ActionFrame : public WKObject {
public:
    ActionFrame();
    ~ActionFrame() override;

    void setFrameIndex(int index) { m_frameIndex = index; }
    int getFrameIndex() const { return m_frameIndex; }
    void setEasingType(int easingType) { m_easingType = easingType; }
    int getEasingType() const { return m_easingType; }
    int getFrameType() const { return m_frameType; }
    const std::vector<float>& getEasingParameter() const { return m_easingParameters; }

    // The eased action to this frame's value over `duration` seconds. The
    // base has no value: it logs and answers null.
    virtual WKActionInterval* getAction(float duration);
    // The eased action from `srcFrame` (may be null) to this frame. Only a
    // rotation needs the source; the others ignore it.
    virtual WKActionInterval* getActionFromFrame(float duration, ActionFrame* srcFrame);
    // Replaces every stored parameter with a copy of these.
    virtual void setEasingParameter(const std::vector<float>& parameters);
    // `action` wrapped in the ease of this frame's easing type (the action
    // itself when the type has none); null for a null action.
    virtual WKActionInterval* getEasingAction(WKActionInterval* action);

protected:
    int m_frameType;
    int m_frameIndex;
    int m_easingType;
    std::vector<float> m_easingParameters;
};

}  // namespace extension
}  // namespace wick
