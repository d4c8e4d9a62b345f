/*
 * Implements the base widget: a node that keeps widget children apart from plain nodes, sizes and
 * places them in absolute or percent terms, and handles looks, touches and cloning. Size changes
 * end in onSizeChanged, which passes them down unless the children were already sized against the
 * same extent. Touch calls set the focus flag, which picks the look, then tell the parent chain
 * and lastly the listener. Text rendered during layout or cloning is charged to one budget per
 * file through nested TextPass objects. init has to succeed before children, nodes or layout
 * parameters are added, because it makes their containers.
 */
#include "extensions/gui/base/Widget.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/input/WKTouch.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/textures/WKTextBudget.h"
#include "extensions/gui/base/LayoutParameter.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/layout/Layout.h"

namespace wick {
namespace ui {

namespace {

// Each component of `size` over the parent's; 0 where the parent's is not above 0.
WKPoint fractionOf(const WKSize& size, const WKSize& parent) {
    // A size of 50 by 30 in a parent of 200 by 0 gives (0.25, 0), so no division by zero takes
    // place.
    return WKPoint(parent.width > 0.0f ? size.width / parent.width : 0.0f,
                   parent.height > 0.0f ? size.height / parent.height : 0.0f);
}

// The array's elements, each held by one reference until the vector is
// released with releaseAll: callbacks run over the elements may change the
// array itself.
std::vector<WKNode*> retainedCopy(WKArray* array) {
    std::vector<WKNode*> nodes;
    WKObject* object = nullptr;
    WK_ARRAY_FOREACH(array, object) {
        object->retain();
        nodes.push_back(static_cast<WKNode*>(object));
    }
    return nodes;
}

// Must follow each retainedCopy once the callbacks are done; a node that was removed meanwhile may
// be destroyed here.
void releaseAll(const std::vector<WKNode*>& nodes) {
    for (WKNode* node : nodes) {
        node->release();
    }
}

}  // namespace

// The outermost pass keeps the budgets; each pass over a widget of a file
// other than the one charged sets that one aside and charges its file's
// until it ends.
Widget::TextPass::TextPass(const Widget* widget, const char* what)
    : m_what(what), m_switched(false), m_setAside(nullptr) {
    TextPass* outermost = s_outermostPass;
    if (outermost == nullptr) {
        s_outermostPass = this;
        outermost = this;
    }
    const std::shared_ptr<const FileTextBudget>& file = widget->getFileTextBudget();
    // A widget without a file budget, or with one of 0 or less, changes nothing: its text counts
    // against whatever the surrounding pass is charging, if anything.
    if (!file || file->pixels() <= 0) {
        return;
    }
    WKTextBudget* budget = outermost->budgetFor(file);
    // A nested pass over the same file leaves the budget running, so the spending of a whole
    // subtree adds up in one place.
    if (budget == s_charged) {
        return;
    }
    m_switched = true;
    // The old budget is suspended before the new one resumes, so that two never run at once. The
    // old pointer is kept for the destructor.
    m_setAside = s_charged;
    if (m_setAside) {
        m_setAside->suspend();
    }
    budget->resume();
    s_charged = budget;
}

Widget::TextPass::~TextPass() {
    // Undoes the constructor in reverse. Passes nest like the calls that open them, so by now any
    // inner pass has put s_charged back to the budget this one took up.
    if (m_switched) {
        s_charged->suspend();
        if (m_setAside) {
            m_setAside->resume();
        }
        s_charged = m_setAside;
    }
    // Inner passes stop here. The outermost owns the budgets of every file met on the way, so only
    // it can tell at the end which ones ran out, and each file is logged once per pass.
    if (s_outermostPass != this) {
        return;
    }
    s_outermostPass = nullptr;
    for (const FileBudget& entry : m_files) {
        if (entry.budget->isExhausted()) {
            WKLog("GUI file %s: %s is past the budget of %lld pixels; the text beyond it is not shown",
                  HostQuote::quoted(entry.file->fileName()).c_str(), m_what, entry.budget->limit());
        }
    }
}

// Called on the outermost pass, so all passes nested in it share the list. Files are matched by
// the identity of their budget record: widgets holding the same record draw on the same budget.
WKTextBudget* Widget::TextPass::budgetFor(const std::shared_ptr<const FileTextBudget>& file) {
    for (const FileBudget& entry : m_files) {
        if (entry.file == file) {
            return entry.budget.get();
        }
    }
    // Opened set aside: the caller takes it up when it is charged.
    std::unique_ptr<WKTextBudget> budget(new WKTextBudget(file->pixels()));
    budget->suspend();
    // The entry owns the budget through a pointer, so its address stays the same when the list
    // grows; s_charged and m_setAside point at it.
    m_files.push_back(FileBudget{file, std::move(budget)});
    return m_files.back().budget.get();
}

// Null outside a pass. The first pass opened sets it and clears it again in its destructor.
Widget::TextPass* Widget::TextPass::s_outermostPass = nullptr;
// The budget running now, or null when no pass has taken one up. It is shared by all widgets, so
// passes must end in the reverse order of their start, as local objects do.
WKTextBudget* Widget::TextPass::s_charged = nullptr;

namespace {

// What a pass that sizes and places widgets names in its log line.
const char* const kLaidOutText = "its text laid out";

}  // namespace

// The ignore-size flag starts false and the bright style starts at none so that init can switch
// both: the setters return early when the value is unchanged, and the layout step and the look
// hook would not run. The containers stay null until init.
Widget::Widget()
    : m_enabled(true),
      m_bright(true),
      m_touchEnabled(false),
      m_focus(false),
      m_brightStyle(kWidgetBrightNone),
      m_pTouchEventListener(nullptr),
      m_pfnTouchEventSelector(nullptr),
      m_name("default"),
      m_widgetType(kWidgetKindPlain),
      m_actionTag(0),
      m_ignoreSize(false),
      m_affectByClipping(false),
      m_sizeType(kWidgetSizeAbsolute),
      m_positionType(kWidgetPositionAbsolute),
      m_reorderWidgetChildDirty(true),
      m_hit(false),
      m_pWidgetChildren(nullptr),
      m_pLayoutParameterDictionary(nullptr),
      m_pNodes(nullptr),
      m_color(wkWHITE),
      m_opacity(255),
      m_flipX(false),
      m_flipY(false),
      m_pAttachedObject(nullptr),
      m_childrenSized(false) {}

Widget::~Widget() {
    // The listener was not retained, so it is only forgotten, not released.
    m_pTouchEventListener = nullptr;
    m_pfnTouchEventSelector = nullptr;
    if (m_pWidgetChildren) {
        // Emptied before the release, so that someone still holding the array from getChildren
        // does not keep the children alive with it.
        m_pWidgetChildren->removeAllObjects();
    }
    WK_SAFE_RELEASE_NULL(m_pWidgetChildren);
    if (m_pLayoutParameterDictionary) {
        m_pLayoutParameterDictionary->removeAllObjects();
    }
    WK_SAFE_RELEASE_NULL(m_pLayoutParameterDictionary);
    if (m_pNodes) {
        m_pNodes->removeAllObjects();
    }
    WK_SAFE_RELEASE_NULL(m_pNodes);
    WK_SAFE_RELEASE_NULL(m_pAttachedObject);
}

Widget* Widget::create() {
    Widget* widget = new Widget();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool Widget::init() {
    if (!WKNodeRGBA::init()) {
        return false;
    }
    // The containers come first because ignoreContentAdaptWithSize below ends in onSizeChanged,
    // which walks the widget children.
    m_pWidgetChildren = WKArray::create();
    m_pWidgetChildren->retain();
    m_pLayoutParameterDictionary = WKDictionary::create();
    m_pLayoutParameterDictionary->retain();
    m_pNodes = WKArray::create();
    m_pNodes->retain();
    // Made before setBright, whose call to the normal-look hook may work on a subclass's renderer.
    initRenderer();
    setBright(true);
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(WKPoint(0.5f, 0.5f));
    return true;
}

void Widget::onEnter() {
    // The whole subtree enters within one budget: every child's own enter
    // sizes it again.
    const TextPass budget(this, kLaidOutText);
    // This widget's size is settled before the base class enters the children, which size
    // themselves against it.
    updateSizeAndPosition();
    WKNodeRGBA::onEnter();
}

void Widget::onExit() {
    unscheduleUpdate();
    WKNodeRGBA::onExit();
}

void Widget::visit() {
    // The enabled flag also governs drawing: a disabled widget is not drawn, nor is anything below
    // it. To show a widget greyed out but visible, setBright(false) is the switch.
    if (m_enabled) {
        WKNodeRGBA::visit();
    }
}

// ---- widget children ----

bool Widget::acceptsAsWidgetChild(WKNode* child) {
    // A null child goes on to the node, which refuses it in its own words.
    if (child == nullptr || dynamic_cast<Widget*>(child) != nullptr) {
        return true;
    }
    // Every other widget operation treats the widget children as widgets.
    WKLog("Widget::addChild: refused a node that is not a widget (plain nodes go through addNode)");
    WKAssert(false, "only widgets can be widget children");
    return false;
}

void Widget::addChild(WKNode* child) {
    if (child == nullptr) {
        WKNodeRGBA::addChild(child);
        return;
    }
    // The shorter forms fill in the child's own z order and tag and end in addChildWithZTag, so
    // the bookkeeping of widget children lives in one place. Null is handled before, since the
    // child is read here.
    addChildWithZTag(child, child->getZOrder(), child->getTag());
}

void Widget::addChildWithZ(WKNode* child, int zOrder) {
    if (child == nullptr) {
        WKNodeRGBA::addChildWithZ(child, zOrder);
        return;
    }
    addChildWithZTag(child, zOrder, child->getTag());
}

void Widget::addChildWithZTag(WKNode* child, int zOrder, int tag) {
    if (!acceptsAsWidgetChild(child)) {
        return;
    }
    // The node refuses a child that has a parent, this widget included: one
    // that had none is not among the widget children yet, so joining them
    // needs no search of the siblings (adding n children stays linear).
    const bool orphan = child && child->getParent() == nullptr;
    WKNodeRGBA::addChildWithZTag(child, zOrder, tag);
    // Only what the node really took in joins the widget children; an enter
    // callback that took the child out and added it again has put it last
    // already.
    if (orphan && child->getParent() == this && m_pWidgetChildren->lastObject() != child) {
        m_pWidgetChildren->addObject(child);
    }
    // A new child has not been sized against this widget yet.
    m_childrenSized = false;
}

WKNode* Widget::getChildByTag(int tag) {
    WKObject* object = nullptr;
    // Looks at direct widget children only; plain nodes are found through getNodeByTag. When
    // several share the tag, the first in the array wins.
    WK_ARRAY_FOREACH(m_pWidgetChildren, object) {
        WKNode* child = static_cast<WKNode*>(object);
        if (child->getTag() == tag) {
            return child;
        }
    }
    return nullptr;
}

// Searches direct widget children by exact, case-sensitive name and returns the first match.
// Widgets that were not given a name all answer to "default".
Widget* Widget::getChildByName(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    WKObject* object = nullptr;
    WK_ARRAY_FOREACH(m_pWidgetChildren, object) {
        Widget* child = static_cast<Widget*>(object);
        if (std::strcmp(child->getName(), name) == 0) {
            return child;
        }
    }
    return nullptr;
}

// Hands out the live array, without plain nodes, not a copy. A caller that may change the tree
// while walking it has to copy the array or check its count again at each step. Null before init.
WKArray* Widget::getChildren() { return m_pWidgetChildren; }

unsigned int Widget::getChildrenCount() { return m_pWidgetChildren ? m_pWidgetChildren->count() : 0; }

void Widget::removeFromParent() { removeFromParentWithCleanup(true); }

void Widget::removeFromParentWithCleanup(bool cleanup) { WKNodeRGBA::removeFromParentWithCleanup(cleanup); }

void Widget::removeChild(WKNode* child) { removeChildWithCleanup(child, true); }

void Widget::removeChildWithCleanup(WKNode* child, bool cleanup) {
    if (child == nullptr) {
        return;
    }
    // The removal may drop the last other reference, and the child is still read afterwards.
    child->retain();
    WKNodeRGBA::removeChildWithCleanup(child, cleanup);
    // Leaves the array only if the child really left: one that an exit callback added back has
    // this widget as its parent again and stays listed.
    if (child->getParent() != this && m_pWidgetChildren) {
        m_pWidgetChildren->removeObject(child);
    }
    child->release();
}

void Widget::removeChildByTagWithCleanup(int tag, bool cleanup) {
    if (WKNode* child = getChildByTag(tag)) {
        removeChildWithCleanup(child, cleanup);
    }
}

void Widget::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_pWidgetChildren == nullptr || m_pWidgetChildren->count() == 0) {
        return;
    }
    // Goes by the widget children rather than the node's full child list, so plain nodes added
    // through addNode stay in place.
    const std::vector<WKNode*> children = retainedCopy(m_pWidgetChildren);
    for (WKNode* child : children) {
        WKNodeRGBA::removeChildWithCleanup(child, cleanup);
    }
    m_pWidgetChildren->removeAllObjects();
    releaseAll(children);
}

void Widget::sortAllChildren() {
    // Noted before the base sort, so that whatever it does to its flag cannot hide that the widget
    // children need sorting too.
    m_reorderWidgetChildDirty = m_bReorderChildDirty;
    WKNodeRGBA::sortAllChildren();
    if (m_reorderWidgetChildDirty && m_pWidgetChildren) {
        // The node's order: ascending z, then order of arrival; stable and
        // n log n, as the node's own sort.
        WKObject** x = m_pWidgetChildren->data->arr;
        // For example, z orders 1, 0, 1 with arrivals 3, 5, 2 come out as arrivals 5, 2, 3.
        // Searches that walk this array from the end thus meet the topmost child first.
        std::stable_sort(x, x + m_pWidgetChildren->data->num, [](WKObject* a, WKObject* b) {
            WKNode* left = static_cast<WKNode*>(a);
            WKNode* right = static_cast<WKNode*>(b);
            return left->getZOrder() < right->getZOrder() ||
                   (left->getZOrder() == right->getZOrder() &&
                    left->getOrderOfArrival() < right->getOrderOfArrival());
        });
    }
    m_reorderWidgetChildDirty = false;
}

// Null without a parent and also when the parent is a plain node, so every climb through widget
// parents ends at the first node that is not a widget.
Widget* Widget::getWidgetParent() { return dynamic_cast<Widget*>(m_pParent); }

// ---- plain nodes ----

void Widget::addNode(WKNode* node) {
    if (node == nullptr) {
        WKNodeRGBA::addChild(node);
        return;
    }
    addNodeWithZTag(node, node->getZOrder(), node->getTag());
}

void Widget::addNodeWithZ(WKNode* node, int zOrder) {
    if (node == nullptr) {
        WKNodeRGBA::addChildWithZ(node, zOrder);
        return;
    }
    addNodeWithZTag(node, zOrder, node->getTag());
}

// Records the node in m_pNodes instead of the widget children, so percent sizing, enabling, touch
// search and cloning pass it by although it is drawn with the widget. The type is not checked: a
// widget added this way counts as a plain node.
void Widget::addNodeWithZTag(WKNode* node, int zOrder, int tag) {
    // As for widget children: a node without a parent is not in the array.
    const bool orphan = node && node->getParent() == nullptr;
    // The qualified call bypasses this class's own addChildWithZTag, which accepts only widgets.
    WKNodeRGBA::addChildWithZTag(node, zOrder, tag);
    if (orphan && node->getParent() == this && m_pNodes->lastObject() != node) {
        m_pNodes->addObject(node);
    }
}

WKNode* Widget::getNodeByTag(int tag) {
    WKObject* object = nullptr;
    WK_ARRAY_FOREACH(m_pNodes, object) {
        WKNode* node = static_cast<WKNode*>(object);
        if (node->getTag() == tag) {
            return node;
        }
    }
    return nullptr;
}

WKArray* Widget::getNodes() { return m_pNodes; }

void Widget::removeNode(WKNode* node) {
    if (node == nullptr) {
        return;
    }
    node->retain();
    WKNodeRGBA::removeChildWithCleanup(node, true);
    // As in removeChildWithCleanup, a node that was added back during its removal stays listed.
    if (node->getParent() != this && m_pNodes) {
        m_pNodes->removeObject(node);
    }
    node->release();
}

void Widget::removeNodeByTag(int tag) {
    if (WKNode* node = getNodeByTag(tag)) {
        removeNode(node);
    }
}

void Widget::removeAllNodes() {
    if (m_pNodes == nullptr || m_pNodes->count() == 0) {
        return;
    }
    // The counterpart of removeAllChildren: only what came through addNode goes, and the widget
    // children stay.
    const std::vector<WKNode*> nodes = retainedCopy(m_pNodes);
    for (WKNode* node : nodes) {
        WKNodeRGBA::removeChildWithCleanup(node, true);
    }
    m_pNodes->removeAllObjects();
    releaseAll(nodes);
}

// ---- size and position ----

WKSize Widget::parentSizeForPercent() {
    // A widget parent counts with its size, another node with its content size, and no parent with
    // zero.
    if (Widget* parent = getWidgetParent()) {
        return parent->getSize();
    }
    if (m_pParent) {
        return m_pParent->getContentSize();
    }
    return WKSizeZero;
}

void Widget::setSize(const WKSize& size) {
    const TextPass budget(this, kLaidOutText);
    // Kept even while the content size is in force, so that switching ignore-size off later brings
    // this size back.
    m_customSize = size;
    m_size = m_ignoreSize ? getContentSize() : m_customSize;
    // The percent is derived only while running. Before that the parent may be missing or not yet
    // sized, and entering computes it anyway for an absolute size type.
    if (m_bRunning) {
        m_sizePercent = fractionOf(m_customSize, parentSizeForPercent());
    }
    onSizeChanged();
}

void Widget::setSizePercent(const WKPoint& percent) {
    const TextPass budget(this, kLaidOutText);
    m_sizePercent = percent;
    // While not running the old custom size stands in, and the percent waits until the widget
    // enters, where the percent size type applies it. Running in a parent of 400 by 200, a percent
    // of (0.5, 0.25) gives 200 by 50.
    WKSize candidate = m_customSize;
    if (m_bRunning) {
        const WKSize parent = parentSizeForPercent();
        candidate = WKSize(parent.width * percent.x, parent.height * percent.y);
    }
    m_size = m_ignoreSize ? getContentSize() : candidate;
    m_customSize = candidate;
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    // An unchanged flag costs no layout pass over the subtree.
    if (m_ignoreSize == ignore) {
        return;
    }
    const TextPass budget(this, kLaidOutText);
    m_ignoreSize = ignore;
    m_size = m_ignoreSize ? getContentSize() : m_customSize;
    onSizeChanged();
}

// Here the content size is m_size itself, so assigning it under ignore-size leaves the size as it
// was. A subclass that measures its own content has to override this for ignore-size to have an
// effect.
const WKSize& Widget::getContentSize() { return m_size; }

const WKSize& Widget::getLayoutSize() { return m_size; }

void Widget::setPosition(const WKPoint& position) {
    // Keeps the percent in step with the position, but only when running below a widget. Position
    // (50, 20) in a parent of 200 by 100 gives (0.25, 0.2).
    if (m_bRunning) {
        if (Widget* parent = getWidgetParent()) {
            const WKSize parentSize = parent->getSize();
            // One side of 0 or less clears both components, unlike fractionOf, which treats each
            // side by itself.
            if (parentSize.width <= 0.0f || parentSize.height <= 0.0f) {
                m_positionPercent = WKPointZero;
            } else {
                m_positionPercent = WKPoint(position.x / parentSize.width, position.y / parentSize.height);
            }
        }
    }
    WKNodeRGBA::setPosition(position);
}

void Widget::setPositionPercent(const WKPoint& percent) {
    m_positionPercent = percent;
    // While not running the percent is only stored; entering turns it into a position if the
    // position type is percent.
    if (m_bRunning) {
        if (Widget* parent = getWidgetParent()) {
            const WKSize parentSize = parent->getSize();
            setPosition(WKPoint(parentSize.width * percent.x, parentSize.height * percent.y));
        }
    }
}

void Widget::updateSizeAndPosition() {
    // Without a parent there is nothing to measure against, and the stored values stay as they
    // are.
    if (m_pParent == nullptr) {
        return;
    }
    Widget* parent = getWidgetParent();
    const WKSize parentSize = parent ? parent->getLayoutSize() : m_pParent->getContentSize();
    updateSizeAndPositionInParent(parentSize);
}

void Widget::updateSizeAndPositionInParent(const WKSize& parentSize) {
    const TextPass budget(this, kLaidOutText);
    // The size type tells which value leads: for absolute the custom size stays and the percent
    // follows from it, for percent the custom size is computed anew from the parent. A percent of
    // (0.5, 1) in 300 by 100 gives 150 by 100.
    switch (m_sizeType) {
        case kWidgetSizeAbsolute:
            m_size = m_ignoreSize ? getContentSize() : m_customSize;
            m_sizePercent = fractionOf(m_customSize, parentSize);
            break;
        case kWidgetSizePercent: {
            const WKSize candidate(parentSize.width * m_sizePercent.x, parentSize.height * m_sizePercent.y);
            m_size = m_ignoreSize ? getContentSize() : candidate;
            m_customSize = candidate;
            break;
        }
        default:
            break;
    }
    // The children need only this widget's size, not its place, so they can be laid out before the
    // position is worked out.
    onSizeChanged();

    WKPoint position = getPosition();
    switch (m_positionType) {
        case kWidgetPositionAbsolute:
            if (parentSize.width <= 0.0f || parentSize.height <= 0.0f) {
                m_positionPercent = WKPointZero;
            } else {
                m_positionPercent = WKPoint(position.x / parentSize.width, position.y / parentSize.height);
            }
            break;
        case kWidgetPositionPercent:
            position = WKPoint(parentSize.width * m_positionPercent.x, parentSize.height * m_positionPercent.y);
            break;
        default:
            break;
    }
    setPosition(position);
}

// The common end of each size change; callers must have set m_size before. addChildWithZTag clears
// m_childrenSized, which makes the next call reach the children even at the same size.
void Widget::onSizeChanged() {
    // The children are sized against the layout size alone: when it is
    // what they were last sized against (the tree entering again, a
    // parent's pass that left this widget's size as it was, a scroll
    // view's inner container sized twice in one change), nothing is
    // passed down, so a change costs each widget below once and nesting d
    // views costs d, not 2^d.
    const WKSize extent = getLayoutSize();
    if (m_childrenSized && extent.width == m_childrenSizedIn.width && extent.height == m_childrenSizedIn.height) {
        return;
    }
    // Marked before the walk: a child's pass that comes back here with the same extent returns at
    // once instead of starting the walk over.
    m_childrenSized = true;
    m_childrenSizedIn = extent;
    const std::vector<WKNode*> children = retainedCopy(m_pWidgetChildren);
    for (WKNode* child : children) {
        static_cast<Widget*>(child)->updateSizeAndPosition();
    }
    releaseAll(children);
}

// At x 100 with anchor 0.5 and width 40 the left edge is 80 and the right edge 120. The four edge
// getters use the plain size; scale and rotation do not enter.
float Widget::getLeftInParent() { return getPosition().x - getAnchorPoint().x * m_size.width; }

float Widget::getBottomInParent() { return getPosition().y - getAnchorPoint().y * m_size.height; }

float Widget::getRightInParent() { return getLeftInParent() + m_size.width; }

float Widget::getTopInParent() { return getBottomInParent() + m_size.height; }

// Sets the anchor to its present value, which lets an override of setAnchorPoint place its
// renderer again, for example after a size change.
void Widget::updateAnchorPoint() {
    const WKPoint anchor = getAnchorPoint();
    setAnchorPoint(anchor);
}

// ---- appearance ----

void Widget::setEnabled(bool enabled) {
    m_enabled = enabled;
    // The flag is written into every widget below, so the children's earlier flags are lost:
    // enabling a panel also enables a button that had been disabled by itself.
    const std::vector<WKNode*> children = retainedCopy(m_pWidgetChildren);
    for (WKNode* child : children) {
        static_cast<Widget*>(child)->setEnabled(enabled);
    }
    releaseAll(children);
}

void Widget::setBright(bool bright) {
    m_bright = bright;
    if (m_bright) {
        // Through "none", so the normal look is shown again even when the
        // style already was normal.
        m_brightStyle = kWidgetBrightNone;
        setBrightStyle(kWidgetBrightNormal);
    } else {
        // The style keeps its last value while the disabled look is shown, so setBright(true)
        // cannot rely on it to tell what is on screen.
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(int style) {
    // Only a change reaches the hooks, and the style none calls neither. The bright flag is not
    // checked here, so callers must check it or a disabled look would be replaced.
    if (m_brightStyle == style) {
        return;
    }
    m_brightStyle = style;
    switch (m_brightStyle) {
        case kWidgetBrightNormal:
            onPressStateChangedToNormal();
            break;
        case kWidgetBrightHighlight:
            onPressStateChangedToPressed();
            break;
        default:
            break;
    }
}

void Widget::setFocused(bool focused) {
    if (focused == m_focus) {
        return;
    }
    m_focus = focused;
    // A widget that is not bright shows its disabled look whether or not it is focused.
    if (m_bright) {
        setBrightStyle(m_focus ? kWidgetBrightHighlight : kWidgetBrightNormal);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled != m_touchEnabled) {
        m_touchEnabled = enabled;
    }
}

// The three look hooks are empty because the base widget draws nothing of its own; subclasses swap
// their pictures or colours here.
void Widget::onPressStateChangedToNormal() {}

void Widget::onPressStateChangedToPressed() {}

void Widget::onPressStateChangedToDisabled() {}

const wkColor3B& Widget::getColor() { return m_color; }

// The colour is stored first, since the hook reads it from the member through
// applyColorToRenderer. Opacity and the flips follow the same pattern of store, then hook.
void Widget::setColor(const wkColor3B& color) {
    m_color = color;
    updateRendererColor();
}

uint8_t Widget::getOpacity() { return m_opacity; }

void Widget::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    updateRendererOpacity();
}

void Widget::updateRendererColor() {}

void Widget::updateRendererOpacity() {}

void Widget::updateRendererRGBA() {}

void Widget::applyColorToRenderer(WKNode* renderer) {
    // A renderer that is null or has no colour support fails the cast and is left alone.
    if (WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(renderer)) {
        rgba->setColor(m_color);
    }
}

void Widget::applyOpacityToRenderer(WKNode* renderer) {
    if (WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(renderer)) {
        rgba->setOpacity(m_opacity);
    }
}

void Widget::applyRGBAToRenderer(WKNode* renderer) {
    applyColorToRenderer(renderer);
    applyOpacityToRenderer(renderer);
}

void Widget::setFlipX(bool flipX) {
    m_flipX = flipX;
    updateFlippedX();
}

bool Widget::isFlipX() { return m_flipX; }

void Widget::setFlipY(bool flipY) {
    m_flipY = flipY;
    updateFlippedY();
}

bool Widget::isFlipY() { return m_flipY; }

void Widget::updateFlippedX() {}

void Widget::updateFlippedY() {}

// The base widget stands in for its own renderer, as it has no separate one.
WKNode* Widget::getVirtualRenderer() { return this; }

void Widget::initRenderer() {}

// ---- identity ----

std::string Widget::getDescription() const { return "Widget"; }

WKObject* Widget::getAttachedObject() { return m_pAttachedObject; }

void Widget::setAttachedObject(WKObject* object) {
    // The new object is retained before the old one is released, so setting the same object again
    // cannot free it in between. Null just drops the old one.
    WK_SAFE_RETAIN(object);
    WK_SAFE_RELEASE(m_pAttachedObject);
    m_pAttachedObject = object;
}

// ---- layout parameters ----

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (parameter == nullptr) {
        return;
    }
    // Stored under its layout type, so a widget can hold one parameter for each kind of layout,
    // and a second of the same kind replaces the first. Null is ignored above and does not remove
    // anything.
    m_pLayoutParameterDictionary->setObject(parameter, static_cast<intptr_t>(parameter->getLayoutType()));
}

// Returns null when no parameter of this kind was set. The caller has to ask for the kind it
// expects, as the cast does not check it.
LayoutParameter* Widget::getLayoutParameter(int kind) {
    if (m_pLayoutParameterDictionary == nullptr) {
        return nullptr;
    }
    return static_cast<LayoutParameter*>(m_pLayoutParameterDictionary->objectForKey(static_cast<intptr_t>(kind)));
}

// ---- touch ----

bool Widget::hitTest(const WKPoint& point) {
    // In node space the test box is laid around the anchor: size 100 by 40 with anchor (0.5, 0.5)
    // covers x from -50 to 50 and y from -20 to 20, edges included. Scale and rotation are already
    // undone by the conversion.
    const WKPoint local = convertToNodeSpace(point);
    const WKPoint& anchor = getAnchorPoint();
    const float left = -anchor.x * m_size.width;
    const float bottom = -anchor.y * m_size.height;
    return local.x >= left && local.x <= left + m_size.width && local.y >= bottom &&
           local.y <= bottom + m_size.height;
}

// Finds the nearest ancestor that clips, tests the point against it and then asks that ancestor
// the same question, so the point must lie inside every clipping layout up the chain. Without one
// the answer is true. As a side effect m_affectByClipping records whether there was one.
bool Widget::isClippingParentContainsPoint(const WKPoint& point) {
    m_affectByClipping = false;
    Layout* clippingParent = nullptr;
    for (Widget* parent = getWidgetParent(); parent != nullptr; parent = parent->getWidgetParent()) {
        Layout* layout = dynamic_cast<Layout*>(parent);
        if (layout && layout->isClippingEnabled()) {
            m_affectByClipping = true;
            clippingParent = layout;
            break;
        }
    }
    if (clippingParent == nullptr) {
        return true;
    }
    if (!clippingParent->hitTest(point)) {
        return false;
    }
    return clippingParent->isClippingParentContainsPoint(point);
}

bool Widget::onTouchBegan(WKTouch* touch, WKEvent* event) {
    // Reset at each new touch, because the touch search reads this flag after the call and an old
    // hit would claim the touch.
    m_hit = false;
    if (m_enabled && m_touchEnabled) {
        m_touchStartPos = touch->getLocation();
        if (hitTest(m_touchStartPos) && isClippingParentContainsPoint(m_touchStartPos)) {
            m_hit = true;
        }
    }
    if (!m_hit) {
        return false;
    }
    // The look changes first, then the parents hear of the touch, and the listener comes last,
    // when the widget's state is already up to date.
    setFocused(true);
    if (Widget* parent = getWidgetParent()) {
        parent->handleChildTouch(kWidgetTouchBegan, this, m_touchStartPos);
    }
    sendTouchBeganEvent();
    return true;
}

void Widget::onTouchMoved(WKTouch* touch, WKEvent* event) {
    m_touchMovePos = touch->getLocation();
    // The look follows the finger: leaving the widget shows it normal, coming back shows it
    // pressed. Parent and listener are told of the move in both cases.
    setFocused(hitTest(m_touchMovePos));
    if (Widget* parent = getWidgetParent()) {
        parent->handleChildTouch(kWidgetTouchMoved, this, m_touchMovePos);
    }
    sendTouchMovedEvent();
}

void Widget::onTouchEnded(WKTouch* touch, WKEvent* event) {
    m_touchEndPos = touch->getLocation();
    // Read before the next line clears it. The lift position is not tested again, so the result of
    // the last move, or of the beginning if there was none, decides between ended and cancelled.
    const bool wasFocused = m_focus;
    setFocused(false);
    if (Widget* parent = getWidgetParent()) {
        parent->handleChildTouch(kWidgetTouchEnded, this, m_touchEndPos);
    }
    // Lifted away from the widget: cancelled, not ended.
    if (wasFocused) {
        sendTouchEndedEvent();
    } else {
        sendTouchCanceledEvent();
    }
}

void Widget::onTouchCancelled(WKTouch* touch, WKEvent* event) {
    // The listener gets a cancellation here even if the finger was still over the widget.
    setFocused(false);
    if (Widget* parent = getWidgetParent()) {
        parent->handleChildTouch(kWidgetTouchCancelled, this, touch->getLocation());
    }
    sendTouchCanceledEvent();
}

// The base widget only passes the touch up, with the widget that was touched still named as
// sender. A container that wants to react to touches on its descendants overrides this.
void Widget::handleChildTouch(int phase, Widget* sender, const WKPoint& point) {
    if (Widget* parent = getWidgetParent()) {
        parent->handleChildTouch(phase, sender, point);
    }
}

void Widget::setTouchEventListener(WKObject* target, SEL_WidgetEvent selector) {
    // The target is not retained, so it has to outlive the widget or be unset with a null target
    // before it goes. A null target drops the selector as well.
    m_pTouchEventListener = target;
    m_pfnTouchEventSelector = target ? selector : nullptr;
}

// The four send methods differ only in the phase they pass, and without a listener they do
// nothing.
void Widget::sendTouchBeganEvent() {
    if (m_pTouchEventListener && m_pfnTouchEventSelector) {
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, kWidgetTouchBegan);
    }
}

void Widget::sendTouchMovedEvent() {
    if (m_pTouchEventListener && m_pfnTouchEventSelector) {
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, kWidgetTouchMoved);
    }
}

void Widget::sendTouchEndedEvent() {
    if (m_pTouchEventListener && m_pfnTouchEventSelector) {
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, kWidgetTouchEnded);
    }
}

void Widget::sendTouchCanceledEvent() {
    if (m_pTouchEventListener && m_pfnTouchEventSelector) {
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, kWidgetTouchCancelled);
    }
}

// ---- cloning ----

Widget* Widget::clone() {
    // A tree read from a file renders its text again here, outside the read:
    // within a budget of the file's size, or a file made to spend its read's
    // budget would cost its whole price at every clone.
    const TextPass budget(this, "its clone's text");
    // Subclasses override createCloneInstance, so the clone has the model's class and
    // copySpecialProperties finds the type it expects.
    Widget* cloned = createCloneInstance();
    if (cloned == nullptr) {
        return nullptr;
    }
    // The widget's own properties go before the children: setEnabled inside copyProperties writes
    // down the tree and would overwrite the flags the cloned children bring along.
    cloned->copyProperties(this);
    cloned->copyClonedWidgetChildren(this);
    return cloned;
}

Widget* Widget::createCloneInstance() { return Widget::create(); }

// Empty here; a subclass copies the properties that this class does not know.
void Widget::copySpecialProperties(Widget* model) {}

void Widget::copyClonedWidgetChildren(Widget* model) {
    // Only widget children are cloned. Plain nodes of the model are left out, so a clone starts
    // without them.
    const std::vector<WKNode*> children = retainedCopy(model->getChildren());
    for (WKNode* child : children) {
        if (Widget* cloned = static_cast<Widget*>(child)->clone()) {
            // Z order and tag were copied into the clone already, and addChild takes them from
            // there.
            addChild(cloned);
        }
    }
    releaseAll(children);
}

void Widget::copyProperties(Widget* model) {
    if (model == nullptr) {
        return;
    }
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    setZOrder(model->getZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    // Shared, not duplicated: later passes over the clone are charged to the same file as the
    // model's. It is set before the class's own properties so that it is in place when these
    // render text.
    m_fileTextBudget = model->m_fileTextBudget;
    // Assigned directly instead of through the setters, which would start a layout pass for each;
    // the call at the end does one for all.
    m_ignoreSize = model->m_ignoreSize;
    m_size = model->m_size;
    m_customSize = model->m_customSize;
    // The class's own properties: image loaders may refit the size here
    // while the copied ignore-size flag is already in place.
    copySpecialProperties(model);
    // Set after the class's own properties, so the model's size and position settings win over
    // anything changed by them.
    m_sizeType = model->m_sizeType;
    m_sizePercent = model->m_sizePercent;
    m_positionType = model->m_positionType;
    m_positionPercent = model->m_positionPercent;
    // On a clone that is not running this leaves the percent copied above alone; setPosition
    // derives it only while running.
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationX(model->getRotationX());
    setRotationY(model->getRotationY());
    setFlipX(model->isFlipX());
    setFlipY(model->isFlipY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(model->m_pLayoutParameterDictionary, element) {
        // Each parameter is cloned, so changing a margin on one widget does not move the other.
        setLayoutParameter(static_cast<LayoutParameter*>(element->getObject())->clone());
    }
    onSizeChanged();
}

// ---- searches ----

Widget* seekWidgetByActionTag(Widget* root, int tag) {
    if (root == nullptr) {
        return nullptr;
    }
    // Depth first with the root itself checked before its descendants, so the first match in tree
    // order wins. Widgets start with action tag 0, so a search for 0 finds the first one that was
    // never given a tag.
    if (root->getActionTag() == tag) {
        return root;
    }
    WKObject* object = nullptr;
    WK_ARRAY_FOREACH(root->getChildren(), object) {
        if (Widget* found = seekWidgetByActionTag(static_cast<Widget*>(object), tag)) {
            return found;
        }
    }
    return nullptr;
}

Widget* seekWidgetByRelativeName(Widget* root, const char* name) {
    if (root == nullptr || name == nullptr) {
        return nullptr;
    }
    WKObject* object = nullptr;
    // Unlike the search by action tag this one looks at direct children only and not at the root,
    // since a relative layout places siblings against each other. Children without a relative
    // parameter are passed over, and the first of several equal names wins.
    WK_ARRAY_FOREACH(root->getChildren(), object) {
        Widget* child = static_cast<Widget*>(object);
        RelativeLayoutParameter* parameter =
            dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(kLayoutParameterRelative));
        if (parameter && std::strcmp(parameter->getRelativeName(), name) == 0) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace ui
}  // namespace wick
