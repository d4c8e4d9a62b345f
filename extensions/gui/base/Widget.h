#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"
#include "engine/nodes/WKNodeRGBA.h"
#include "engine/textures/WKTextBudget.h"
#include "extensions/gui/base/FileTextBudget.h"

namespace wick {

class WKArray;
class WKDictionary;
class WKEvent;
class WKTouch;

namespace ui {

class LayoutParameter;

// Where a widget's image comes from.
enum WidgetTextureType {
    kWidgetTextureImageFile = 0,    // an image file, through the texture cache
    kWidgetTextureSpriteFrame = 1,  // a frame name of the sprite-frame cache
};

// Whether a widget's size, or its position, is in points or in fractions of
// its parent's size.
enum WidgetSizeType {
    kWidgetSizeAbsolute = 0,
    kWidgetSizePercent = 1,
};
enum WidgetPositionType {
    kWidgetPositionAbsolute = 0,
    kWidgetPositionPercent = 1,
};

// The codes a touch listener receives, and the phases a widget reports to
// the containers above it.
enum WidgetTouchEventType {
    kWidgetTouchBegan = 0,
    kWidgetTouchMoved = 1,
    kWidgetTouchEnded = 2,
    kWidgetTouchCancelled = 3,
};

enum WidgetKind {
    kWidgetKindPlain = 0,
    kWidgetKindContainer = 1,
};

enum WidgetBrightStyle {
    kWidgetBrightNone = -1,
    kWidgetBrightNormal = 0,
    kWidgetBrightHighlight = 1,
};

// Every widget listener: a member function of a target object that takes the
// sending widget and an event code (each widget names its codes). The target
// is not retained: it must stop listening before it goes.
typedef void (WKObject::*SEL_WidgetEvent)(WKObject* sender, int eventType);
#define widgetevent_selector(_SELECTOR) static_cast<::wick::ui::SEL_WidgetEvent>(&_SELECTOR)

// The base of every element of the widget toolkit.
//
// A widget is a node with a second list of children that holds only widgets
// (renderers and plain nodes stay out of it), a size of its own that is not
// the node's content size, and a position and size that can follow its
// parent's size. Widgets are sized and placed against their parent when they
// enter the running tree and whenever the parent's size changes; before that
// percent values are only stored, and no percent is ever computed from a
// parent extent that is not above 0.
//
// Appearance is a small machine: a dark (not bright) widget shows its
// disabled look; a bright one its pressed look while focused and its normal
// look otherwise. Enabled is separate: a disabled widget and its subtree are
// neither drawn nor touched.
//
// A widget's colour, opacity and flips are its own values, pushed into its
// renderer nodes by the subclass; the node's cascade is not used.
//
// Widgets never register for touches: a touch group hands touches to the
// widget hit (onTouchBegan) and follows it with the other three calls; the
// widget reports each phase up its widget parents (handleChildTouch) and to
// its listener.
//
// Plain nodes go through addNode; addChild takes widgets only and refuses
// anything else, as the node refuses a null child.
class Widget : public WKNodeRGBA {
public:
    Widget();
    ~Widget() override;

    // Autoreleased; null when init fails.
    static Widget* create();

    // Arrays, renderers (initRenderer), bright, ignore size on, anchor (0.5, 0.5).
    bool init() override;
    // Sizes and places the widget against its parent, then the node's enter.
    void onEnter() override;
    void onExit() override;
    // Only while enabled.
    void visit() override;

    // Widget children.
    using WKNode::addChild;
    void addChild(WKNode* child) override;
    void addChildWithZ(WKNode* child, int zOrder) override;
    void addChildWithZTag(WKNode* child, int zOrder, int tag) override;
    // Among the widget children only.
    WKNode* getChildByTag(int tag) override;
    virtual Widget* getChildByName(const char* name);
    // The widget children, never the renderers or plain nodes.
    WKArray* getChildren() override;
    unsigned int getChildrenCount() override;
    void removeFromParent() override;
    void removeFromParentWithCleanup(bool cleanup) override;
    void removeChild(WKNode* child) override;
    void removeChildWithCleanup(WKNode* child, bool cleanup) override;
    void removeChildByTagWithCleanup(int tag, bool cleanup) override;
    void removeAllChildren() override;
    // The widget children only; renderers and plain nodes stay.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // The node's sort, and the same order for the widget children.
    void sortAllChildren() override;
    // The parent when it is a widget.
    Widget* getWidgetParent();

    // Plain nodes.
    virtual void addNode(WKNode* node);
    virtual void addNodeWithZ(WKNode* node, int zOrder);
    virtual void addNodeWithZTag(WKNode* node, int zOrder, int tag);
    virtual WKNode* getNodeByTag(int tag);
    virtual WKArray* getNodes();
    virtual void removeNode(WKNode* node);
    virtual void removeNodeByTag(int tag);
    virtual void removeAllNodes();

    // Size and position.
    virtual void setSize(const WKSize& size);
    const WKSize& getSize() const { return m_size; }
    const WKSize& getCustomSize() const { return m_customSize; }
    virtual void setSizePercent(const WKPoint& percent);
    const WKPoint& getSizePercent() const { return m_sizePercent; }
    void setSizeType(int type) { m_sizeType = type; }
    int getSizeType() const { return m_sizeType; }
    // While ignoring, the size follows getContentSize (what the widget shows).
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_ignoreSize; }
    // The widget's size; widgets that show a texture or text answer its size.
    const WKSize& getContentSize() override;
    // The size the widget's children are sized and placed against.
    virtual const WKSize& getLayoutSize();
    void setPosition(const WKPoint& position) override;
    void setPositionPercent(const WKPoint& percent);
    const WKPoint& getPositionPercent() const { return m_positionPercent; }
    void setPositionType(int type) { m_positionType = type; }
    int getPositionType() const { return m_positionType; }
    // Against the parent's layout size (or a plain parent's content size).
    void updateSizeAndPosition();
    void updateSizeAndPositionInParent(const WKSize& parentSize);
    float getLeftInParent();
    float getBottomInParent();
    float getRightInParent();
    float getTopInParent();
    // Hands the current anchor point on again (to a renderer just replaced).
    void updateAnchorPoint();

    // Appearance state.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setBright(bool bright);
    bool isBright() const { return m_bright; }
    void setBrightStyle(int style);
    // WidgetBrightStyle: highlighted while pressed, or under the mouse.
    int getBrightStyle() const { return m_brightStyle; }
    void setFocused(bool focused);
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }

    // The widget's own colour and opacity, handed to its renderers.
    const wkColor3B& getColor() override;
    void setColor(const wkColor3B& color) override;
    uint8_t getOpacity() override;
    void setOpacity(uint8_t opacity) override;
    virtual void setFlipX(bool flipX);
    virtual bool isFlipX();
    virtual void setFlipY(bool flipY);
    virtual bool isFlipY();
    // The node that shows the widget: the widget itself, or its renderer.
    virtual WKNode* getVirtualRenderer();

    // Identity.
    void setName(const char* name) { m_name = name ? name : ""; }
    const char* getName() const { return m_name.c_str(); }
    void setActionTag(int tag) { m_actionTag = tag; }
    int getActionTag() const { return m_actionTag; }
    int getWidgetType() const { return m_widgetType; }
    // "Widget"; each subclass its own class word.
    virtual std::string getDescription() const;
    // Retained while set; nothing in the toolkit reads it.
    virtual WKObject* getAttachedObject();
    virtual void setAttachedObject(WKObject* object);

    // Layout parameters, at most one of each kind; null is ignored.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(int kind);

    // Touch. Points are world points in GL coordinates.
    virtual bool hitTest(const WKPoint& point);
    // False when a clipping layout above the widget leaves the point out.
    bool isClippingParentContainsPoint(const WKPoint& point);
    // The wheel turned over the widget (notches, dy positive away from the
    // user): true when the widget took it, so its ancestors do not. None
    // takes it unless it scrolls or slides.
    virtual bool onMouseWheel(float /*dx*/, float /*dy*/) { return false; }
    virtual bool onTouchBegan(WKTouch* touch, WKEvent* event);
    virtual void onTouchMoved(WKTouch* touch, WKEvent* event);
    virtual void onTouchEnded(WKTouch* touch, WKEvent* event);
    virtual void onTouchCancelled(WKTouch* touch, WKEvent* event);
    // A descendant reports a phase (WidgetTouchEventType); the base passes it
    // to its own widget parent.
    virtual void handleChildTouch(int phase, Widget* sender, const WKPoint& point);
    const WKPoint& getTouchStartPos() const { return m_touchStartPos; }
    const WKPoint& getTouchMovePos() const { return m_touchMovePos; }
    const WKPoint& getTouchEndPos() const { return m_touchEndPos; }
    // Whether the last onTouchBegan hit.
    bool isHit() const { return m_hit; }
    bool isFocused() const { return m_focus; }
    // Replaces the listener; a null target means none.
    void setTouchEventListener(WKObject* target, SEL_WidgetEvent selector);

    // Cloning: a new autoreleased widget of this class with the same
    // properties and clones of every widget child; no parent.
    //
    // A tree read from a file renders its text within the file's budget
    // (see GUIReader), and whatever renders it again later does too. Each
    // widget the reader made carries the file (getFileTextBudget: its name
    // and the budget's size), and every pass over such a widget that may
    // render text again charges its text to a WKTextBudget of that size
    // for that file alone, around the whole pass, its subtree included: a
    // clone (so the items and pages a list or page view clones from its
    // model are held as well), entering the running tree, and a change of
    // size (setSize, setSizePercent, ignoreContentAdaptWithSize,
    // updateSizeAndPosition, and so every resizing that a parent's new
    // size brings). The outermost pass running opens one budget per file
    // it meets, and the passes nested in it charge theirs: the widgets of
    // one file share one budget wherever they sit, and two files laid out
    // in one pass (each moved under one container made in code) keep one
    // each. Past its budget a file's text shows nothing and one line
    // naming the file is logged. A text a budget held back (it shows
    // nothing) is not rendered again by a clone nor by a change of size:
    // it keeps the text and shows nothing until the program sets a text,
    // which a text setter called outside these passes renders with only
    // the bound on one text bitmap. A widget made in code carries no file:
    // its text is charged to the file of the nearest pass around it that
    // has one, and otherwise keeps only that bound.
    Widget* clone();
    void copyProperties(Widget* model);
    // The file whose budget a pass over this widget charges; null for
    // none (a widget made in code). Copied to the clone.
    void setFileTextBudget(std::shared_ptr<const FileTextBudget> file) { m_fileTextBudget = std::move(file); }
    const std::shared_ptr<const FileTextBudget>& getFileTextBudget() const { return m_fileTextBudget; }
    // The pixels of text a pass over this widget may render; 0 for none.
    long long getTextBudget() const { return m_fileTextBudget ? m_fileTextBudget->pixels() : 0; }

    // Hooks for subclasses. onSizeChanged follows every change of the size
    // (base: re-sizes and re-places the widget children); the press hooks
    // show the normal, pressed and disabled look; the renderer hooks push
    // colour, opacity and flips into the renderers; the clone hooks make an
    // empty instance of the class, copy its own properties and its children.
    virtual void onSizeChanged();
    virtual void initRenderer();
    virtual void onPressStateChangedToNormal();
    virtual void onPressStateChangedToPressed();
    virtual void onPressStateChangedToDisabled();
    virtual void updateRendererColor();
    virtual void updateRendererOpacity();
    virtual void updateRendererRGBA();
    virtual void updateFlippedX();
    virtual void updateFlippedY();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);

protected:
    // While it lives, a pass over this widget that may render text again
    // (see clone): the outermost pass opens one budget per file met inside
    // it, and each pass over a file's widget makes that file's budget the
    // one charged until it ends. The outermost pass's `what` names the
    // text in the line logged for each file whose text went past its
    // budget.
    class TextPass {
    public:
        TextPass(const Widget* widget, const char* what);
        ~TextPass();
        TextPass(const TextPass&) = delete;
        TextPass& operator=(const TextPass&) = delete;

    private:
        // A file's budget within the outermost pass.
        struct FileBudget {
            std::shared_ptr<const FileTextBudget> file;
            std::unique_ptr<WKTextBudget> budget;
        };

        // The outermost pass running: the passes nested in it (the clones
        // of the children of a widget being cloned, the children's entering
        // and re-sizing) charge their text to its budgets instead of
        // opening their own.
        static TextPass* s_outermostPass;
        // The file budget being charged, or null.
        static WKTextBudget* s_charged;

        WKTextBudget* budgetFor(const std::shared_ptr<const FileTextBudget>& file);

        const char* m_what;
        // The outermost pass's budgets, one per file, in the order met.
        std::vector<FileBudget> m_files;
        // Whether this pass changed the budget charged, and the one it set
        // aside (taken up again at its end).
        bool m_switched;
        WKTextBudget* m_setAside;
    };

    // The widget's colour and opacity onto a renderer that has the colour
    // interface; anything else (null too) is left alone.
    void applyColorToRenderer(WKNode* renderer);
    void applyOpacityToRenderer(WKNode* renderer);
    void applyRGBAToRenderer(WKNode* renderer);

    void sendTouchBeganEvent();
    void sendTouchMovedEvent();
    void sendTouchEndedEvent();
    void sendTouchCanceledEvent();

    // The parent's extent for the widget's own size operations: a widget
    // parent's size, a plain parent's content size, zero without a parent.
    WKSize parentSizeForPercent();

    bool m_enabled;
    bool m_bright;
    bool m_touchEnabled;
    bool m_focus;
    int m_brightStyle;
    WKPoint m_touchStartPos;
    WKPoint m_touchMovePos;
    WKPoint m_touchEndPos;
    WKObject* m_pTouchEventListener;
    SEL_WidgetEvent m_pfnTouchEventSelector;
    std::string m_name;
    int m_widgetType;
    int m_actionTag;
    WKSize m_size;
    WKSize m_customSize;
    bool m_ignoreSize;
    bool m_affectByClipping;
    int m_sizeType;
    WKPoint m_sizePercent;
    int m_positionType;
    WKPoint m_positionPercent;
    bool m_reorderWidgetChildDirty;
    bool m_hit;
    WKArray* m_pWidgetChildren;
    WKDictionary* m_pLayoutParameterDictionary;
    WKArray* m_pNodes;
    wkColor3B m_color;
    uint8_t m_opacity;
    bool m_flipX;
    bool m_flipY;
    WKObject* m_pAttachedObject;
    std::shared_ptr<const FileTextBudget> m_fileTextBudget;

private:
    // The layout size the widget children were last sized against, and
    // whether they were (a child added since has not been).
    WKSize m_childrenSizedIn;
    bool m_childrenSized;

    // False (logged and asserted) for a node that is not a widget.
    bool acceptsAsWidgetChild(WKNode* child);
};

// The first widget in pre-order (the root, then each widget child's subtree
// in array order) whose action tag is `tag`; null when none or no root.
Widget* seekWidgetByActionTag(Widget* root, int tag);
// The first direct widget child of the root whose relative layout parameter
// carries the relative name `name`; null when none or no root.
Widget* seekWidgetByRelativeName(Widget* root, const char* name);

}  // namespace ui
}  // namespace wick
