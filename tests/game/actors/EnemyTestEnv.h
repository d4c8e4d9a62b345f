#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/sprites/WKSprite.h"
#include "game/actors/AEHero.h"
#include "game/actors/EnemyObject.h"
#include "game/world/AEAirElement.h"
#include "game/world/AEGroundElementNew.h"
#include "tests/support/LogCapture.h"
#include "tests/game/actors/HeroTestEnv.h"
#include "tests/game/support/ScriptedRandom.h"
#include "tests/game/world/PlatformPiecesEnv.h"

// Colours of the fixture enemies, one per kind and pose.
namespace enemyfixture {

const uint32_t kBugWalk = 0xA000A0FFu;
const uint32_t kBugDie = 0x600060FFu;
const uint32_t kWormWalk = 0x00A0A0FFu;
const uint32_t kWormDie = 0x006060FFu;
const uint32_t kBubbleWalk = 0xA0A000FFu;
const uint32_t kBubbleDie = 0x606000FFu;
const uint32_t kOrcWalk = 0x20C020FFu;
const uint32_t kOrcDie = 0x206020FFu;

}  // namespace enemyfixture

// The platform pieces of PlatformPiecesEnv (ground main pieces 40 x 20,
// air main pieces 30 x 16) and enemy sheets of known sizes: the bug 48 x 24,
// the worm 52 x 20, the bubble 40 x 32, the orc 44 x 60; "Walking" 2 frames
// and "Dying" 3 frames of each at 10 per second. A bare gameplay layer at
// scale 0.5 in the running scene (window 256 x 256) holds the three rows
// (empty) and the hero stand-in, which has an empty bullet list; the run
// speed is 0 until a test sets it.
class EnemyTestEnv : public PlatformPiecesEnv {
protected:
    struct Kind {
        const char* actor;
        const char* walkPrefix;
        const char* diePrefix;
        int width;
        int height;
        uint32_t walk;
        uint32_t die;
    };
    static const std::vector<Kind>& kinds() {
        using namespace enemyfixture;
        static const std::vector<Kind> table = {
            {"Bug", "MayBug_Move", "MayBug_Die", 48, 24, kBugWalk, kBugDie},
            {"Worm", "Worm_Move", "Worm_Die", 52, 20, kWormWalk, kWormDie},
            {"Bubble", "Bubble_move", "Bubble_Die", 40, 32, kBubbleWalk, kBubbleDie},
            {"Orc", "Orc_move_right", "Orc_die", 44, 60, kOrcWalk, kOrcDie},
        };
        return table;
    }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(PlatformPiecesEnv::SetUp());
        std::vector<SheetFrame> enemyFrames, orcFrames;
        std::string animations;
        for (const Kind& kind : kinds()) {
            std::vector<SheetFrame>& sheet = std::string(kind.actor) == "Orc" ? orcFrames : enemyFrames;
            for (int n = 1; n <= 3; ++n) {
                if (n <= 2) {
                    sheet.push_back({std::string(kind.walkPrefix) + "000" + std::to_string(n) + ".png", kind.width,
                                     kind.height, kind.walk});
                }
                sheet.push_back({std::string(kind.diePrefix) + "000" + std::to_string(n) + ".png", kind.width,
                                 kind.height, kind.die});
            }
            animations += "<key>" + std::string(kind.actor) + "</key><dict>" +
                          animation("Walking", kind.walkPrefix, 2) + animation("Dying", kind.diePrefix, 3) +
                          "</dict>";
        }
        ASSERT_NO_FATAL_FAILURE(loadSheet("EnemyObjects", enemyFrames));
        ASSERT_NO_FATAL_FAILURE(loadSheet("Orc", orcFrames));
        putFile("animations.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                        animations + "</dict></plist>\n");
        putImage("Light_bullet.png", 8, 4, 0xFFFF80FFu);

        layer = BareGameplayLayer::make(kScale);
        layer->groundPlatforms = new wick::WKArray();
        layer->middlePlatforms = new wick::WKArray();
        layer->topPlatforms = new wick::WKArray();
        layer->hero = hero;
        hero->bullets = new wick::WKArray();
        scene->addChild(layer);
        GameAudio::setRecorder(&audio);
    }

    void TearDown() override {
        GameAudio::setRecorder(nullptr);
        PlatformPiecesEnv::TearDown();
    }

    static std::string animation(const char* name, const char* prefix, int frames) {
        return "<key>" + std::string(name) + "</key><dict><key>filePrefix</key><string>" + prefix +
               "</string><key>numFrames</key><integer>" + std::to_string(frames) +
               "</integer><key>startFrame</key><integer>1</integer><key>repeat</key><integer>0</integer>"
               "<key>fps</key><real>10</real></dict>";
    }

    // A ground element of the layer's ground row at scale 1 with its main
    // piece's corner at (x, y).
    AEGroundElementNew* ground(float x, float y, int32_t type = kPlatformFlat) {
        AEGroundElementNew* e = new AEGroundElementNew();
        e->initWithType(type, kPlatformFlat, false, groundBatch, wick::WKPointZero, 1.0f, 1.0f);
        e->hero = hero;
        e->moveBy(wick::WKPoint(x, y));
        layer->groundPlatforms->addObject(e);
        e->release();
        return e;
    }

    // An air element of the given row (the layer's middle or top row).
    AEAirElement* air(wick::WKArray* row, float x, float y, int32_t type = kPlatformFlat) {
        AEAirElement* e = new AEAirElement();
        e->initWithType(type, kPlatformFlat, false, airBatch, wick::WKPointZero, 1.0f, 1.0f);
        e->hero = hero;
        e->moveBy(wick::WKPoint(x, y));
        row->addObject(e);
        e->release();
        return e;
    }

    // An enemy as the manager makes one, its row drawn from the script; the
    // layer holds it.
    EnemyObject* makeEnemy(int32_t type, uint32_t rowDraw) {
        ScriptedRandom draws{rowDraw};
        EnemyObject* enemy = new EnemyObject();
        EXPECT_TRUE(enemy->initWithType(type, layer));
        layer->addChildWithZ(enemy, 9);
        enemy->release();
        EXPECT_EQ(draws.remaining(), 0u);
        return enemy;
    }

    // One run tick for the rows and the enemy: the platforms scroll by the
    // run speed, then the enemy steps.
    bool step(EnemyObject* enemy, float dt = 1.0f / 60.0f) {
        const wick::WKPoint scroll(-layer->runSpeed * dt, 0.0f);
        for (unsigned int i = 0; i < layer->groundPlatforms->count(); ++i) {
            static_cast<AEGroundElementNew*>(layer->groundPlatforms->objectAtIndex(i))->moveBy(scroll);
        }
        for (wick::WKArray* row : {layer->middlePlatforms, layer->topPlatforms}) {
            for (unsigned int i = 0; i < row->count(); ++i) {
                static_cast<AEAirElement*>(row->objectAtIndex(i))->moveBy(scroll);
            }
        }
        return enemy->updateEnemy(dt);
    }

    // A bullet of the hero as it flies: a child of the layer at the
    // position, newest first in the hero's list.
    wick::WKSprite* bulletAt(float x, float y) {
        wick::WKSprite* bullet = wick::WKSprite::createWithFile("Light_bullet.png");
        EXPECT_NE(bullet, nullptr);
        bullet->setPosition(wick::WKPoint(x, y));
        layer->addChildWithZ(bullet, 10);
        hero->bullets->insertObject(bullet, 0);
        return bullet;
    }

    // The name of the frame the sprite shows among the enemy frames, or "".
    static std::string frameShown(wick::WKSprite* sprite) {
        for (const Kind& kind : kinds()) {
            for (int n = 1; n <= 3; ++n) {
                for (const char* prefix : {kind.walkPrefix, kind.diePrefix}) {
                    const std::string name = std::string(prefix) + "000" + std::to_string(n) + ".png";
                    if (shows(sprite, name.c_str())) {
                        return name;
                    }
                }
            }
        }
        return "";
    }

    static constexpr float kScale = 0.5f;
    BareGameplayLayer* layer = nullptr;
    AudioLog audio;
};
