/*
 * Implements the scene tree's node: its children, life cycle, matrices and drawing, and its ties
 * to the scheduler, action manager and script engine. Setters change a field and mark the matrix
 * dirty; nodeToParentTransform rebuilds it on demand, and visit applies it before drawing the node
 * among its children. Adding and reordering only flag the child list, which visit sorts before
 * walking it. A child added to a running node enters at once, and a removed one gets its exit
 * calls while its parent link still stands. The child array keeps the children; the parent link is
 * a plain pointer.
 */
#include "engine/nodes/WKNode.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>

#include "engine/actions/WKAction.h"
#include "engine/actions/WKActionManager.h"
#include "engine/base/TypeInfo.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKScriptEngineManager.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/nodes/WKCamera.h"
#include "engine/nodes/WKComponent.h"
#include "engine/nodes/WKComponentContainer.h"
#include "engine/render/WKGLProgram.h"
#include "engine/render/WKGridBase.h"
#include "engine/render/WKSpriteRun.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

namespace {

// Feeds every order of arrival; never reset, so a later arrival always sorts
// behind an earlier one of the same z order (until the 32-bit count wraps).
unsigned int s_globalOrderOfArrival = 1;

// Degrees to radians, as a float constant so results match bit for bit.
constexpr float kDegToRad = 0.017453292f;

// May be NULL, so each caller tests the result before using it.
WKScriptEngineProtocol* scriptEngine() {
    return WKScriptEngineManager::sharedManager()->getScriptEngine();
}

// The index is not checked: callers compare it with data->num first. The cast relies on the array
// holding nodes alone.
inline WKNode* childAt(WKArray* children, unsigned int index) {
    return static_cast<WKNode*>(children->data->arr[index]);
}

}  // namespace

// The walks below index the array afresh at every step instead of holding a
// pointer into it: a callback may add a child, which can move the block.

WKNode::WKNode()
    : m_fRotationX(0.0f),
      m_fRotationY(0.0f),
      m_fScaleX(1.0f),
      m_fScaleY(1.0f),
      m_fVertexZ(0.0f),
      m_obPosition(WKPointZero),
      m_fSkewX(0.0f),
      m_fSkewY(0.0f),
      m_obAnchorPointInPoints(WKPointZero),
      m_obAnchorPoint(WKPointZero),
      m_obContentSize(WKSizeZero),
      m_sAdditionalTransform(WKAffineTransformIdentity),
      m_sTransform(WKAffineTransformIdentity),
      m_sInverse(WKAffineTransformIdentity),
      m_pCamera(nullptr),
      m_pGrid(nullptr),
      m_nZOrder(0),
      m_pChildren(nullptr),
      m_pParent(nullptr),
      m_nTag(-1),
      m_pUserData(nullptr),
      m_pUserObject(nullptr),
      m_pShaderProgram(nullptr),
      m_eGLServerState(0),
      m_uOrderOfArrival(0),
      m_pScheduler(nullptr),
      m_pActionManager(nullptr),
      m_bRunning(false),
      m_bTransformDirty(true),
      m_bInverseDirty(true),
      m_bAdditionalTransformDirty(false),
      m_bVisible(true),
      m_bIgnoreAnchorPointForPosition(false),
      m_bReorderChildDirty(false),
      m_nScriptHandler(0),
      m_nUpdateScriptHandler(0),
      m_eScriptType(kScriptTypeNone),
      m_pComponentContainer(nullptr) {
    // Both are retained, so they stay valid for as long as this node points at them; the
    // destructor and the two setters give the references back.
    WKDirector* director = WKDirector::sharedDirector();
    m_pActionManager = director->getActionManager();
    WK_SAFE_RETAIN(m_pActionManager);
    m_pScheduler = director->getScheduler();
    WK_SAFE_RETAIN(m_pScheduler);

    WKScriptEngineProtocol* engine = scriptEngine();
    // Read once, at construction. A node made while no engine is set keeps kScriptTypeNone, and
    // sendScriptNodeEvent then stays silent for it even if an engine is set later.
    m_eScriptType = engine ? engine->getScriptType() : kScriptTypeNone;

    m_pComponentContainer = new WKComponentContainer(this);
}

WKNode::~WKNode() {
    unregisterScriptHandler();
    // The update handler has an id of its own, which unregisterScriptHandler does not touch.
    if (m_nUpdateScriptHandler) {
        if (WKScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(m_nUpdateScriptHandler);
        }
        m_nUpdateScriptHandler = 0;
    }

    // Cleared as released: the container's removeAll below unschedules the
    // owner's update and must not reach a scheduler this node no longer holds.
    WK_SAFE_RELEASE_NULL(m_pActionManager);
    WK_SAFE_RELEASE_NULL(m_pScheduler);
    WK_SAFE_RELEASE_NULL(m_pCamera);
    WK_SAFE_RELEASE_NULL(m_pGrid);
    WK_SAFE_RELEASE_NULL(m_pShaderProgram);
    delete m_pUniformValues;
    m_pUniformValues = nullptr;
    WK_SAFE_RELEASE_NULL(m_pUserObject);

    m_pComponentContainer->removeAll();
    WK_SAFE_DELETE(m_pComponentContainer);

    // A child that somebody else retains outlives this node, and its parent pointer would then
    // lead to freed memory.
    if (m_pChildren) {
        WKObject* child = nullptr;
        WK_ARRAY_FOREACH(m_pChildren, child) {
            // A direct write: the children get no exit or cleanup callbacks here.
            static_cast<WKNode*>(child)->m_pParent = nullptr;
        }
    }
    WK_SAFE_RELEASE_NULL(m_pChildren);
}

WKNode* WKNode::create() {
    WKNode* node = new WKNode();
    // Autoreleased only once init has succeeded, so the failing path can delete the node outright
    // without a pool still holding it.
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool WKNode::init() { return true; }

// ---- properties ---------------------------------------------------------

void WKNode::setZOrder(int zOrder) {
    // Set here as well as in reorderChild, so that a node without a parent keeps the value until
    // it is added.
    setZOrderInternal(zOrder);
    if (m_pParent) {
        m_pParent->reorderChild(this, zOrder);
    }
}

// Writes the field alone. The callers, addChildWithZTag and reorderChild, also set the parent's
// sort flag; without that the new order would not show.
void WKNode::setZOrderInternal(int zOrder) { m_nZOrder = zOrder; }
int WKNode::getZOrder() { return m_nZOrder; }

// This is the depth handed to GL along with the matrix. It plays no part in sorting siblings and
// is not in the cached 2D matrix, so nothing is marked dirty.
void WKNode::setVertexZ(float vertexZ) { m_fVertexZ = vertexZ; }
float WKNode::getVertexZ() { return m_fVertexZ; }

void WKNode::setScaleX(float scaleX) {
    m_fScaleX = scaleX;
    // Each setter whose field enters nodeToParentTransform has to do this, or the cached matrix
    // would go on being returned.
    markTransformDirty();
}
float WKNode::getScaleX() { return m_fScaleX; }

void WKNode::setScaleY(float scaleY) {
    m_fScaleY = scaleY;
    markTransformDirty();
}
float WKNode::getScaleY() { return m_fScaleY; }

void WKNode::setScale(float scale) {
    m_fScaleX = m_fScaleY = scale;
    markTransformDirty();
}
// Gives the X scale only: after setScaleXY(2, 3) the result is 2.
float WKNode::getScale() { return m_fScaleX; }

void WKNode::setScaleXY(float scaleX, float scaleY) {
    m_fScaleX = scaleX;
    m_fScaleY = scaleY;
    markTransformDirty();
}

void WKNode::setPosition(const WKPoint& position) {
    m_obPosition = position;
    markTransformDirty();
}
const WKPoint& WKNode::getPosition() { return m_obPosition; }

void WKNode::setPositionXY(float x, float y) { setPosition(WKPoint(x, y)); }

void WKNode::getPositionXY(float* x, float* y) {
    *x = m_obPosition.x;
    *y = m_obPosition.y;
}

// The single-axis setters keep the other coordinate and go through setPosition, which marks the
// matrix.
void WKNode::setPositionX(float x) { setPosition(WKPoint(x, m_obPosition.y)); }
float WKNode::getPositionX() { return m_obPosition.x; }
void WKNode::setPositionY(float y) { setPosition(WKPoint(m_obPosition.x, y)); }
float WKNode::getPositionY() { return m_obPosition.y; }

void WKNode::setSkewX(float skewX) {
    m_fSkewX = skewX;
    markTransformDirty();
}
float WKNode::getSkewX() { return m_fSkewX; }

void WKNode::setSkewY(float skewY) {
    m_fSkewY = skewY;
    markTransformDirty();
}
float WKNode::getSkewY() { return m_fSkewY; }

void WKNode::setAnchorPoint(const WKPoint& anchorPoint) {
    if (anchorPoint.equals(m_obAnchorPoint)) {
        return;
    }
    m_obAnchorPoint = anchorPoint;
    // The anchor in points depends on both size and anchor point, so setContentSize recomputes it
    // too. A size of 40 by 20 with anchor (0.5, 0.5) gives (20, 10).
    m_obAnchorPointInPoints = WKPoint(m_obContentSize.width * m_obAnchorPoint.x,
                                      m_obContentSize.height * m_obAnchorPoint.y);
    markTransformDirty();
}
const WKPoint& WKNode::getAnchorPoint() { return m_obAnchorPoint; }
const WKPoint& WKNode::getAnchorPointInPoints() { return m_obAnchorPointInPoints; }

void WKNode::setContentSize(const WKSize& contentSize) {
    if (contentSize.equals(m_obContentSize)) {
        return;
    }
    m_obContentSize = contentSize;
    m_obAnchorPointInPoints = WKPoint(m_obContentSize.width * m_obAnchorPoint.x,
                                      m_obContentSize.height * m_obAnchorPoint.y);
    markTransformDirty();
}
const WKSize& WKNode::getContentSize() { return m_obContentSize; }

// Hides the node and everything below it, because visit returns early. It pauses nothing:
// scheduled calls and actions go on while the node is hidden.
void WKNode::setVisible(bool visible) { m_bVisible = visible; }
bool WKNode::isVisible() { return m_bVisible; }

void WKNode::setRotation(float rotation) {
    m_fRotationX = m_fRotationY = rotation;
    markTransformDirty();
}
// Gives the X rotation only, which differs from the Y one after setRotationX or setRotationY.
float WKNode::getRotation() { return m_fRotationX; }

void WKNode::setRotationX(float rotationX) {
    m_fRotationX = rotationX;
    markTransformDirty();
}
float WKNode::getRotationX() { return m_fRotationX; }

void WKNode::setRotationY(float rotationY) {
    m_fRotationY = rotationY;
    markTransformDirty();
}
float WKNode::getRotationY() { return m_fRotationY; }

void WKNode::setOrderOfArrival(unsigned int orderOfArrival) { m_uOrderOfArrival = orderOfArrival; }
unsigned int WKNode::getOrderOfArrival() { return m_uOrderOfArrival; }

void WKNode::setGLServerState(unsigned int glServerState) { m_eGLServerState = glServerState; }
unsigned int WKNode::getGLServerState() { return m_eGLServerState; }

void WKNode::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore != m_bIgnoreAnchorPointForPosition) {
        m_bIgnoreAnchorPointForPosition = ignore;
        markTransformDirty();
    }
}
bool WKNode::isIgnoreAnchorPointForPosition() { return m_bIgnoreAnchorPointForPosition; }

WKArray* WKNode::getChildren() { return m_pChildren; }
unsigned int WKNode::getChildrenCount() { return m_pChildren ? m_pChildren->count() : 0; }

// Not retained: the parent already holds its children, and a reference back would keep both alive
// for good.
void WKNode::setParent(WKNode* parent) { m_pParent = parent; }
WKNode* WKNode::getParent() { return m_pParent; }

const WKObject* WKNode::heldWithoutReference(const char** role) const {
    // A parent pointer alone is no hold: an armature's particle display
    // points at the armature without being its child (and the armature
    // clears that pointer before it goes, so the parent read here is alive).
    if (m_pParent && m_pParent->m_pChildren && m_pParent->m_pChildren->containsObject(const_cast<WKNode*>(this))) {
        *role = "its parent";
        return m_pParent;
    }
    // The role is written only when a holder is returned, so a caller must not read it after NULL.
    return nullptr;
}

WKGridBase* WKNode::getGrid() { return m_pGrid; }

void WKNode::setGrid(WKGridBase* grid) {
    // Retained before the old one is released, so that setting the same grid again cannot free it
    // in between. setUserObject and setShaderProgram keep the same order.
    WK_SAFE_RETAIN(grid);
    WK_SAFE_RELEASE(m_pGrid);
    m_pGrid = grid;
}

int WKNode::getTag() { return m_nTag; }
void WKNode::setTag(int tag) { m_nTag = tag; }
void* WKNode::getUserData() { return m_pUserData; }
void WKNode::setUserData(void* userData) { m_pUserData = userData; }
WKObject* WKNode::getUserObject() { return m_pUserObject; }

void WKNode::setUserObject(WKObject* userObject) {
    WK_SAFE_RETAIN(userObject);
    WK_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = userObject;
}

WKGLProgram* WKNode::getShaderProgram() { return m_pShaderProgram; }

// NULL does not empty the slot, as it does in setGrid and setUserObject: a program once given can
// be exchanged here but not taken away.
void WKNode::setShaderProgram(WKGLProgram* program) {
    if (!program) {
        // Most often a program looked up under a key nothing was added as:
        // the node keeps drawing as it did, and the mistake is named once.
        static bool s_named = false;
        if (!s_named) {
            s_named = true;
            WKLog("WARNING: setShaderProgram(nullptr): no program was given (a key the shader cache does not "
                  "hold?); the node keeps its program");
        }
        return;
    }
    WK_SAFE_RETAIN(program);
    WK_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

WKCamera* WKNode::getCamera() {
    // Made at the first request. Merely asking gives the node a camera, which locateCamera then
    // applies at each visit.
    if (!m_pCamera) {
        m_pCamera = new WKCamera();
    }
    return m_pCamera;
}

bool WKNode::isRunning() { return m_bRunning; }

// ---- children -----------------------------------------------------------

void WKNode::addChild(WKNode* child) {
    if (child == nullptr) {
        WKLog("WKNode::addChild: refused a NULL child");
        WKAssert(child != nullptr, "Argument must be non-nil");
        return;
    }
    // The child keeps the z order and tag it already has; for a fresh node these are 0 and -1.
    addChildWithZTag(child, child->m_nZOrder, child->m_nTag);
}

void WKNode::addChildWithZ(WKNode* child, int zOrder) {
    if (child == nullptr) {
        WKLog("WKNode::addChild: refused a NULL child");
        WKAssert(child != nullptr, "Argument must be non-nil");
        return;
    }
    addChildWithZTag(child, zOrder, child->m_nTag);
}

// The typeid of the dereferenced pointer names the run-time class, so a sprite is reported as its
// own class and not as WKNode. The node must not be NULL.
std::string WKNode::describedNode(const WKNode* node) {
    return "a " + wkShortTypeName(typeid(*node)) + " (object " + std::to_string(node->m_uID) + ")";
}

// Call this only for a child that has a parent, since the parent is dereferenced too. The
// temporary strings live until the log call is over, so their c_str pointers hold that long.
void WKNode::logSecondParent(const char* caller, const WKNode* child) const {
    WKLog("%s: refused %s as a child of %s: it already has a parent, %s; remove it from there first", caller,
          describedNode(child).c_str(), describedNode(this).c_str(), describedNode(child->m_pParent).c_str());
}

// The other two add methods end here, so a subclass that overrides this one sees their children as
// well. The order inside matters: the child is refused or fully linked before any callback runs.
void WKNode::addChildWithZTag(WKNode* child, int zOrder, int tag) {
    if (child == nullptr) {
        WKLog("WKNode::addChild: refused a NULL child");
        WKAssert(child != nullptr, "Argument must be non-nil");
        return;
    }
    if (child->m_pParent != nullptr) {
        logSecondParent("WKNode::addChild", child);
        WKAssert(child->m_pParent == nullptr, "child already added. It can't be added again");
        return;
    }
    // A node under itself would make the tree a loop that every walk follows forever.
    for (WKNode* p = this; p != nullptr; p = p->m_pParent) {
        // Only a child without a parent gets this far, so the case caught is a root put under
        // itself or its own descendant. With A above B, adding A to B compares B, then A, and
        // refuses.
        if (p == child) {
            WKLog("WKNode::addChild: refused a child that is this node or one of its ancestors");
            WKAssert(p != child, "a node cannot be added below itself");
            return;
        }
    }

    // Made with the first child, so a leaf carries no array and each walk has to allow for NULL.
    if (!m_pChildren) {
        m_pChildren = new WKArray(4);
    }
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->setZOrderInternal(zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    // Two children added at the same z order get rising numbers, so the one added first is drawn
    // first.
    child->setOrderOfArrival(s_globalOrderOfArrival++);

    // Parent, z order and tag are set by now, so onEnter can use them. Under a parent that is not
    // running, the child waits for the parent's own onEnter.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

WKNode* WKNode::getChildByTag(int tag) {
    if (m_pChildren) {
        // Looks at direct children only and returns the first match in array order, which a sort
        // may change when tags repeat. Looking for -1 finds a child that was never given a tag.
        for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
            WKNode* child = childAt(m_pChildren, i);
            if (child && child->m_nTag == tag) {
                return child;
            }
        }
    }
    return nullptr;
}

void WKNode::removeFromParent() { removeFromParentWithCleanup(true); }

void WKNode::removeFromParentWithCleanup(bool cleanup) {
    // Goes through the parent's method, so that an override such as WKMenu's learns of the
    // removal. Without a parent nothing happens.
    if (m_pParent) {
        m_pParent->removeChildWithCleanup(this, cleanup);
    }
}

void WKNode::removeChild(WKNode* child) { removeChildWithCleanup(child, true); }

void WKNode::removeChildWithCleanup(WKNode* child, bool cleanup) {
    if (m_pChildren == nullptr || child == nullptr) {
        return;
    }
    // A node that is not a child here is ignored, so it gets no exit or cleanup calls from the
    // wrong parent.
    if (m_pChildren->containsObject(child)) {
        detachChild(child, cleanup);
    }
}

void WKNode::removeChildByTag(int tag) { removeChildByTagWithCleanup(tag, true); }

void WKNode::removeChildByTagWithCleanup(int tag, bool cleanup) {
    WKNode* child = getChildByTag(tag);
    // Takes out one child per call, even when several share the tag.
    if (child) {
        removeChildWithCleanup(child, cleanup);
    }
}

void WKNode::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// Does not go through removeChildWithCleanup, so a subclass that keeps pointers to its children
// has to override both, as WKMenu does. The array is emptied only after the loop, which keeps it
// holding the children while their callbacks run.
void WKNode::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_pChildren == nullptr || m_pChildren->data->num == 0) {
        return;
    }
    for (unsigned int i = 0; i < m_pChildren->data->num; ++i) {
        WKNode* child = childAt(m_pChildren, i);
        if (!child) {
            break;
        }
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        // Cleared after the callbacks, so that they can still reach the parent.
        child->setParent(nullptr);
    }
    m_pChildren->removeAllObjects();
}

void WKNode::detachChild(WKNode* child, bool doCleanup) {
    // Held across the callbacks: one of them may already take the child out
    // of the array, which would otherwise free it under our feet.
    child->retain();
    if (m_bRunning) {
        // Runs while the child is still linked, so its exit code can use the parent. A parent that
        // is not running skips it, as its children are not on stage.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions and scheduled calls, paused by onExit, and they
    // resume when it enters again under some parent.
    if (doCleanup) {
        child->cleanup();
    }
    // A callback that moved the child elsewhere already detached it.
    if (m_pChildren->containsObject(child)) {
        child->setParent(nullptr);
        m_pChildren->removeObject(child);
    }
    // May free the child, so nothing may touch it after this.
    child->release();
}

// The child gets a new arrival number, so it moves behind its equals even when the z order stays
// the same: with A, B and C at 0, reordering A to 0 gives B, C, A. The caller must make sure that
// the child belongs to this node.
void WKNode::reorderChild(WKNode* child, int zOrder) {
    if (child == nullptr) {
        WKLog("WKNode::reorderChild: child is NULL");
        WKAssert(child != nullptr, "Child must be non-nil");
        return;
    }
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->setZOrderInternal(zOrder);
}

void WKNode::sortAllChildren() {
    if (!m_bReorderChildDirty) {
        return;
    }
    if (m_pChildren && m_pChildren->data->num > 1) {
        // Ascending z, then order of arrival; stable, so children equal in
        // both keep their places. A merge sort: n log n however the array
        // arrives (n children in falling z would cost an insertion sort n^2/2
        // moves).
        WKObject** x = m_pChildren->data->arr;
        // Holding the raw block is fine here, as comparing calls no outside code that could grow
        // the array. Children given as z 1 arrival 5, z 0 arrival 9 and z 0 arrival 7 come out
        // with arrivals 7, 9, 5.
        std::stable_sort(x, x + m_pChildren->data->num, [](const WKObject* a, const WKObject* b) {
            const WKNode* left = static_cast<const WKNode*>(a);
            const WKNode* right = static_cast<const WKNode*>(b);
            return left->m_nZOrder < right->m_nZOrder ||
                   (left->m_nZOrder == right->m_nZOrder && left->m_uOrderOfArrival < right->m_uOrderOfArrival);
        });
    }
    // Cleared also when there are fewer than two children, since those need no sorting.
    m_bReorderChildDirty = false;
}

// ---- script hooks -------------------------------------------------------

void WKNode::registerScriptHandler(int handler) {
    // Drops the earlier handler first, since the node stores just one id and would otherwise lose
    // track of it.
    unregisterScriptHandler();
    m_nScriptHandler = handler;
}

void WKNode::unregisterScriptHandler() {
    if (m_nScriptHandler) {
        if (WKScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(m_nScriptHandler);
        }
        m_nScriptHandler = 0;
    }
}

// The engine is looked up at each event, because it may have gone since the node recorded its
// script type.
void WKNode::sendScriptNodeEvent(int event) {
    if (m_eScriptType != kScriptTypeNone) {
        if (WKScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeNodeEvent(this, event);
        }
    }
}

// ---- life cycle ---------------------------------------------------------

void WKNode::onEnter() {
    // Set before the script event and the walk: a child added by a callback is then entered at
    // once by addChildWithZTag, and the isRunning test below skips it.
    m_bRunning = true;
    sendScriptNodeEvent(kNodeOnEnter);
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->data->num; ++i) {
        WKNode* child = childAt(m_pChildren, i);
        if (!child) {
            break;
        }
        // Already running children entered on their own; never twice.
        if (!child->isRunning()) {
            child->onEnter();
        }
    }
    // Starts what was scheduled or run while the node was off stage, since those calls were
    // registered as paused.
    resumeSchedulerAndActions();
}

void WKNode::onEnterTransitionDidFinish() {
    sendScriptNodeEvent(kNodeOnEnterTransitionDidFinish);
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->data->num; ++i) {
        WKNode* child = childAt(m_pChildren, i);
        if (!child) {
            break;
        }
        child->onEnterTransitionDidFinish();
    }
}

void WKNode::onExitTransitionDidStart() {
    // The children are told first and the node's own script event comes last, the reverse of the
    // entering order.
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->data->num; ++i) {
        WKNode* child = childAt(m_pChildren, i);
        if (!child) {
            break;
        }
        child->onExitTransitionDidStart();
    }
    sendScriptNodeEvent(kNodeOnExitTransitionDidStart);
}

void WKNode::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the walk, so that a child added by an exit callback is not entered under a
    // node that is leaving.
    m_bRunning = false;
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->data->num; ++i) {
        WKNode* child = childAt(m_pChildren, i);
        if (!child) {
            break;
        }
        child->onExit();
    }
    sendScriptNodeEvent(kNodeOnExit);
}

// Drops the actions and scheduled calls of the node and everything below it, while the tree itself
// stays as it is. Where onExit only pauses them, here they are gone and must be set up again.
void WKNode::cleanup() {
    stopAllActions();
    if (m_pScheduler) {
        m_pScheduler->unscheduleAllForTarget(this);
    }
    sendScriptNodeEvent(kNodeOnCleanup);
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->data->num; ++i) {
        WKNode* child = childAt(m_pChildren, i);
        if (!child) {
            break;
        }
        child->cleanup();
    }
}

// ---- drawing ------------------------------------------------------------

void WKNode::draw() {}

void WKNode::visit() {
    // Returning before the push keeps the matrix stack balanced.
    if (!m_bVisible) {
        return;
    }
    // Quads that plain sprites of the tree hold back are drawn by the time
    // the outermost visit returns.
    WKSpriteRun::beginTree();
    WKGridBase* grid = nullptr;
    if (m_pGrid && m_pGrid->isActive()) {
        // Either branch pushes exactly one matrix, which the single pop at the end takes off
        // again.
        wmGLPushMatrix();
        grid = beginGridGrab();
        transform();
    } else {
        // The node's matrix pushed as the product, without a copy of the
        // parent's first: most nodes have no grid.
        const WKAffineTransform t = nodeToParentTransform();
        wmGLPushMultAffine(t.a, t.b, t.c, t.d, t.tx, t.ty, m_fVertexZ);
        locateCamera();
    }
    // Uniform values are swapped in only where a node or one above it has
    // some: most trees have none, and every node of them is drawn here.
    const auto drawSelf = [this] {
        if (m_pUniformValues || WKUniformValues::drawing()) {
            drawWithUniformValues();
        } else {
            draw();
        }
    };

    if (m_pChildren && m_pChildren->data->num > 0) {
        sortAllChildren();
        unsigned int i = 0;
        // The count is read at every step: children added by an earlier
        // child's visit are visited too.
        for (; i < m_pChildren->data->num; ++i) {
            WKNode* child = childAt(m_pChildren, i);
            // The sort puts negative z orders first, so the first child at 0 or above ends this
            // part. With z orders -2, -1, 0 and 3, two children are drawn, then the node, and the
            // second loop goes on at index 2.
            if (child == nullptr || child->m_nZOrder >= 0) {
                break;
            }
            child->visit();
        }
        drawSelf();
        for (; i < m_pChildren->data->num; ++i) {
            WKNode* child = childAt(m_pChildren, i);
            if (child) {
                child->visit();
            }
        }
    } else {
        drawSelf();
    }

    // Siblings of one z order keep their array order at the next sort.
    m_uOrderOfArrival = 0;
    // Gets the grid that was begun above, not m_pGrid, which may have been changed during drawing.
    // NULL means no grab was started.
    endGridGrab(grid);
    wmGLPopMatrix();
    WKSpriteRun::endTree();
}

void WKNode::drawWithUniformValues() {
    // Whatever the draw hands to GL (a sprite run, a program's built-in
    // uniforms) finds the node's values by name there.
    const WKUniformValues* outer = WKUniformValues::drawing();
    // Set even when this node has no values: if it is visited from within another node's draw,
    // that node's values must not reach it. The outer ones are put back afterwards.
    WKUniformValues::setDrawing(m_pUniformValues);
    draw();
    WKUniformValues::setDrawing(outer);
}

WKGridBase* WKNode::beginGridGrab() {
    WKGridBase* grid = (m_pGrid && m_pGrid->isActive()) ? m_pGrid : nullptr;
    if (grid) {
        // Held until endGridGrab, so that a setGrid call during drawing cannot free the grid
        // between beforeDraw and afterDraw.
        grid->retain();
        grid->beforeDraw();
    }
    return grid;
}

void WKNode::endGridGrab(WKGridBase* grid) {
    if (grid) {
        grid->afterDraw(this);
        grid->release();
    }
}

// Multiplies onto the current matrix without pushing it, so the caller has to save and restore the
// stack.
void WKNode::transform() {
    const WKAffineTransform t = nodeToParentTransform();
    wmGLMultAffine(t.a, t.b, t.c, t.d, t.tx, t.ty, m_fVertexZ);
    locateCamera();
}

void WKNode::locateCamera() {
    // An active grid applies the camera itself after drawing.
    if (m_pCamera && !(m_pGrid && m_pGrid->isActive())) {
        if (m_obAnchorPointInPoints.x == 0.0f && m_obAnchorPointInPoints.y == 0.0f) {
            m_pCamera->locate();
        } else {
            // Moves the origin to the anchor, lets the camera act there and moves back, so the
            // camera turns the node about its anchor and not its corner.
            wmGLTranslatef(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0.0f);
            m_pCamera->locate();
            wmGLTranslatef(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y, 0.0f);
        }
    }
}

// Recurses to the root before multiplying, so the matrices go on from the outermost inwards. For B
// inside A inside a root it applies the root, then A; B's own matrix is left out.
void WKNode::transformAncestors() {
    if (m_pParent) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

// The box is in the parent's space and, unlike WKMenuItem::rect, follows rotation, scale and skew.
// Children do not widen it. A 40 by 20 node at (10, 10) with scale 2 and anchor (0, 0) gives
// origin (10, 10) and size 80 by 40.
WKRect WKNode::boundingBox() {
    const WKRect rect(0.0f, 0.0f, m_obContentSize.width, m_obContentSize.height);
    return WKRectApplyAffineTransform(rect, nodeToParentTransform());
}

// Only hands the call down; a plain node has nothing of its own to update.
void WKNode::updateTransform() {
    for (unsigned int i = 0; m_pChildren && i < m_pChildren->data->num; ++i) {
        WKNode* child = childAt(m_pChildren, i);
        if (!child) {
            break;
        }
        child->updateTransform();
    }
}

// ---- transforms ---------------------------------------------------------

namespace {

inline uint32_t floatBits(float f) {
    uint32_t bits;
    // Copying the bytes reads the bits without breaking the aliasing rules, as a pointer cast
    // would.
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// The bits of 1.0f. An exclusive or with them is zero only for a scale of exactly 1. For turn and
// skew the test shifts the sign bit out instead, so that -0.0f counts as zero.
const uint32_t kOneBits = 0x3f800000u;

}  // namespace

WKAffineTransform WKNode::nodeToParentTransform() {
    // The matrix is kept until a setter marks it dirty, so repeated calls for a node at rest cost
    // one test.
    if (!m_bTransformDirty) {
        return m_sTransform;
    }
    const float ax = m_obAnchorPointInPoints.x;
    const float ay = m_obAnchorPointInPoints.y;
    // WKPoint::equals(WKPointZero), its tolerance tested in place: a moving
    // node comes here at every frame.
    const bool anchorIsZero = std::fabs(ax) < FLT_EPSILON && std::fabs(ay) < FLT_EPSILON;

    float x = m_obPosition.x;
    float y = m_obPosition.y;
    // Adds the anchor that is subtracted again below, so the position names the corner. Unscaled,
    // position (100, 50) with anchor offset (20, 10) becomes (120, 60) and ends at (100, 50).
    if (m_bIgnoreAnchorPointForPosition) {
        x += ax;
        y += ay;
    }

    // A node that is only moved (no turn or skew, either sign of zero; a
    // scale of 1; nothing added): the floats below with the turn's cosines
    // of 1, sines of 0 and the scales of 1 put in, tested on the bits.
    if ((((floatBits(m_fRotationX) | floatBits(m_fRotationY) | floatBits(m_fSkewX) | floatBits(m_fSkewY)) << 1) |
         (floatBits(m_fScaleX) ^ kOneBits) | (floatBits(m_fScaleY) ^ kOneBits)) == 0 &&
        !m_bAdditionalTransformDirty) {
        // The translation places the node's corner: position (100, 50) less an anchor offset of
        // (20, 10) gives (80, 40).
        if (!anchorIsZero) {
            x += 0.0f * ay - ax;
            y += -0.0f * ax - ay;
        }
        // The -0.0f is what -sx * m_fScaleY yields for a zero sine, which keeps this result bit
        // for bit equal to the longer path's.
        m_sTransform = WKAffineTransform{1.0f, 0.0f, -0.0f, 1.0f, x, y};
        m_bTransformDirty = false;
        return m_sTransform;
    }

    // Any other node's, out of line: the moved node's path above, which a
    // moving sprite takes at every frame, then saves and restores none of
    // the registers this one needs.
    const auto turnedScaledOrSkewed = [this, ax, ay, anchorIsZero](float x, float y) __attribute__((noinline)) {
        float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
        if (m_fRotationX != 0.0f || m_fRotationY != 0.0f) {
            // Negated so that positive angles turn clockwise with y pointing up: a rotation of 90
            // gives a cosine of about 0 and a sine of -1, and the node's x axis then points along
            // (0, -1).
            const float radiansX = -m_fRotationX * kDegToRad;
            const float radiansY = -m_fRotationY * kDegToRad;
            cx = cosf(radiansX);
            sx = sinf(radiansX);
            cy = cosf(radiansY);
            sy = sinf(radiansY);
        }

        const bool needsSkewMatrix = m_fSkewX != 0.0f || m_fSkewY != 0.0f;

        // Without skew the anchor offset folds into the translation.
        if (!needsSkewMatrix && !anchorIsZero) {
            // Subtracts the turned and scaled anchor, so that the anchor lands on the position.
            // With scale 2, no turn, anchor offset (20, 10) and position (100, 50) the translation
            // is (60, 30), and 2 * 20 + 60 is 100 again.
            x += sx * ay * m_fScaleY - cy * ax * m_fScaleX;
            y += -sy * ax * m_fScaleX - cx * ay * m_fScaleY;
        }

        // Built in place: a moving node comes here at every frame.
        m_sTransform = WKAffineTransform{cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y};

        // The skew acts on the node's points before scale and turn. The anchor has to pass through
        // the skew as well, so it could not be folded in above and is taken off here, in the
        // node's own space.
        if (needsSkewMatrix) {
            const WKAffineTransform skewMatrix = WKAffineTransformMake(
                1.0f, tanf(m_fSkewY * kDegToRad), tanf(m_fSkewX * kDegToRad), 1.0f, 0.0f, 0.0f);
            m_sTransform = WKAffineTransformConcat(skewMatrix, m_sTransform);
            if (!anchorIsZero) {
                m_sTransform = WKAffineTransformTranslate(m_sTransform, -ax, -ay);
            }
        }

        // Applied after the node's own matrix, thus in the parent's space. The flag stays set, so
        // later rebuilds apply it again and the short path for moved nodes is not taken.
        if (m_bAdditionalTransformDirty) {
            m_sTransform = WKAffineTransformConcat(m_sTransform, m_sAdditionalTransform);
        }

        m_bTransformDirty = false;
        return m_sTransform;
    };
    return turnedScaledOrSkewed(x, y);
}

void WKNode::setAdditionalTransform(const WKAffineTransform& additionalTransform) {
    m_sAdditionalTransform = additionalTransform;
    m_bAdditionalTransformDirty = true;
    markTransformDirty();
}

WKAffineTransform WKNode::parentToNodeTransform() {
    // The inverse has its own flag and is worked out only when asked for, so moving a node that
    // nobody converts points for costs no inversion.
    if (m_bInverseDirty) {
        m_sInverse = WKAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

WKAffineTransform WKNode::nodeToWorldTransform() {
    // Starts with the node's own matrix and adds each ancestor's on the way up. A node at (10, 0)
    // in a parent at (100, 50), both without turn, scale or anchor, ends at (110, 50). The product
    // is not cached, so the cost grows with the depth.
    WKAffineTransform t = nodeToParentTransform();
    for (WKNode* p = m_pParent; p != nullptr; p = p->getParent()) {
        t = WKAffineTransformConcat(t, p->nodeToParentTransform());
    }
    return t;
}

WKAffineTransform WKNode::worldToNodeTransform() {
    return WKAffineTransformInvert(nodeToWorldTransform());
}

// Walks up the tree and inverts at each call; to convert many points, take worldToNodeTransform
// once and apply it to each.
WKPoint WKNode::convertToNodeSpace(const WKPoint& worldPoint) {
    return WKPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

// Node space starts at the corner of the content box and not at the anchor, so (0, 0) gives the
// corner's place in the world.
WKPoint WKNode::convertToWorldSpace(const WKPoint& nodePoint) {
    return WKPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

// ---- scheduling and actions ---------------------------------------------

void WKNode::update(float delta) {
    // The script handler runs first, then the components. An override of update that does not call
    // this one leaves both without their time step.
    if (m_nUpdateScriptHandler) {
        if (WKScriptEngineProtocol* engine = scriptEngine()) {
            engine->executeSchedule(m_nUpdateScriptHandler, delta, this);
        }
    }
    if (m_pComponentContainer && !m_pComponentContainer->isEmpty()) {
        m_pComponentContainer->visit(delta);
    }
}

void WKNode::setScheduler(WKScheduler* scheduler) {
    if (scheduler != m_pScheduler) {
        // The old scheduler has to forget this node before it is let go, or it would go on calling
        // it. Nothing is carried over: calls wanted on the new one must be scheduled again.
        // setActionManager treats running actions the same way.
        if (m_pScheduler) {
            m_pScheduler->unscheduleAllForTarget(this);
        }
        WK_SAFE_RETAIN(scheduler);
        WK_SAFE_RELEASE(m_pScheduler);
        m_pScheduler = scheduler;
    }
}

WKScheduler* WKNode::getScheduler() { return m_pScheduler; }

void WKNode::setActionManager(WKActionManager* actionManager) {
    if (actionManager != m_pActionManager) {
        if (m_pActionManager) {
            m_pActionManager->removeAllActionsFromTarget(this);
        }
        WK_SAFE_RETAIN(actionManager);
        WK_SAFE_RELEASE(m_pActionManager);
        m_pActionManager = actionManager;
    }
}

WKActionManager* WKNode::getActionManager() { return m_pActionManager; }

void WKNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void WKNode::scheduleUpdateWithPriority(int priority) {
    if (m_pScheduler) {
        // The last argument registers the call as paused while the node is off stage; onEnter
        // resumes it. The fixed update and the selector calls below do the same.
        m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
    }
}

void WKNode::unscheduleUpdate() {
    if (m_pScheduler) {
        m_pScheduler->unscheduleUpdateForTarget(this);
    }
    // The script's update handler goes together with the update, even when there is no scheduler
    // left, so a later scheduleUpdate does not bring it back.
    if (m_nUpdateScriptHandler) {
        if (WKScriptEngineProtocol* engine = scriptEngine()) {
            engine->removeScriptHandler(m_nUpdateScriptHandler);
        }
        m_nUpdateScriptHandler = 0;
    }
}

void WKNode::scheduleFixedUpdate() { scheduleFixedUpdateWithPriority(0); }

void WKNode::scheduleFixedUpdateWithPriority(int priority) {
    if (m_pScheduler) {
        m_pScheduler->scheduleFixedUpdateForTarget(this, priority, !m_bRunning);
    }
}

void WKNode::unscheduleFixedUpdate() {
    if (m_pScheduler) {
        m_pScheduler->unscheduleFixedUpdateForTarget(this);
    }
}

void WKNode::schedule(SEL_SCHEDULE selector, float interval) {
    if (m_pScheduler) {
        // Repeats until it is unscheduled, with no delay beyond the interval.
        m_pScheduler->scheduleSelector(selector, this, interval, kWKRepeatForever, 0.0f, !m_bRunning);
    }
}

void WKNode::unschedule(SEL_SCHEDULE selector) {
    if (selector == nullptr || m_pScheduler == nullptr) {
        return;
    }
    m_pScheduler->unscheduleSelector(selector, this);
}

// Keeps the registrations and only holds them back, so resumeSchedulerAndActions can pick them up
// where they stopped.
void WKNode::pauseSchedulerAndActions() {
    if (m_pScheduler) {
        m_pScheduler->pauseTarget(this);
    }
    if (m_pActionManager) {
        m_pActionManager->pauseTarget(this);
    }
}

void WKNode::resumeSchedulerAndActions() {
    if (m_pScheduler) {
        m_pScheduler->resumeTarget(this);
    }
    if (m_pActionManager) {
        m_pActionManager->resumeTarget(this);
    }
}

WKAction* WKNode::runAction(WKAction* action) {
    if (action == nullptr) {
        WKLog("WKNode::runAction: action is NULL");
        WKAssert(action != nullptr, "Argument must be non-nil");
        return nullptr;
    }
    if (m_pActionManager) {
        // On a node that is not running the action is added paused, and it starts moving at
        // onEnter.
        m_pActionManager->addAction(action, this, !m_bRunning);
    }
    // Returned even when there is no action manager, in which case the action was not started.
    return action;
}

void WKNode::stopAction(WKAction* action) {
    if (m_pActionManager) {
        m_pActionManager->removeAction(action);
    }
}

void WKNode::stopAllActions() {
    if (m_pActionManager) {
        m_pActionManager->removeAllActionsFromTarget(this);
    }
}

// ---- components ---------------------------------------------------------

bool WKNode::addComponent(WKComponent* component) { return m_pComponentContainer->add(component); }

// The container is made in the constructor and lives until the destructor, so the component
// methods use it without a NULL test.
bool WKNode::removeComponent(const char* name) { return m_pComponentContainer->remove(name); }

bool WKNode::removeComponentObject(WKComponent* component) {
    return m_pComponentContainer->removeComponent(component);
}

void WKNode::removeAllComponents() { m_pComponentContainer->removeAll(); }

}  // namespace wick
