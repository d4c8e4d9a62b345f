#pragma once

#include "engine/base/wkTypes.h"
#include "extensions/reader/actions/ActionFrame.h"

namespace wick {
namespace extension {

// A key frame of a widget's colour (initially white); its action is an
// eased WKTintTo to the colour.
class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame();

    void setColor(const wkColor3B& color) { m_color = color; }
    const wkColor3B& getColor() const { return m_color; }

    WKActionInterval* getAction(float duration) override;

private:
    wkColor3B m_color;
};

}  // namespace extension
}  // namespace wick
