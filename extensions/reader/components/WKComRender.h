#pragma once

#include <string>
#include <vector>

#include "engine/nodes/WKComponent.h"

namespace wick {

class WKNode;

namespace extension {

struct ComponentSerializeData;

// The editor component that gives its owner node something to show: read
// from its scene entry, it builds one render node (a sprite, a tile map, a
// particle system, a playing armature, or a GUI widget tree inside a new
// touch group), keeps it retained, and hangs it below the owner while it is
// attached (added on enter, removed with cleanup on exit).
//
// What is built is chosen by the entry's class name and resource type, and
// for files by their extension: case-sensitive substrings for sprites
// (".png", ".pvr.ccz"), tile maps (".tmx") and particle systems (".plist");
// the last extension, in any letter case, for armature exports and GUI
// files (".json", ".exportjson", ".csb"). Resource type 1 makes a sprite
// from a frame of a sprite sheet whose texture is the sheet's name with
// ".png" for ".plist".
//
// Every name from the entry goes through the file utilities' data-file
// rule: a name that leaves the resources, or is absolute, fails the read
// with a log line. A failed read builds nothing and leaves the render node
// as it was; the component name, once read, stays set.
class WKComRender : public WKComponent {
public:
    WKComRender();
    ~WKComRender() override;

    static WKComRender* create();
    // The object factory's maker.
    static WKObject* createInstance();

    void onEnter() override;
    void onExit() override;
    // `reader` is a ComponentSerializeData; true when a render node was
    // built.
    bool serialize(void* reader) override;

    virtual WKNode* getNode();
    // Retains the new node and releases the old one; the owner's children
    // are not touched.
    virtual void setNode(WKNode* node);

private:
    WKNode* buildFromFile(const std::string& className, const std::string& fullPath, const char* selectedAction);
    WKNode* buildArmature(const std::string& fullPath, const char* selectedAction);
    // The armature names of an export: the first "armature_data" element's
    // "name" (JSON), every "name" of the first element of each
    // "armature_data" (binary). False when the file cannot be read.
    static bool jsonArmatureNames(const std::string& fullPath, std::vector<std::string>* names);
    static bool binaryArmatureNames(const std::string& fullPath, std::vector<std::string>* names);
    WKNode* buildGUI(const std::string& fullPath);

    WKNode* m_pRender;
};

}  // namespace extension
}  // namespace wick
