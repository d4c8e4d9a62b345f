/*
 * Keeps a dictionary of action lists by file key, filled by two readers that differ in their
 * source format. Each reader makes one tag index from the root widget, has a new ActionObject per
 * entry read itself with that index, and files the finished list. getActionObjects applies the
 * same fileKey as the readers, so a caller may pass the full path or the bare name.
 */
#include "extensions/reader/actions/ActionManager.h"

#include <cstring>
#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/reader/actions/ActionObject.h"
#include "extensions/reader/actions/ActionTagIndex.h"

namespace wick {
namespace extension {

namespace {

// The text after the last slash: "ui/menu/Main.json" gives "Main.json", and a name without a slash
// stays whole. Null counts as an empty name.
std::string fileKey(const char* fileName) {
    const std::string name = fileName ? fileName : "";
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

ActionManager* ActionManager::getInstance() {
    static ActionManager* s_instance = new ActionManager();
    return s_instance;
}

ActionManager::ActionManager() : m_pActionDic(WKDictionary::create()) {
    // create() hands out an autoreleased dictionary, so the manager takes its own reference to
    // keep it.
    m_pActionDic->retain();
}

ActionManager::~ActionManager() {
    m_pActionDic->removeAllObjects();
    m_pActionDic->release();
}

void ActionManager::initWithDictionary(const char* fileName, const rapidjson::Value& dic, WKObject* root) {
    JsonDictionaryHelper* json = JsonDictionaryHelper::sharedHelper();
    const ActionTagIndex index(root);
    WKArray* actionList = WKArray::create();
    const rapidjson::Value& actions = json->getArray(dic, "actionlist");
    const int count = json->getArraySize(actions);
    for (int i = 0; i < count; ++i) {
        ActionObject* action = new ActionObject();
        action->autorelease();
        action->initWithDictionary(json->getArrayElement(actions, i), index);
        actionList->addObject(action);
    }
    m_pActionDic->setObject(actionList, fileKey(fileName));
}

void ActionManager::initWithBinary(const char* fileName, WKObject* root, const CsbLoader* loader,
                                   const CsbNode* node) {
    WKArray* actionList = WKArray::create();
    const CsbNode* list = nullptr;
    // A null loader or node counts as having no children, so the file still gets an empty list.
    // The search stops at the first match.
    const int childCount = (loader && node) ? node->GetChildNum() : 0;
    for (int i = 0; i < childCount && list == nullptr; ++i) {
        const CsbNode* child = node->GetChild(loader, i);
        if (child && std::strcmp(child->GetName(loader), "actionlist") == 0) {
            list = child;
        }
    }
    const int count = list ? list->GetChildNum() : 0;
    // With no entries there are no tags to look up, so the index gets no tree.
    const ActionTagIndex index(count > 0 ? root : nullptr);
    for (int i = 0; i < count; ++i) {
        ActionObject* action = new ActionObject();
        action->autorelease();
        action->initWithBinary(loader, list->GetChild(loader, i), index);
        actionList->addObject(action);
    }
    m_pActionDic->setObject(actionList, fileKey(fileName));
}

// The list belongs to the dictionary; a caller that keeps it past the next read of the same key
// must retain it.
WKArray* ActionManager::getActionObjects(const char* fileName) {
    return static_cast<WKArray*>(m_pActionDic->objectForKey(fileKey(fileName)));
}

}  // namespace extension
}  // namespace wick
