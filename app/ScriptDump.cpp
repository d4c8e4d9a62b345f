/*
 * Takes a snapshot of the running game as named text values and reads such values back as text,
 * numbers or flags. ofGame starts from the director's running scene, looks for the run's layer in
 * it and adds the run's values when there is one; volumes and saved totals are written either way.
 * The lookup functions go through text, so a missing key reads as empty, zero or false.
 * writeToFile stores the values together with the list of effects, which ofGame does not fill.
 */
#include "app/ScriptDump.h"

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "engine/base/TypeInfo.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/director/WKDirector.h"
#include "engine/files/WKPropertyList.h"
#include "engine/files/WKUserDefault.h"
#include "engine/nodes/WKCamera2D.h"
#include "engine/nodes/WKMenu.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "game/actors/AEHero.h"
#include "game/core/GameSoundSettings.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/screens/AEStoreMenu.h"

namespace {

// Callers cast integers to long long to pick this overload: a plain int converts equally well to
// long long, bool and float, and the call would be ambiguous.
std::string asText(long long value) {
    return std::to_string(value);
}

std::string asText(bool value) {
    return value ? "true" : "false";
}

std::string asText(float value) {
    // The longest finite float needs a sign, 39 digits, the point, 3 decimals and the terminator,
    // 45 characters in all. A value of 2.5 becomes "2.500".
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "%.3f", static_cast<double>(value));
    return buffer;
}

unsigned int childCount(wick::WKNode* node) {
    return node ? node->getChildrenCount() : 0;
}

// The run's layer: in the scene, or in a camera of the scene.
GamePlayScene* runOf(wick::WKNode* node) {
    // A null node or a node without a child array skips the loop and gives null.
    wick::WKArray* children = node ? node->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        wick::WKObject* child = children->objectAtIndex(i);
        if (GamePlayScene* layer = dynamic_cast<GamePlayScene*>(child)) {
            return layer;
        }
        if (wick::WKCamera2D* camera = dynamic_cast<wick::WKCamera2D*>(child)) {
            // The search goes deeper through cameras alone; a run's layer inside another kind of
            // node is not found.
            if (GamePlayScene* layer = runOf(camera)) {
                return layer;
            }
        }
    }
    return nullptr;
}

// The class of the running screen: the run's layer (in its camera), else
// the game's layer in the scene, or the scene's own class (a transition,
// say) when there is none.
std::string screenClass(wick::WKScene* scene) {
    if (!scene) {
        return "";
    }
    // The run is looked for first because the loop below sees the scene's direct children only,
    // and would pass over a run that sits inside a camera.
    if (GamePlayScene* run = runOf(scene)) {
        return wick::wkDemangledTypeName(typeid(*run));
    }
    wick::WKArray* children = scene->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        // typeid on the dereferenced pointer gives the object's actual class, not the pointer's
        // declared one. Engine classes are told apart by their namespace prefix and skipped, so
        // the first child from outside the engine names the screen.
        const std::string name = wick::wkDemangledTypeName(typeid(*children->objectAtIndex(i)));
        if (name.compare(0, 6, "wick::") != 0) {
            return name;
        }
    }
    return wick::wkDemangledTypeName(typeid(*scene));
}

// Whether a menu in the tree shows an item under the mouse.
bool hasHoveredItem(wick::WKNode* node) {
    if (!node) {
        return false;
    }
    if (wick::WKMenu* menu = dynamic_cast<wick::WKMenu*>(node)) {
        if (menu->getHoveredItem()) {
            return true;
        }
    }
    // A menu without a hovered item does not end the search, since its children are searched like
    // those of other nodes. The cast below relies on children being nodes.
    wick::WKArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (hasHoveredItem(static_cast<wick::WKNode*>(children->objectAtIndex(i)))) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Null while the running scene holds no run.
GamePlayScene* ScriptDump::runningRun() {
    return runOf(wick::WKDirector::sharedDirector()->getRunningScene());
}

ScriptDump ScriptDump::ofGame(const std::string& name) {
    ScriptDump dump;
    dump.name = name;
    wick::WKScene* scene = wick::WKDirector::sharedDirector()->getRunningScene();
    dump.values["scene"] = screenClass(scene);
    // The player's volumes as the settings show them.
    dump.values["musicVolume"] = asText(static_cast<long long>(GameSoundSettings::level(GameSoundSettings::kMusic)));
    dump.values["effectsVolume"] =
        asText(static_cast<long long>(GameSoundSettings::level(GameSoundSettings::kEffects)));
    dump.values["interfaceVolume"] =
        asText(static_cast<long long>(GameSoundSettings::level(GameSoundSettings::kInterface)));
    // Reads back the class name stored above, so "scene" must be set before this test. On other
    // screens the key is left out.
    if (dump.values["scene"] == "AEStoreMenu") {
        dump.values["storePage"] = asText(static_cast<long long>(AEStoreMenu::pageOnShow()));
    }
    dump.values["menuHovered"] = asText(hasHoveredItem(scene));
    // Outside a run none of these keys exist. integer then gives 0 for them, the same as for a
    // real zero; "scene" tells the two apart.
    if (GamePlayScene* run = runOf(scene)) {
        dump.values["distance"] = asText(static_cast<long long>(run->distance));
        dump.values["shellsCollected"] = asText(static_cast<long long>(run->shellsCollected));
        dump.values["bulletCount"] = asText(static_cast<long long>(gameplay::bulletCount));
        dump.values["kills"] = asText(static_cast<long long>(run->kills));
        dump.values["jewelsCollected"] = asText(static_cast<long long>(gameplay::jewelsCollected));
        dump.values["runSpeed"] = asText(run->runSpeed);
        dump.values["isGameRunning"] = asText(run->isGameRunning);
        dump.values["isPaused"] = asText(run->isPaused);
        dump.values["deathCause"] = asText(static_cast<long long>(run->deathCause));
        // The position is read from the sprite, so without one the hero's four values are left out
        // together.
        if (run->hero && run->hero->sprite) {
            dump.values["heroState"] = asText(static_cast<long long>(run->hero->state));
            dump.values["heroPowerUp"] = asText(static_cast<long long>(run->hero->powerUp));
            dump.values["heroX"] = asText(run->hero->sprite->getPositionX());
            dump.values["heroY"] = asText(run->hero->sprite->getPositionY());
        }
        if (wick::WKCamera2D* camera = run->getCamera()) {
            // The view above its level start, and its shake, in points.
            const float level = wick::WKDirector::sharedDirector()->getWinSize().height * 0.5f;
            dump.values["viewLift"] = asText(camera->getPosition().y - level);
            dump.values["viewShake"] = asText(camera->getShakeOffset().x);
        }
        dump.values["gameOver"] =
            asText(gameplay::hudLayer != nullptr && gameplay::hudLayer->getChildByTag(gameplay::kGameOverTag) != nullptr);
        dump.values["gameplayLayerNodes"] = asText(static_cast<long long>(childCount(run)));
        dump.values["hudLayerNodes"] = asText(static_cast<long long>(childCount(gameplay::hudLayer)));
        dump.values["decorationBatchNodes"] = asText(static_cast<long long>(childCount(run->decorationBatch)));
        dump.values["groundBatchNodes"] = asText(static_cast<long long>(childCount(run->groundBatch)));
        dump.values["airBatchNodes"] = asText(static_cast<long long>(childCount(run->airBatch)));
        dump.values["backgroundBatchNodes"] = asText(static_cast<long long>(childCount(run->backgroundBatch)));
    }
    // These come from the saved defaults, not from the run in progress, and keep their storage
    // names as keys. One not saved yet is written as 0.
    wick::WKUserDefault* defaults = wick::WKUserDefault::sharedUserDefault();
    const char* saved[] = {"CollectedShells", "RecordDistance", "gamesPlayed"};
    for (const char* key : saved) {
        dump.values[key] = asText(static_cast<long long>(defaults->getIntegerForKey(key, 0)));
    }
    return dump;
}

// Values are written as strings, numbers and flags included. The effects list is set last, so it
// would replace a value stored under the same key.
bool ScriptDump::writeToFile(const std::string& path) const {
    wick::WKDictionary* plist = wick::WKDictionary::create();
    for (const auto& value : values) {
        plist->setObject(wick::WKString::create(value.second), value.first);
    }
    wick::WKArray* list = wick::WKArray::create();
    for (const std::string& effect : effects) {
        list->addObject(wick::WKString::create(effect));
    }
    plist->setObject(list, "effects");
    return wick::WKPropertyList::writeDictionaryToFile(plist, path);
}

// Looks the key up without inserting it, as operator[] would, which lets the method be const.
std::string ScriptDump::text(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

// Parsing stops at the first character that does not belong to a whole number: "12.750" gives 12,
// and "true" or an absent key gives 0.
long long ScriptDump::integer(const std::string& key) const {
    return std::atoll(text(key).c_str());
}

double ScriptDump::number(const std::string& key) const {
    return std::atof(text(key).c_str());
}

// An exact comparison with the word asText writes for true; other text, "1" included, counts as
// false.
bool ScriptDump::flag(const std::string& key) const {
    return text(key) == "true";
}

// Repeats count: with "a", "b", "a" in the list, asking for "a" gives 2.
int ScriptDump::plays(const std::string& effect) const {
    int count = 0;
    for (const std::string& played : effects) {
        count += played == effect ? 1 : 0;
    }
    return count;
}
