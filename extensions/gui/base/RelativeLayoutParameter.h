#pragma once

#include <string>

#include "extensions/gui/base/LayoutParameter.h"

namespace wick {
namespace ui {

// Where a relative layout puts a widget: against the layout itself (1 to 9,
// 0 meaning 1) or against the sibling whose relative name equals this
// widget's relative-to name (10 to 21). Left and bottom margins move the
// widget right and up, right and top margins left and down; each alignment
// applies only the sides that face away from what it aligns to.
enum RelativeLayoutAlign {
    kRelativeAlignNone = 0,
    kRelativeAlignParentTopLeft = 1,
    kRelativeAlignParentTopCenterHorizontal = 2,
    kRelativeAlignParentTopRight = 3,
    kRelativeAlignParentLeftCenterVertical = 4,
    kRelativeAlignParentCenter = 5,
    kRelativeAlignParentRightCenterVertical = 6,
    kRelativeAlignParentLeftBottom = 7,
    kRelativeAlignParentBottomCenterHorizontal = 8,
    kRelativeAlignParentRightBottom = 9,
    kRelativeLocationAboveLeftAlign = 10,
    kRelativeLocationAboveCenter = 11,
    kRelativeLocationAboveRightAlign = 12,
    kRelativeLocationLeftOfTopAlign = 13,
    kRelativeLocationLeftOfCenter = 14,
    kRelativeLocationLeftOfBottomAlign = 15,
    kRelativeLocationRightOfTopAlign = 16,
    kRelativeLocationRightOfCenter = 17,
    kRelativeLocationRightOfBottomAlign = 18,
    kRelativeLocationBelowLeftAlign = 19,
    kRelativeLocationBelowCenter = 20,
    kRelativeLocationBelowRightAlign = 21,
};

// The parameter a relative layout reads: margin, alignment, the widget's own
// relative name and the name of the sibling it is placed against. The placed
// flag is the layout pass's scratch mark and is never copied.
class RelativeLayoutParameter : public LayoutParameter {
public:
    RelativeLayoutParameter() : m_align(kRelativeAlignNone), m_placed(false) {
        m_layoutType = kLayoutParameterRelative;
    }

    // Autoreleased; align none, both names empty, not placed.
    static RelativeLayoutParameter* create();

    void setAlign(int align) { m_align = align; }
    int getAlign() const { return m_align; }
    // The names are copied; null counts as empty.
    void setRelativeToWidgetName(const char* name) { m_relativeToWidgetName = name ? name : ""; }
    const char* getRelativeToWidgetName() const { return m_relativeToWidgetName.c_str(); }
    void setRelativeName(const char* name) { m_relativeName = name ? name : ""; }
    const char* getRelativeName() const { return m_relativeName.c_str(); }
    void setPlaced(bool placed) { m_placed = placed; }
    bool isPlaced() const { return m_placed; }

    LayoutParameter* createCloneInstance() override;
    // The margin, and align and both names when the model is relative too.
    void copyProperties(LayoutParameter* model) override;

private:
    int m_align;
    std::string m_relativeToWidgetName;
    std::string m_relativeName;
    bool m_placed;
};

}  // namespace ui
}  // namespace wick
