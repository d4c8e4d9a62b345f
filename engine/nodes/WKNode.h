#pragma once

#include <string>

#include "engine/base/WKAffineTransform.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"
#include "engine/director/WKTimer.h"
#include "engine/render/WKUniformValues.h"

namespace wick {

class WKAction;
class WKActionManager;
class WKCamera;
class WKComponent;
class WKComponentContainer;
class WKGLProgram;
class WKGridBase;

// An element of the retained scene tree.
//
// A node owns its children (one reference each, through its children array)
// and points at its parent without retaining it. It keeps its node-to-parent
// transform cached and recomputes it only after a geometric property changed.
// Once per frame the director visits the running scene: each node multiplies
// its transform into the model-view stack, draws its children of negative z,
// itself, then the rest, in z order and, within one z order, order of arrival.
//
// Every operation that the node calls on itself or on another node goes
// through the virtual table, so subclass overrides take part (for example a
// child's setParent and setZOrderInternal while it is being added).
class WKNode : public WKObject {
public:
    WKNode();
    ~WKNode() override;

    static WKNode* create();

    // Per-frame update while scheduled: script handler, then the components.
    void update(float delta) override;

    virtual bool init();

    virtual void setZOrder(int zOrder);
    virtual void setZOrderInternal(int zOrder);
    virtual int getZOrder();
    virtual void setVertexZ(float vertexZ);
    virtual float getVertexZ();
    virtual void setScaleX(float scaleX);
    virtual float getScaleX();
    virtual void setScaleY(float scaleY);
    virtual float getScaleY();
    virtual void setScale(float scale);
    virtual float getScale();
    virtual void setScaleXY(float scaleX, float scaleY);
    virtual void setPosition(const WKPoint& position);
    virtual const WKPoint& getPosition();
    virtual void setPositionXY(float x, float y);
    virtual void getPositionXY(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX();
    virtual void setPositionY(float y);
    virtual float getPositionY();
    virtual void setSkewX(float skewX);
    virtual float getSkewX();
    virtual void setSkewY(float skewY);
    virtual float getSkewY();
    virtual void setAnchorPoint(const WKPoint& anchorPoint);
    virtual const WKPoint& getAnchorPoint();
    virtual const WKPoint& getAnchorPointInPoints();
    virtual void setContentSize(const WKSize& contentSize);
    virtual const WKSize& getContentSize();
    virtual void setVisible(bool visible);
    virtual bool isVisible();
    virtual void setRotation(float rotation);
    virtual float getRotation();
    virtual void setRotationX(float rotationX);
    virtual float getRotationX();
    virtual void setRotationY(float rotationY);
    virtual float getRotationY();
    virtual void setOrderOfArrival(unsigned int orderOfArrival);
    virtual unsigned int getOrderOfArrival();
    virtual void setGLServerState(unsigned int glServerState);
    virtual unsigned int getGLServerState();
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition();

    // A NULL child, one that already has a parent, or this node or one of its
    // ancestors is refused (logged and asserted); the tree is left as it was.
    // The line about a child with a parent names the three nodes
    // (logSecondParent).
    virtual void addChild(WKNode* child);
    virtual void addChildWithZ(WKNode* child, int zOrder);
    virtual void addChildWithZTag(WKNode* child, int zOrder, int tag);
    // The same two by the name the first one has (a class overriding
    // addChild(child) brings these in with using WKNode::addChild).
    void addChild(WKNode* child, int zOrder) { addChildWithZ(child, zOrder); }
    void addChild(WKNode* child, int zOrder, int tag) { addChildWithZTag(child, zOrder, tag); }
    // A node as a log line names it: "a WKSprite (object 12)".
    static std::string describedNode(const WKNode* node);
    virtual WKNode* getChildByTag(int tag);
    // NULL until the first child is added.
    virtual WKArray* getChildren();
    virtual unsigned int getChildrenCount();
    virtual void setParent(WKNode* parent);
    virtual WKNode* getParent();
    virtual void removeFromParent();
    virtual void removeFromParentWithCleanup(bool cleanup);
    virtual void removeChild(WKNode* child);
    virtual void removeChildWithCleanup(WKNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTagWithCleanup(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // The child moves behind its siblings of the same z order at the next sort.
    virtual void reorderChild(WKNode* child, int zOrder);
    virtual void sortAllChildren();
    virtual WKGridBase* getGrid();
    virtual void setGrid(WKGridBase* grid);
    virtual int getTag();
    virtual void setTag(int tag);
    virtual void* getUserData();
    virtual void setUserData(void* userData);
    virtual WKObject* getUserObject();
    virtual void setUserObject(WKObject* userObject);
    virtual WKGLProgram* getShaderProgram();
    virtual void setShaderProgram(WKGLProgram* program);
    // A value for a uniform of the node's program, by name (the forms of
    // WKGLProgram::setUniform), kept by the node and sent when it draws,
    // over the program's own value. Sprites with equal values still draw
    // in one run; a differing value starts another.
    template <typename... Value>
    void setUniform(const char* name, const Value&... value) {
        if (!m_pUniformValues) {
            m_pUniformValues = new WKUniformValues();
        }
        m_pUniformValues->set(name, value...);
    }
    // Null until a value is set.
    const WKUniformValues* getUniformValues() const { return m_pUniformValues; }
    // Made on first use and kept for the node's life.
    virtual WKCamera* getCamera();
    virtual bool isRunning();
    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();

    // Life cycle: overrides call the base version.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops the node's actions and scheduled callbacks for good, then the children's.
    virtual void cleanup();

    // Draws the node itself; the base node draws nothing.
    virtual void draw();
    virtual void visit();
    // The node's box in its parent's space.
    virtual WKRect boundingBox();

    virtual void setActionManager(WKActionManager* actionManager);
    virtual WKActionManager* getActionManager();
    virtual void setScheduler(WKScheduler* scheduler);
    virtual WKScheduler* getScheduler();

    virtual void updateTransform();
    virtual WKAffineTransform nodeToParentTransform();
    virtual WKAffineTransform parentToNodeTransform();
    virtual WKAffineTransform nodeToWorldTransform();
    virtual WKAffineTransform worldToNodeTransform();

    // Forwarded to the component container.
    virtual bool addComponent(WKComponent* component);
    virtual bool removeComponent(const char* name);
    // True only when the component was attached to this node.
    virtual bool removeComponentObject(WKComponent* component);
    virtual void removeAllComponents();

    // Not in the virtual table.
    void setAdditionalTransform(const WKAffineTransform& additionalTransform);
    WKPoint convertToNodeSpace(const WKPoint& worldPoint);
    WKPoint convertToWorldSpace(const WKPoint& nodePoint);
    // Multiplies the current model-view matrix by the node's transform and camera.
    void transform();
    // The camera's part of transform().
    void locateCamera();
    // Applies the ancestors' transforms from the root down.
    void transformAncestors();

    // Work scheduled on a node that is not running starts paused and resumes
    // when the node enters.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    // fixedUpdate once per fixed step of the world (WKDirector::setFixedStep),
    // as many times a frame as whole steps have passed, in the order of
    // priority that updates keep.
    void scheduleFixedUpdate();
    void scheduleFixedUpdateWithPriority(int priority);
    void unscheduleFixedUpdate();
    void schedule(SEL_SCHEDULE selector, float interval);
    void unschedule(SEL_SCHEDULE selector);
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Actions run on a node that is not running are added paused.
    WKAction* runAction(WKAction* action);
    void stopAction(WKAction* action);
    void stopAllActions();

    int getScriptHandler() const { return m_nScriptHandler; }
    int getUpdateScriptHandler() const { return m_nUpdateScriptHandler; }
    void setUpdateScriptHandler(int handler) { m_nUpdateScriptHandler = handler; }

protected:
    // Logs that `caller` refused to add the child, which has a parent, to
    // this node, naming the three nodes by class and object number.
    void logSecondParent(const char* caller, const WKNode* child) const;

    // The parent, while it still lists this node among its children: its
    // count reaching 0 then is one release too many (see WKObject).
    const WKObject* heldWithoutReference(const char** role) const override;
    // Exit callbacks (when running), cleanup (when asked), parent cleared,
    // then the child leaves the array; the release may destroy it.
    void detachChild(WKNode* child, bool doCleanup);
    void markTransformDirty() { m_bTransformDirty = m_bInverseDirty = true; }
    void sendScriptNodeEvent(int event);
    // draw() with the node's uniform values as the ones being drawn.
    void drawWithUniformValues();
    // Inside visit, after the matrix push: starts the grab of an active grid
    // and returns the grid, retained, for endGridGrab after drawing; null
    // without one. Read once per visit, so that a draw that switches the grid
    // on or off cannot unbalance the grab.
    WKGridBase* beginGridGrab();
    void endGridGrab(WKGridBase* grid);

    float m_fRotationX;
    float m_fRotationY;
    float m_fScaleX;
    float m_fScaleY;
    float m_fVertexZ;
    WKPoint m_obPosition;
    float m_fSkewX;
    float m_fSkewY;
    WKPoint m_obAnchorPointInPoints;
    WKPoint m_obAnchorPoint;
    WKSize m_obContentSize;
    WKAffineTransform m_sAdditionalTransform;
    WKAffineTransform m_sTransform;
    WKAffineTransform m_sInverse;
    WKCamera* m_pCamera;
    WKGridBase* m_pGrid;
    int m_nZOrder;
    WKArray* m_pChildren;
    WKNode* m_pParent;
    int m_nTag;
    void* m_pUserData;
    WKObject* m_pUserObject;
    WKGLProgram* m_pShaderProgram;
    WKUniformValues* m_pUniformValues = nullptr;
    unsigned int m_eGLServerState;
    unsigned int m_uOrderOfArrival;
    WKScheduler* m_pScheduler;
    WKActionManager* m_pActionManager;
    bool m_bRunning;
    bool m_bTransformDirty;
    bool m_bInverseDirty;
    bool m_bAdditionalTransformDirty;
    bool m_bVisible;
    bool m_bIgnoreAnchorPointForPosition;
    bool m_bReorderChildDirty;
    int m_nScriptHandler;
    int m_nUpdateScriptHandler;
    int m_eScriptType;
    WKComponentContainer* m_pComponentContainer;
};

}  // namespace wick
