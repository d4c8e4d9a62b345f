#pragma once

#include "extensions/reader/actions/ActionFrame.h"

namespace wick {
namespace extension {

// A key frame of a widget's rotation in degrees (initially 0). On its own
// its action is an eased WKRotateTo (which turns the short way round); after
// another rotation frame it is an eased WKRotateBy of the difference of the
// two frames, so that a track can turn by more than half a turn between
// frames.
class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame();

    void setRotation(float rotation) { m_rotation = rotation; }
    float getRotation() const { return m_rotation; }

    WKActionInterval* getAction(float duration) override;
    // A source that is no rotation frame counts as none.
    WKActionInterval* getActionFromFrame(float duration, ActionFrame* srcFrame) override;

private:
    float m_rotation;
};

}  // namespace extension
}  // namespace wick
