#pragma once

#include <rapidjson/document.h>

#include "engine/base/WKObject.h"

namespace wick {

class WKArray;
class WKNode;
class WKSequence;
class WKSpawn;

namespace extension {

class ActionFrame;
class ActionTagIndex;
class CsbLoader;
struct CsbNode;

// The track of one widget in an editor animation: the key frames of its
// move, scale, rotation, tint and fade (one list per kind, ActionFrameType),
// the widget they animate (found in the GUI tree by action tag), and the
// engine actions made from them: per kind a sequence that jumps to the first
// frame's value at once and then runs one action per later frame over
// (index - previous index) x unit time, all kinds side by side in one spawn.
//
// Frames stay in file order and every operation takes that order as
// ascending. A frame whose index is not above its predecessor's gets
// duration 0 (it applies at once), and a unit time that is negative or not
// a number counts as 0, so no duration is negative and no progress leaves
// 0..1.
//
// The node retains its target: the action manager keeps every file's
// tracks long after the widget tree may have been released, and a track
// must never reach a freed widget. A track whose tree was dropped animates
// an orphan widget that nothing draws.
//
// A node keeps at most kMaxFrames frames of all kinds (no editor timeline
// has more); a file that gives more has the rest dropped, with one line
// naming the node's action tag and the count of entries.
//
// Without a target nothing is built and play, run, stop and the time-line
// update leave every node alone. Main thread only.
class ActionNode : public WKObject {
public:
    ActionNode();
    ~ActionNode() override;

    void setActionTag(int tag) { m_actionTag = tag; }
    int getActionTag() const { return m_actionTag; }
    // The widget (any object) this track animates; retained, the previous
    // one released. Null clears it.
    void setObject(WKObject* object);
    WKObject* getObject() const { return m_pObject; }
    // Stores the unit time (seconds per editor frame) and rebuilds the
    // actions (refreshActionProperty).
    void setUnitTime(float unitTime);
    float getUnitTime() const { return m_unitTime; }

    // Sets the target to its state at `time` seconds on the timeline: per
    // kind, a frame at exactly that time is applied; before the first frame
    // the first frame's value is applied; between two frames the earlier
    // frame's value is applied, then the later frame's action (with its
    // easing) at the fraction of the way. Kinds whose frames all lie before
    // the time are left alone. The answer is that of the last kind that
    // stopped at a frame: true at or between frames, false before the first
    // frame; false when no kind stopped.
    virtual bool updateActionToTimeLine(float time);
    // Runs the spawn, wrapped in a new sequence, on the target. A previous
    // run of this track is stopped first: both would drive the one spawn.
    // False when there is no target or nothing was built.
    virtual bool playAction();
    // Stops the running action on the target (it is kept). False when there
    // is none or no target.
    virtual bool stopAction();
    // Reads one element of "actionnodelist" and finds the target in the
    // tree under `root`.
    virtual void initWithDictionary(const rapidjson::Value& dic, WKObject* root);
    // Reads one child of a binary "actionnodelist" node. Frame entries are
    // read key by key in stored order: a value key makes its frame with the
    // index, easing and parameters read so far, so "frameid", "tweenType"
    // and "tweenParameter" come first, "positiony" completes a move,
    // "scaley" a scale and "colorr" a tint (blue and green come before it; a
    // missing component is 255).
    virtual void initWithBinary(const CsbLoader* loader, const CsbNode* node, WKObject* root);
    // The same two, the target found in an index of the tree's action tags
    // (the same widget initActionNodeFromRoot finds): what a file's tracks
    // use, so that n tracks over n widgets cost n lookups, not n searches.
    void initFromDictionary(const rapidjson::Value& dic, const ActionTagIndex& index);
    void initFromBinary(const CsbLoader* loader, const CsbNode* node, const ActionTagIndex& index);
    // True when no action is running or it has finished.
    virtual bool isActionDoneOnce();
    // The target when it is a node, else null.
    virtual WKNode* getActionNode();
    // Builds the spawn anew from the frames (see the class comment) and
    // drops the previous spawn and running action (one still running on the
    // node runs to its end). Null when there is no target or no frame.
    virtual WKSpawn* refreshActionProperty();
    // Runs the running action on the target node (restarting it when it is
    // already running there). False when either is missing.
    virtual bool runAction();
    // When `root` is a widget, the first widget of its tree (depth first,
    // the root included) with this track's action tag becomes the target.
    virtual void initActionNodeFromRoot(WKObject* root);
    // The index's widget with this track's action tag, if any, becomes the
    // target.
    void initActionNodeFromIndex(const ActionTagIndex& index);
    // Starts destFrame's action from srcFrame (may be null) over `duration`
    // on the target and applies `progress` once; the action is not run.
    virtual void easingToFrame(float duration, float progress, ActionFrame* srcFrame, ActionFrame* destFrame);

    // The smallest index among the kinds' first frames and the largest
    // among their last frames; both 0 without frames.
    int getFirstFrameIndex();
    int getLastFrameIndex();

    // The frames of one kind in file order; null for a kind out of range.
    WKArray* getFrames(int frameType) const;
    WKSpawn* getActionSpawn() const { return m_pActionSpawn; }

    static const int kMaxFrames = 16384;

protected:
    // The tag and frames of one track; the target is left alone.
    void readDictionary(const rapidjson::Value& dic);
    void readBinary(const CsbLoader* loader, const CsbNode* node);
    // Appends an autoreleased frame to its kind's list, unless the node
    // holds kMaxFrames frames already.
    void addFrame(ActionFrame* frame);
    // The frames of all kinds.
    int frameCount() const;
    // False once the node holds kMaxFrames frames (the first time with the
    // line): the track's remaining entries (of `entryCount`) are not read.
    bool roomForFrames(int entryCount);
    // The seconds from frame index `from` to `to`; 0 when `to` is not after
    // `from`.
    float spanTime(int from, int to) const;
    // The seconds at frame index `index`.
    float timeOf(int index) const;

    float m_unitTime;
    int m_actionTag;
    WKObject* m_pObject;
    WKSpawn* m_pActionSpawn;
    WKSequence* m_pAction;
    WKArray* m_pFrameArrayList;
    int m_frameArrayCount;
    bool m_frameBoundLogged;
};

}  // namespace extension
}  // namespace wick
