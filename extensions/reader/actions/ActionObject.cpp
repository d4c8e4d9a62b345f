/*
 * Loads one named animation from either file form and gathers its tracks in a retained list. Both
 * loaders first settle the unit time, then fill each track, hand it that unit time so it builds
 * its actions, and append it. The widest frame span seen on the way becomes the total time once
 * the last track is in. The overloads taking a root only build a tag index and pass it on.
 */
#include "extensions/reader/actions/ActionObject.h"

#include <cfloat>
#include <cstring>

#include "engine/base/WKArray.h"
#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/TextNumber.h"
#include "extensions/reader/actions/ActionNode.h"
#include "extensions/reader/actions/ActionTagIndex.h"

namespace wick {
namespace extension {

ActionObject::ActionObject()
    : m_pActionNodeList(WKArray::create()),
      m_loop(false),
      m_pause(false),
      m_playing(false),
      m_unitTime(0.1f),
      m_currentTime(0.0f),
      m_pScheduler(WKDirector::sharedDirector()->getScheduler()),
      m_pPlaybackTarget(nullptr),
      m_totalTime(0.0f) {
    // Retained because create() hands out an autoreleased array; the destructor gives this
    // reference back.
    m_pActionNodeList->retain();
    WK_SAFE_RETAIN(m_pScheduler);
}

ActionObject::~ActionObject() {
    WK_SAFE_RELEASE(m_pActionNodeList);
    WK_SAFE_RELEASE(m_pScheduler);
}

void ActionObject::setName(const char* name) {
    m_name = name ? name : "";
}

void ActionObject::setUnitTime(float unitTime) {
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0;
    // infinity is cut to FLT_MAX.
    m_unitTime = !(unitTime > 0.0f) ? 0.0f : (unitTime > FLT_MAX ? FLT_MAX : unitTime);
    for (unsigned int i = 0; i < m_pActionNodeList->count(); ++i) {
        static_cast<ActionNode*>(m_pActionNodeList->objectAtIndex(i))->setUnitTime(m_unitTime);
    }
}

void ActionObject::addActionNode(ActionNode* node, long long* largestSpan) {
    // The node must already hold its frames and target, since this call builds its actions from
    // them.
    node->setUnitTime(m_unitTime);
    m_pActionNodeList->addObject(node);
    // In 64 bits: frame indexes from a file may lie at both ends of the int range.
    const long long span =
        static_cast<long long>(node->getLastFrameIndex()) - static_cast<long long>(node->getFirstFrameIndex());
    // The span runs from the node's own first frame, not from 0: frames 10 to 40 give 30, which is
    // 3 seconds at 0.1.
    if (span > *largestSpan) {
        *largestSpan = span;
    }
}

void ActionObject::finishLoading(long long largestSpan) {
    m_totalTime = static_cast<float>(largestSpan) * m_unitTime;
}

void ActionObject::initWithDictionary(const rapidjson::Value& dic, WKObject* root) {
    // The temporary index lives until the call returns, which covers every lookup.
    initWithDictionary(dic, ActionTagIndex(root));
}

void ActionObject::initWithBinary(const CsbLoader* loader, const CsbNode* node, WKObject* root) {
    initWithBinary(loader, node, ActionTagIndex(root));
}

void ActionObject::initWithDictionary(const rapidjson::Value& dic, const ActionTagIndex& index) {
    JsonDictionaryHelper* json = JsonDictionaryHelper::sharedHelper();
    // An absent name leaves the current one in place.
    if (const char* name = json->getStringValue(dic, "name", nullptr)) {
        setName(name);
    }
    setLoop(json->getBoolValue(dic, "loop", false));
    setUnitTime(json->getFloatValue(dic, "unittime", 0.0f));
    long long largestSpan = 0;
    const rapidjson::Value& nodes = json->getArray(dic, "actionnodelist");
    const int nodeCount = json->getArraySize(nodes);
    for (int i = 0; i < nodeCount; ++i) {
        ActionNode* node = new ActionNode();
        node->autorelease();
        node->initFromDictionary(json->getArrayElement(nodes, i), index);
        addActionNode(node, &largestSpan);
    }
    finishLoading(largestSpan);
}

void ActionObject::initWithBinary(const CsbLoader* loader, const CsbNode* node, const ActionTagIndex& index) {
    if (loader == nullptr || node == nullptr) {
        return;
    }
    // The list is only remembered here and read after the loop, because "unittime" may be stored
    // behind it and the tracks need the final value. If the key occurs twice, the last list wins.
    const CsbNode* nodeList = nullptr;
    for (int i = 0; i < node->GetChildNum(); ++i) {
        const CsbNode* child = node->GetChild(loader, i);
        if (child == nullptr) {
            continue;
        }
        const char* key = child->GetName(loader);
        if (std::strcmp(key, "name") == 0) {
            setName(child->GetValue(loader));
        } else if (std::strcmp(key, "loop") == 0) {
            setLoop(TextNumber::toInt(child->GetValue(loader)) == 1);
        } else if (std::strcmp(key, "unittime") == 0) {
            setUnitTime(TextNumber::toFloat(child->GetValue(loader)));
        } else if (std::strcmp(key, "actionnodelist") == 0) {
            nodeList = child;
        }
    }
    // Without a list the name, loop flag and unit time read so far stay set, and the total time is
    // unchanged.
    if (nodeList == nullptr) {
        return;
    }
    long long largestSpan = 0;
    for (int i = 0; i < nodeList->GetChildNum(); ++i) {
        ActionNode* actionNode = new ActionNode();
        actionNode->autorelease();
        actionNode->initFromBinary(loader, nodeList->GetChild(loader, i), index);
        addActionNode(actionNode, &largestSpan);
    }
    finishLoading(largestSpan);
}

}  // namespace extension
}  // namespace wick
