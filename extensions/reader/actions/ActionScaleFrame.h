#pragma once

#include "extensions/reader/actions/ActionFrame.h"

namespace wick {
namespace extension {

// A key frame of a widget's scale factors (initially 1, 1); its action is an
// eased WKScaleTo to them.
class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame();

    void setScaleX(float scaleX) { m_scaleX = scaleX; }
    float getScaleX() const { return m_scaleX; }
    void setScaleY(float scaleY) { m_scaleY = scaleY; }
    float getScaleY() const { return m_scaleY; }

    WKActionInterval* getAction(float duration) override;

private:
    float m_scaleX;
    float m_scaleY;
};

}  // namespace extension
}  // namespace wick
