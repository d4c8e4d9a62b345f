#pragma once

#include <rapidjson/document.h>

#include "engine/base/WKObject.h"

namespace wick {

class WKArray;
class WKDictionary;

namespace extension {

class CsbLoader;
struct CsbNode;

// The process-wide filing of the editor animations of GUI files. When a GUI
// reader has built a file's widget tree it hands the file's "animation"
// section here; every entry of its "actionlist" becomes an ActionObject
// whose tracks find their widgets in that tree, and the list of them is
// filed under the file key: the file name after its last "/". Files of one
// name in different folders therefore share a key, and reading a file
// replaces (and releases) whatever was filed under its key before; a
// section without "actionlist" files an empty list.
//
// Made on first use and never destroyed. Main thread only.
class ActionManager : public WKObject {
public:
    static ActionManager* getInstance();
    ~ActionManager() override;

    // The JSON section (a null value when the document has none) of the GUI
    // file `fileName`, whose tree's root widget is `root` (may be null).
    void initWithDictionary(const char* fileName, const rapidjson::Value& dic, WKObject* root);
    // The same from the binary tree: `node` is the root's "animation" child.
    void initWithBinary(const char* fileName, WKObject* root, const CsbLoader* loader, const CsbNode* node);

    // The action objects filed for `fileName`'s key, in file order; null
    // when nothing was filed under it.
    WKArray* getActionObjects(const char* fileName);

private:
    ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    WKDictionary* m_pActionDic;
};

}  // namespace extension
}  // namespace wick
