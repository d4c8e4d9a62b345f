#pragma once

#include "engine/base/WKGeometry.h"
#include "extensions/reader/actions/ActionFrame.h"

namespace wick {
namespace extension {

// A key frame of a widget's position (initially (0, 0)); its action is an
// eased WKMoveTo to the position.
class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame();

    void setPosition(const WKPoint& position) { m_position = position; }
    const WKPoint& getPosition() const { return m_position; }

    WKActionInterval* getAction(float duration) override;

private:
    WKPoint m_position;
};

}  // namespace extension
}  // namespace wick
