/*
 * Builds the visible node that a scene entry describes and shows it under the component's owner.
 * serialize resolves the file and picks a builder by resource type and class name: sprites, tile
 * maps and particles are made directly, while armatures and GUI layouts go through helpers that
 * first look at the extension. The result is kept by setNode with a reference of its own. onEnter
 * and onExit then only add that node to the owner and take it away again, so the read must come
 * before entering for the node to appear.
 */
#include "extensions/reader/components/WKComRender.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include <rapidjson/document.h>

#include "engine/base/WKLog.h"
#include "engine/files/WKFileUtils.h"
#include "engine/nodes/WKNode.h"
#include "engine/particles/WKParticleSystemQuad.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/tilemaps/WKTMXTiledMap.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/CsbNode.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/gui/base/TouchGroup.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/components/ComponentSerializeData.h"
#include "extensions/reader/gui/GUIReader.h"

namespace wick {
namespace extension {

namespace {

const char* const kComponentName = "WKComRender";

// The name's last extension, from its last "." to the end, in capitals.
std::string upperExtension(const std::string& path) {
    // The search covers the whole path, not just the file name: "ui/hero.ExportJson" gives
    // ".EXPORTJSON", while "ui.v2/hero" gives ".V2/HERO", which matches none of the extensions
    // tested here.
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    // The lambda takes unsigned char because std::toupper is undefined for negative values other
    // than EOF, which bytes above 127 become where plain char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

bool isJsonExtension(const std::string& extension) {
    return extension == ".JSON" || extension == ".EXPORTJSON";
}

// Case counts here, unlike in the extension tests above: "HERO.PNG" does not contain ".png".
bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// A whole file as the file utilities read it; empty when unreadable.
struct FileBytes {
    // Owns the buffer, so pointers into it are valid only while the FileBytes object lives.
    std::unique_ptr<unsigned char[]> data;
    unsigned long size = 0;

    FileBytes(const std::string& path, const char* mode) {
        data.reset(WKFileUtils::sharedFileUtils()->getFileData(path.c_str(), mode, &size));
    }
    bool empty() const { return !data || size == 0; }
};

}  // namespace

WKComRender::WKComRender() : m_pRender(nullptr) {
    m_strName = kComponentName;
}

WKComRender::~WKComRender() {
    // Gives back the reference that setNode took.
    if (m_pRender) {
        m_pRender->release();
        m_pRender = nullptr;
    }
}

WKComRender* WKComRender::create() {
    WKComRender* component = new WKComRender();
    if (component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

WKObject* WKComRender::createInstance() {
    return create();
}

void WKComRender::onEnter() {
    // Either may be null: a component can be unattached, or its read may have failed or never
    // happened.
    if (m_pOwner && m_pRender) {
        m_pOwner->addChild(m_pRender);
    }
}

void WKComRender::onExit() {
    if (m_pOwner && m_pRender) {
        // The component's own reference keeps the node alive after the removal, so a later onEnter
        // can add the same node again.
        m_pOwner->removeChildWithCleanup(m_pRender, true);
    }
}

WKNode* WKComRender::getNode() {
    return m_pRender;
}

void WKComRender::setNode(WKNode* node) {
    // The new node is retained before the old one is released. In the other order, passing the
    // node already held could destroy it when this component has the last reference. Null simply
    // drops the current node.
    if (node) {
        node->retain();
    }
    if (m_pRender) {
        m_pRender->release();
    }
    m_pRender = node;
}

// Reads the entry, builds the node and keeps it. The component's name changes as soon as the entry
// passes the first checks, but the held node is replaced only after a successful build, so a
// failed build leaves the earlier node in place.
bool WKComRender::serialize(void* reader) {
    if (!reader) {
        return false;
    }
    const ComponentSerializeData* data = static_cast<const ComponentSerializeData*>(reader);
    ComponentSerializeData::Entry entry;
    if (!data->readEntry(5, &entry)) {
        return false;
    }
    // One of the two names is enough to get past the check below; each branch then asks for what
    // it needs. Type 0 works from the path alone, type 1 needs both.
    const bool hasPath = entry.path && *entry.path;
    const bool hasPlist = entry.plistFile && *entry.plistFile;
    if (!entry.className || !entry.hasFileData || (!hasPath && !hasPlist)) {
        return false;
    }
    setName(entry.name && *entry.name ? entry.name : entry.className);
    const std::string className = entry.className;

    WKNode* built = nullptr;
    if (entry.resourceType == 0) {
        // With only a plist file given, the path is null or empty, the result is "" and nothing is
        // built.
        const std::string fullPath = ComponentSerializeData::dataFilePath(kComponentName, entry.path);
        if (!fullPath.empty()) {
            built = buildFromFile(className, fullPath, entry.selectedActionName);
        }
    } else if (entry.resourceType == 1 && className == "WKSprite" && hasPath) {
        // "path" names a frame of the sheet, not a file: it is used as it
        // is, never looked up on disk.
        const std::string plistPath = ComponentSerializeData::dataFilePath(kComponentName, entry.plistFile);
        // A refused or missing sheet gives an empty path, which has no ".plist" in it, so that
        // case ends in failure as well.
        const size_t plistAt = plistPath.find(".plist");
        if (plistAt != std::string::npos) {
            // The texture is expected beside the sheet under the same name: "ui/hero.plist" is
            // paired with "ui/hero.png".
            const std::string texturePath = plistPath.substr(0, plistAt) + ".png";
            // The sheet has to be in the shared cache before the sprite is made, since the sprite
            // is asked for by frame name alone.
            WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFileTextureFile(plistPath.c_str(),
                                                                                             texturePath.c_str());
            built = WKSprite::createWithSpriteFrameName(entry.path);
        }
    }
    if (!built) {
        return false;
    }
    setNode(built);
    return true;
}

// Chooses the builder by exact class name. For sprites, maps and particles the path must also
// contain a fitting extension; armatures and GUI layouts leave that test to their own builders,
// which ignore case. A class or file that matches nothing gives null, which serialize reports as
// failure. The caller does not own the result and must retain it to keep it, as setNode does.
WKNode* WKComRender::buildFromFile(const std::string& className, const std::string& fullPath,
                                   const char* selectedAction) {
    if (className == "WKSprite" && (contains(fullPath, ".png") || contains(fullPath, ".pvr.ccz"))) {
        return WKSprite::createWithFile(fullPath.c_str());
    }
    if (className == "WKTMXTiledMap" && contains(fullPath, ".tmx")) {
        return WKTMXTiledMap::create(fullPath.c_str());
    }
    if (className == "WKParticleSystemQuad" && contains(fullPath, ".plist")) {
        WKParticleSystemQuad* particles = WKParticleSystemQuad::create(fullPath.c_str());
        if (particles) {
            particles->setPosition(WKPoint(0, 0));
        }
        return particles;
    }
    if (className == "WKArmature") {
        return buildArmature(fullPath, selectedAction);
    }
    if (className == "GUIComponent") {
        return buildGUI(fullPath);
    }
    return nullptr;
}

// Collects the armature names from the file first, then creates an armature for each. A JSON file
// supplies one name, a binary file any number. The armature of the last name is the one returned:
// for "a" and "b" both are created and "b" is handed back. An empty list gives null.
WKNode* WKComRender::buildArmature(const std::string& fullPath, const char* selectedAction) {
    const std::string extension = upperExtension(fullPath);
    std::vector<std::string> names;
    if (isJsonExtension(extension)) {
        if (!jsonArmatureNames(fullPath, &names)) {
            return nullptr;
        }
    } else if (extension == ".CSB") {
        if (!binaryArmatureNames(fullPath, &names)) {
            return nullptr;
        }
    } else {
        return nullptr;
    }

    WKArmature* armature = nullptr;
    for (const std::string& name : names) {
        // The file's data must be registered with the manager before create, which is given only a
        // name.
        WKArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(fullPath.c_str());
        armature = WKArmature::create(name.c_str());
        // A null or empty action name leaves the armature without a started animation.
        if (armature && selectedAction && *selectedAction && armature->getAnimation()) {
            armature->getAnimation()->play(selectedAction, -1, -1, -1, 10000);
        }
    }
    return armature;
}

bool WKComRender::jsonArmatureNames(const std::string& fullPath, std::vector<std::string>* names) {
    rapidjson::Document document;
    {
        // The inner block frees the file bytes as soon as parsing ends; from there on only the
        // document is read.
        FileBytes file(fullPath, "r");
        if (file.empty() ||
            !parseJsonText(document, reinterpret_cast<const char*>(file.data.get()), file.size)) {
            WKLog("%s: cannot be read as JSON", HostQuote::quoted(fullPath, HostQuote::kPathBytes).c_str());
            return false;
        }
    }
    // Without a usable name there is nothing to build: an armature made from
    // no name would be an empty one, registered under "new_armature".
    JsonDictionaryHelper* helper = JsonDictionaryHelper::sharedHelper();
    const rapidjson::Value& first = helper->getDictionaryFromArray(document, "armature_data", 0);
    const char* name = helper->getStringValue(first, "name");
    if (!name || !*name) {
        return false;
    }
    // Stored as a std::string copy, since the text belongs to the document, which goes when this
    // function returns.
    names->push_back(name);
    return true;
}

// Walks root, "armature_data" child, first element, "name" member, and collects each non-empty
// value found. Unlike the JSON reader it does not stop at the first name.
bool WKComRender::binaryArmatureNames(const std::string& fullPath, std::vector<std::string>* names) {
    // The loader reads a stored body in place, so the bytes and the loader
    // stay alive until every name has been copied out of them; both go when
    // this function returns.
    FileBytes file(fullPath, "rb");
    if (file.empty()) {
        return false;
    }
    CsbLoader loader;
    if (!loader.ReadBinaryBuffer(reinterpret_cast<const char*>(file.data.get()), file.size)) {
        return false;
    }
    const CsbNode* root = loader.GetRootCsbNode();
    if (!root || root->GetType(&loader) != 3) {
        return false;
    }
    for (int i = 0; i < root->GetChildNum(); ++i) {
        const CsbNode* child = root->GetChild(&loader, i);
        // The child count is tested here because the next step takes element 0.
        if (!child || std::strcmp(child->GetName(&loader), "armature_data") != 0 || child->GetChildNum() < 1) {
            continue;
        }
        const CsbNode* element = child->GetChild(&loader, 0);
        // The null test sits in the loop condition, so a missing element just means no passes.
        for (int j = 0; element && j < element->GetChildNum(); ++j) {
            const CsbNode* member = element->GetChild(&loader, j);
            if (member && std::strcmp(member->GetName(&loader), "name") == 0) {
                const char* value = member->GetValue(&loader);
                if (value && *value) {
                    names->push_back(value);
                }
            }
        }
    }
    // True even when no name was found. The list is then empty, the loop in buildArmature does not
    // run and its result is null.
    return true;
}

WKNode* WKComRender::buildGUI(const std::string& fullPath) {
    const std::string extension = upperExtension(fullPath);
    // Stays null for an extension that is neither JSON nor ".CSB", so an unsupported file fails in
    // the same way as one the reader could not turn into a widget.
    ui::Widget* widget = nullptr;
    if (isJsonExtension(extension)) {
        widget = GUIReader::getInstance()->widgetFromJsonFile(fullPath.c_str());
    } else if (extension == ".CSB") {
        widget = GUIReader::getInstance()->widgetFromBinaryFile(fullPath.c_str());
    }
    if (!widget) {
        return nullptr;
    }
    // The group, not the widget, is the node that the component holds and adds to its owner.
    ui::TouchGroup* group = ui::TouchGroup::create();
    if (!group) {
        return nullptr;
    }
    group->addWidget(widget);
    return group;
}

}  // namespace extension
}  // namespace wick
