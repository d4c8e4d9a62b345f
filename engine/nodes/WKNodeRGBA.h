#pragma once

#include "base/wkTypes.h"
#include "nodes/WKNode.h"

namespace wick {

// Colour and opacity of any node that can be tinted and faded. A node keeps
// its own values and displayed ones (its own scaled by what its parent
// displays); drawing uses the displayed values. Whether a node implements
// this is found by a run-time type test; nodes that do not are skipped by the
// cascade and pass nothing on to their children.
class WKRGBAProtocol {
public:
    virtual ~WKRGBAProtocol() {}
    virtual void setColor(const wkColor3B& color) = 0;
    virtual const wkColor3B& getColor() = 0;
    virtual const wkColor3B& getDisplayedColor() = 0;
    virtual uint8_t getDisplayedOpacity() = 0;
    virtual uint8_t getOpacity() = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual void setOpacityModifyRGB(bool value) = 0;
    virtual bool isOpacityModifyRGB() = 0;
    virtual bool isCascadeColorEnabled() = 0;
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled) = 0;
    virtual void updateDisplayedColor(const wkColor3B& parentColor) = 0;
    virtual bool isCascadeOpacityEnabled() = 0;
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) = 0;
    virtual void updateDisplayedOpacity(uint8_t parentOpacity) = 0;
};

// A node with colour and opacity that can cascade down the tree.
//
// With cascading off a node displays exactly its own values and tells its
// children nothing. With it on, setting a value recomputes the displayed
// value from the parent's (when the parent cascades too) and pushes the
// result down to every child that implements the colour interface. Turning a
// flag on or adding a child recomputes nothing until the next set.
class WKNodeRGBA : public WKNode, public WKRGBAProtocol {
public:
    WKNodeRGBA();
    ~WKNodeRGBA() override;

    static WKNodeRGBA* create();

    bool init() override;

    uint8_t getOpacity() override;
    uint8_t getDisplayedOpacity() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool cascadeOpacityEnabled) override;
    const wkColor3B& getColor() override;
    const wkColor3B& getDisplayedColor() override;
    void setColor(const wkColor3B& color) override;
    void updateDisplayedColor(const wkColor3B& parentColor) override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool cascadeColorEnabled) override;
    // Nodes without premultiplied drawing ignore this.
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() override;

protected:
    uint8_t _displayedOpacity;
    uint8_t _realOpacity;
    wkColor3B _displayedColor;
    wkColor3B _realColor;
    bool _cascadeColorEnabled;
    bool _cascadeOpacityEnabled;
};

}  // namespace wick
