#pragma once

#include "engine/base/WKObject.h"
#include "extensions/gui/base/Margin.h"

namespace wick {
namespace ui {

// The kind of a layout parameter; a widget keeps at most one parameter of
// each kind, stored under this value.
enum LayoutParameterKind {
    kLayoutParameterNone = 0,
    kLayoutParameterLinear = 1,
    kLayoutParameterRelative = 2,
};

// What a widget tells the layout that holds it about where it wants to be:
// here only a margin. The linear and relative kinds add a gravity or an
// alignment. A parameter belongs to one widget (the widget retains it);
// cloning a widget clones its parameters, so two widgets never share one.
class LayoutParameter : public WKObject {
public:
    LayoutParameter() : m_layoutType(kLayoutParameterNone) {}
    ~LayoutParameter() override {}

    // Autoreleased.
    static LayoutParameter* create();

    void setMargin(const Margin& margin) { m_margin = margin; }
    const Margin& getMargin() const { return m_margin; }
    int getLayoutType() const { return m_layoutType; }

    // A new autoreleased parameter of the receiver's class with its values.
    LayoutParameter* clone();
    virtual LayoutParameter* createCloneInstance();
    // The margin; subclasses add their own values when the source is of
    // their class.
    virtual void copyProperties(LayoutParameter* model);

protected:
    Margin m_margin;
    int m_layoutType;
};

}  // namespace ui
}  // namespace wick
