#pragma once

#include "extensions/reader/actions/ActionFrame.h"

namespace wick {
namespace extension {

// A key frame of a widget's opacity (initially 255); its action is an eased
// WKFadeTo. Like every colour value of the editor's files, the opacity keeps
// the low 8 bits of its integer: 300 fades to 44, -1 to 255.
class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame();

    void setOpacity(int opacity) { m_opacity = static_cast<float>(opacity); }
    // The opacity byte the action fades to.
    uint8_t getOpacityByte() const;

    WKActionInterval* getAction(float duration) override;

private:
    float m_opacity;
};

}  // namespace extension
}  // namespace wick
