/*
 * Reads one widget's key frames from JSON or the binary tree, files them by kind, and turns them
 * into engine actions. A read sets the action tag and the frames, then finds the target widget by
 * that tag. refreshActionProperty builds one sequence per kind that has frames and joins them in a
 * spawn; playAction runs that spawn on the target, so a refresh (setUnitTime does one) has to come
 * after the frames and target are set. updateActionToTimeLine doesn't use the spawn: it poses the
 * target for a given time straight from the frame lists.
 */
#include "extensions/reader/actions/ActionNode.h"

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/actions/WKActionInterval.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/nodes/WKNode.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/TextNumber.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/actions/ActionFadeFrame.h"
#include "extensions/reader/actions/ActionFrame.h"
#include "extensions/reader/actions/ActionMoveFrame.h"
#include "extensions/reader/actions/ActionRotationFrame.h"
#include "extensions/reader/actions/ActionScaleFrame.h"
#include "extensions/reader/actions/ActionTagIndex.h"
#include "extensions/reader/actions/ActionTintFrame.h"

namespace wick {
namespace extension {

namespace {

// Index, easing and parameters shared by every frame one entry makes.
struct FrameEntry {
    int frameIndex = 0;
    int easingType = 0;
    std::vector<float> parameters;
};

// Makes a frame with a copy of the entry as it stands now; what is read into the entry later
// doesn't reach it. The frame is autoreleased, so one that addFrame turns away is freed with the
// pool.
template <class Frame>
Frame* newFrame(const FrameEntry& entry) {
    Frame* frame = new Frame();
    frame->autorelease();
    frame->setFrameIndex(entry.frameIndex);
    frame->setEasingType(entry.easingType);
    frame->setEasingParameter(entry.parameters);
    return frame;
}

// A colour component of a file keeps the low 8 bits of its integer.
uint8_t lowByte(int value) {
    return static_cast<uint8_t>(value & 0xFF);
}

bool isKey(const char* name, const char* key) {
    return std::strcmp(name, key) == 0;
}

}  // namespace

ActionNode::ActionNode()
    : m_unitTime(0.1f),
      m_actionTag(0),
      m_pObject(nullptr),
      m_pActionSpawn(nullptr),
      m_pAction(nullptr),
      m_pFrameArrayList(WKArray::create()),
      m_frameArrayCount(kActionFrameTypeCount),
      m_frameBoundLogged(false) {
    m_pFrameArrayList->retain();
    // One list per frame type, added in order, so that a type doubles as its list's position;
    // getFrames relies on this.
    for (int i = 0; i < m_frameArrayCount; ++i) {
        m_pFrameArrayList->addObject(WKArray::create());
    }
}

ActionNode::~ActionNode() {
    WK_SAFE_RELEASE(m_pAction);
    WK_SAFE_RELEASE(m_pActionSpawn);
    WK_SAFE_RELEASE(m_pFrameArrayList);
    WK_SAFE_RELEASE(m_pObject);
}

void ActionNode::setObject(WKObject* object) {
    // Retaining first means that setting the object already held can't free it in between.
    WK_SAFE_RETAIN(object);
    WK_SAFE_RELEASE(m_pObject);
    m_pObject = object;
}

void ActionNode::setUnitTime(float unitTime) {
    // Written as "not above" so that a NaN counts as 0 too.
    m_unitTime = !(unitTime > 0.0f) ? 0.0f : (unitTime > FLT_MAX ? FLT_MAX : unitTime);
    // Durations are fixed when actions are built, so a new unit time needs a rebuild. Without a
    // target this builds nothing.
    refreshActionProperty();
}

WKArray* ActionNode::getFrames(int frameType) const {
    // addFrame passes in whatever type the frame carries; null makes it drop a frame of an unknown
    // kind.
    if (frameType < 0 || frameType >= m_frameArrayCount) {
        return nullptr;
    }
    return static_cast<WKArray*>(m_pFrameArrayList->objectAtIndex(static_cast<unsigned int>(frameType)));
}

void ActionNode::addFrame(ActionFrame* frame) {
    WKArray* frames = getFrames(frame->getFrameType());
    // Checked here too, because a JSON entry can add up to five frames after a single
    // roomForFrames call: with two places left, an entry with all five values keeps its move and
    // scale frames.
    if (frames && frameCount() < kMaxFrames) {
        frames->addObject(frame);
    }
}

int ActionNode::frameCount() const {
    int count = 0;
    for (int kind = 0; kind < m_frameArrayCount; ++kind) {
        count += static_cast<int>(getFrames(kind)->count());
    }
    return count;
}

// Both readers ask this before each entry, and the binary one before each field as well; false
// ends their loops. The flag limits the log to one line per node, and entryCount serves only that
// line.
bool ActionNode::roomForFrames(int entryCount) {
    if (frameCount() < kMaxFrames) {
        return true;
    }
    if (m_frameBoundLogged) {
        return false;
    }
    m_frameBoundLogged = true;
    // Each frame is one action of the track's sequence: without a bound a
    // file sizes the work of every step.
    WKLog("ActionNode: the node of action tag %d has %d frame entries; those past %d frames are dropped",
          m_actionTag, entryCount, kMaxFrames);
    return false;
}

float ActionNode::timeOf(int index) const {
    return static_cast<float>(index) * m_unitTime;
}

float ActionNode::spanTime(int from, int to) const {
    // In 64 bits: indexes from a file may lie at both ends of the int range.
    const int64_t frames = static_cast<int64_t>(to) - static_cast<int64_t>(from);
    // Equal or falling indexes take no time: at a unit time of 0.1, going from 10 to 25 takes 1.5
    // seconds and from 25 to 10 takes 0.
    if (frames <= 0) {
        return 0.0f;
    }
    return static_cast<float>(frames) * m_unitTime;
}

void ActionNode::initWithDictionary(const rapidjson::Value& dic, WKObject* root) {
    // Reading comes first, since the target is looked up by the tag it sets.
    readDictionary(dic);
    initActionNodeFromRoot(root);
}

void ActionNode::initFromDictionary(const rapidjson::Value& dic, const ActionTagIndex& index) {
    readDictionary(dic);
    initActionNodeFromIndex(index);
}

void ActionNode::readDictionary(const rapidjson::Value& dic) {
    JsonDictionaryHelper* json = JsonDictionaryHelper::sharedHelper();
    setActionTag(json->getIntValue(dic, "ActionTag", 0));
    const rapidjson::Value& entries = json->getArray(dic, "actionframelist");
    const int entryCount = json->getArraySize(entries);
    for (int i = 0; i < entryCount && roomForFrames(entryCount); ++i) {
        const rapidjson::Value& item = json->getArrayElement(entries, i);
        FrameEntry entry;
        entry.frameIndex = json->getIntValue(item, "frameid", 0);
        entry.easingType = json->getIntValue(item, "tweenType", 0);
        const rapidjson::Value& parameters = json->getArray(item, "tweenParameter");
        const int parameterCount = json->getArraySize(parameters);
        for (int j = 0; j < parameterCount; ++j) {
            entry.parameters.push_back(json->getFloatElement(parameters, j, 0.0f));
        }

        // The first component decides whether the entry holds a value of this kind; a missing
        // second one reads as 0. One entry can thus add a frame to each of the five lists, all
        // with the same index and easing.
        if (json->checkKeyExists(item, "positionx")) {
            ActionMoveFrame* frame = newFrame<ActionMoveFrame>(entry);
            frame->setPosition(WKPoint(json->getFloatValue(item, "positionx", 0.0f),
                                       json->getFloatValue(item, "positiony", 0.0f)));
            addFrame(frame);
        }
        if (json->checkKeyExists(item, "scalex")) {
            ActionScaleFrame* frame = newFrame<ActionScaleFrame>(entry);
            frame->setScaleX(json->getFloatValue(item, "scalex", 0.0f));
            frame->setScaleY(json->getFloatValue(item, "scaley", 0.0f));
            addFrame(frame);
        }
        if (json->checkKeyExists(item, "rotation")) {
            ActionRotationFrame* frame = newFrame<ActionRotationFrame>(entry);
            frame->setRotation(json->getFloatValue(item, "rotation", 0.0f));
            addFrame(frame);
        }
        if (json->checkKeyExists(item, "opacity")) {
            ActionFadeFrame* frame = newFrame<ActionFadeFrame>(entry);
            frame->setOpacity(json->getIntValue(item, "opacity", 0));
            addFrame(frame);
        }
        if (json->checkKeyExists(item, "colorr")) {
            ActionTintFrame* frame = newFrame<ActionTintFrame>(entry);
            frame->setColor(wkc3(lowByte(json->getIntValue(item, "colorr", 0)),
                                 lowByte(json->getIntValue(item, "colorg", 0)),
                                 lowByte(json->getIntValue(item, "colorb", 0))));
            addFrame(frame);
        }
    }
}

void ActionNode::initWithBinary(const CsbLoader* loader, const CsbNode* node, WKObject* root) {
    readBinary(loader, node);
    initActionNodeFromRoot(root);
}

void ActionNode::initFromBinary(const CsbLoader* loader, const CsbNode* node, const ActionTagIndex& index) {
    readBinary(loader, node);
    initActionNodeFromIndex(index);
}

void ActionNode::readBinary(const CsbLoader* loader, const CsbNode* node) {
    // Missing input leaves tag and frames as they were; the caller still looks for the target
    // afterwards.
    if (loader == nullptr || node == nullptr) {
        return;
    }
    // Only noted in this loop and read after it, so the tag is known by then, whichever of the two
    // comes first in the file. Of repeated keys the last one counts.
    const CsbNode* frameList = nullptr;
    for (int i = 0; i < node->GetChildNum(); ++i) {
        const CsbNode* child = node->GetChild(loader, i);
        if (child == nullptr) {
            continue;
        }
        const char* key = child->GetName(loader);
        if (isKey(key, "ActionTag")) {
            setActionTag(TextNumber::toInt(child->GetValue(loader)));
        } else if (isKey(key, "actionframelist")) {
            frameList = child;
        }
    }

    const int entryCount = frameList ? frameList->GetChildNum() : 0;
    for (int i = 0; i < entryCount && roomForFrames(entryCount); ++i) {
        const CsbNode* item = frameList->GetChild(loader, i);
        if (item == nullptr) {
            continue;
        }
        FrameEntry entry;
        float positionX = 0.0f;
        float scaleX = 0.0f;
        // A component not given before colorr stays -1, whose low byte is 255.
        int red = -1;
        int green = -1;
        int blue = -1;
        // One entry may carry many value keys, each a frame.
        for (int k = 0; k < item->GetChildNum() && roomForFrames(entryCount); ++k) {
            const CsbNode* field = item->GetChild(loader, k);
            if (field == nullptr) {
                continue;
            }
            const char* key = field->GetName(loader);
            const char* value = field->GetValue(loader);
            // Fields act in file order: a frame copies the entry as read so far, so index, easing
            // and parameters shape just the value keys that follow them.
            if (isKey(key, "frameid")) {
                entry.frameIndex = TextNumber::toInt(value);
            } else if (isKey(key, "tweenType")) {
                entry.easingType = TextNumber::toInt(value);
            } else if (isKey(key, "tweenParameter")) {
                for (int p = 0; p < field->GetChildNum(); ++p) {
                    const CsbNode* parameter = field->GetChild(loader, p);
                    // A null child still adds a 0, so that later parameters keep their places.
                    entry.parameters.push_back(parameter ? TextNumber::toFloat(parameter->GetValue(loader)) : 0.0f);
                }
            } else if (isKey(key, "positionx")) {
                // Held until positiony, which makes the frame; without a positionx before it, x is
                // 0. scalex and scaley work the same way.
                positionX = TextNumber::toFloat(value);
            } else if (isKey(key, "positiony")) {
                ActionMoveFrame* frame = newFrame<ActionMoveFrame>(entry);
                frame->setPosition(WKPoint(positionX, TextNumber::toFloat(value)));
                addFrame(frame);
            } else if (isKey(key, "scalex")) {
                scaleX = TextNumber::toFloat(value);
            } else if (isKey(key, "scaley")) {
                ActionScaleFrame* frame = newFrame<ActionScaleFrame>(entry);
                frame->setScaleX(scaleX);
                frame->setScaleY(TextNumber::toFloat(value));
                addFrame(frame);
            } else if (isKey(key, "rotation")) {
                ActionRotationFrame* frame = newFrame<ActionRotationFrame>(entry);
                frame->setRotation(TextNumber::toFloat(value));
                addFrame(frame);
            } else if (isKey(key, "opacity")) {
                ActionFadeFrame* frame = newFrame<ActionFadeFrame>(entry);
                frame->setOpacity(TextNumber::toInt(value));
                addFrame(frame);
            } else if (isKey(key, "colorb")) {
                blue = TextNumber::toInt(value);
            } else if (isKey(key, "colorg")) {
                green = TextNumber::toInt(value);
            } else if (isKey(key, "colorr")) {
                red = TextNumber::toInt(value);
                // colorr is the key that makes the tint frame, so blue and green have to be read
                // before it.
                ActionTintFrame* frame = newFrame<ActionTintFrame>(entry);
                frame->setColor(wkc3(lowByte(red), lowByte(green), lowByte(blue)));
                addFrame(frame);
            }
        }
    }
}

void ActionNode::initActionNodeFromRoot(WKObject* root) {
    ui::Widget* rootWidget = dynamic_cast<ui::Widget*>(root);
    // A null root, or one that isn't a widget, leaves the target as it was, and so does a tag that
    // isn't found.
    if (rootWidget == nullptr) {
        return;
    }
    if (ui::Widget* widget = ui::seekWidgetByActionTag(rootWidget, m_actionTag)) {
        setObject(widget);
    }
}

// The same binding as from the root, with the lookup left to the caller's index; a miss keeps the
// present target.
void ActionNode::initActionNodeFromIndex(const ActionTagIndex& index) {
    if (ui::Widget* widget = index.find(m_actionTag)) {
        setObject(widget);
    }
}

WKNode* ActionNode::getActionNode() {
    // Null both for no target and for a target that isn't a WKNode, so callers test the result.
    return dynamic_cast<WKNode*>(m_pObject);
}

WKSpawn* ActionNode::refreshActionProperty() {
    if (m_pObject == nullptr) {
        return nullptr;
    }
    WKArray* spawnList = WKArray::create();
    for (int kind = 0; kind < m_frameArrayCount; ++kind) {
        WKArray* frames = getFrames(kind);
        if (frames->count() == 0) {
            continue;
        }
        // Frames of one kind follow one another in a sequence, while the kinds run side by side in
        // the spawn. Frames at 10, 20 and 40 with a unit time of 0.1 give steps of 0, 1 and 2
        // seconds.
        WKArray* sequenceList = WKArray::create();
        ActionFrame* previous = nullptr;
        for (unsigned int i = 0; i < frames->count(); ++i) {
            ActionFrame* frame = static_cast<ActionFrame*>(frames->objectAtIndex(i));
            // The first frame's value applies at once, whatever its index.
            WKActionInterval* action =
                previous ? frame->getActionFromFrame(spanTime(previous->getFrameIndex(), frame->getFrameIndex()),
                                                     previous)
                         : frame->getAction(0.0f);
            if (action) {
                sequenceList->addObject(action);
            }
            previous = frame;
        }
        if (WKSequence* sequence = WKSequence::createWithArray(sequenceList)) {
            spawnList->addObject(sequence);
        }
    }

    // Both references go: keeping the spawn while a running action holds it
    // would leak it.
    WK_SAFE_RELEASE_NULL(m_pAction);
    WK_SAFE_RELEASE_NULL(m_pActionSpawn);
    m_pActionSpawn = WKSpawn::createWithArray(spawnList);
    WK_SAFE_RETAIN(m_pActionSpawn);
    // This node owns the spawn; a caller that keeps it past the next refresh must retain it.
    return m_pActionSpawn;
}

bool ActionNode::playAction() {
    // Needs a spawn from refreshActionProperty, which isn't called here: frames added since the
    // last refresh don't play.
    if (m_pObject == nullptr || m_pActionSpawn == nullptr) {
        return false;
    }
    if (m_pAction) {
        // Has to come before the release, as stopAction passes m_pAction to the node.
        stopAction();
        m_pAction->release();
    }
    // Each play wraps the same spawn in a new sequence; that sequence is what runAction,
    // stopAction and isActionDoneOnce work on.
    m_pAction = WKSequence::create(m_pActionSpawn, static_cast<WKFiniteTimeAction*>(nullptr));
    WK_SAFE_RETAIN(m_pAction);
    return runAction();
}

bool ActionNode::runAction() {
    WKNode* node = getActionNode();
    if (node == nullptr || m_pAction == nullptr) {
        return false;
    }
    // The node's action manager refuses an action it already runs.
    node->stopAction(m_pAction);
    node->runAction(m_pAction);
    return true;
}

bool ActionNode::stopAction() {
    WKNode* node = getActionNode();
    if (node == nullptr || m_pAction == nullptr) {
        return false;
    }
    // m_pAction is kept, so runAction can start it again without a new playAction.
    node->stopAction(m_pAction);
    return true;
}

// Also true before the first play, and after a refresh has dropped the action.
bool ActionNode::isActionDoneOnce() {
    return m_pAction == nullptr || m_pAction->isDone();
}

// Poses the target for one moment without scheduling anything. For each kind the first listed
// frame at or after the time decides, which takes the list to be in rising index order; a kind
// whose frames all lie before the time is left alone.
bool ActionNode::updateActionToTimeLine(float time) {
    bool result = false;
    for (int kind = 0; kind < m_frameArrayCount; ++kind) {
        WKArray* frames = getFrames(kind);
        for (unsigned int i = 0; i < frames->count(); ++i) {
            ActionFrame* frame = static_cast<ActionFrame*>(frames->objectAtIndex(i));
            const float frameTime = timeOf(frame->getFrameIndex());
            if (frameTime == time) {
                easingToFrame(1.0f, 1.0f, nullptr, frame);
                result = true;
                break;
            }
            if (frameTime > time) {
                if (i == 0) {
                    easingToFrame(1.0f, 1.0f, nullptr, frame);
                    result = false;
                    break;
                }
                ActionFrame* previous = static_cast<ActionFrame*>(frames->objectAtIndex(i - 1));
                const float span = spanTime(previous->getFrameIndex(), frame->getFrameIndex());
                // Puts the target on the previous frame's value first, because the action toward
                // the next frame starts from the target's present state.
                easingToFrame(span, 1.0f, nullptr, previous);
                float progress = 1.0f;
                if (span > 0.0f) {
                    // The share of the way between the two frames: with frames at 10 and 20, a
                    // unit time of 0.1 and a time of 1.25, the span is 1 and the progress 0.25.
                    // The frame's ease then shapes it.
                    progress = (time - timeOf(previous->getFrameIndex())) / span;
                    // Rounding (or an infinite span) must not carry it out of 0..1.
                    progress = !(progress > 0.0f) ? 0.0f : (progress > 1.0f ? 1.0f : progress);
                }
                easingToFrame(span, progress, previous, frame);
                result = true;
                break;
            }
        }
    }
    return result;
}

// Applies a single step by hand: the action is built, started on the node and updated once,
// without being run by the node. Progress 1 gives the frame's full value.
void ActionNode::easingToFrame(float duration, float progress, ActionFrame* srcFrame, ActionFrame* destFrame) {
    if (destFrame == nullptr) {
        return;
    }
    WKActionInterval* action = destFrame->getActionFromFrame(duration, srcFrame);
    WKNode* node = getActionNode();
    if (action == nullptr || node == nullptr) {
        return;
    }
    action->startWithTarget(node);
    action->update(progress);
}

// Looks only at the first frame of each list, so it relies on the lists being in index order.
// Lists that start at 5, 3 and 12 give 3; a node without frames gives 0.
int ActionNode::getFirstFrameIndex() {
    bool any = false;
    int first = INT_MAX;
    for (int kind = 0; kind < m_frameArrayCount; ++kind) {
        WKArray* frames = getFrames(kind);
        if (frames->count() == 0) {
            continue;
        }
        any = true;
        const int index = static_cast<ActionFrame*>(frames->objectAtIndex(0))->getFrameIndex();
        if (index < first) {
            first = index;
        }
    }
    return any ? first : 0;
}

// The counterpart of getFirstFrameIndex, using the last frame of each list: lists that end at 20,
// 45 and 30 give 45, and no frames give 0.
int ActionNode::getLastFrameIndex() {
    bool any = false;
    int last = INT_MIN;
    for (int kind = 0; kind < m_frameArrayCount; ++kind) {
        WKArray* frames = getFrames(kind);
        if (frames->count() == 0) {
            continue;
        }
        any = true;
        const int index = static_cast<ActionFrame*>(frames->lastObject())->getFrameIndex();
        if (index > last) {
            last = index;
        }
    }
    return any ? last : 0;
}

}  // namespace extension
}  // namespace wick
