#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/WKString.h"
#include "game/actors/AEHero.h"
#include "game/core/AEGameManager.h"
#include "game/core/GameAudio.h"
#include "game/core/SaleLot.h"
#include "game/gameplay/GamePlayScene.h"
#include "tests/game/world/WorldTestEnv.h"

// A gameplay layer with nothing but its scale factor: it enters the scene
// without starting a run, so the hero's bullets fly in it alone.
class BareGameplayLayer : public GamePlayScene {
public:
    static BareGameplayLayer* make(float scale) {
        BareGameplayLayer* layer = new BareGameplayLayer();
        layer->wick::WKLayer::init();
        layer->scaleFactor = scale;
        layer->autorelease();
        return layer;
    }
    void onEnter() override { wick::WKLayer::onEnter(); }
};

// Every call of the game to its audio, with its file name.
class AudioLog : public GameAudio::Recorder {
public:
    void record(const char* operation, const std::string& name) override {
        calls.push_back(name.empty() ? std::string(operation) : std::string(operation) + " " + name);
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    std::vector<std::string> calls;
};

// The hero's resources with known timings: its frames (one prefix per
// animation, so that the frame shown tells which animation runs), the
// "Hobbit" animations at 10 frames per second (Walking, Jumping, landing and
// Flying 2 frames, Firing 3, Dying 4), the bullet image, and upgrade levels
// stored as the store stores them. The gameplay layer is a bare one at
// scale 0.5 in the running scene; the window is 256 x 256.
class HeroTestEnv : public WorldTestEnv {
protected:
    struct Pose {
        const char* animation;
        const char* prefix;
        int frames;
    };
    static const std::vector<Pose>& poses() {
        static const std::vector<Pose> table = {
            {"Walking", "Hobbit_Run", 2}, {"Jumping", "Hobbit_Jump", 2}, {"landing", "Hobbit_Land", 2},
            {"Flying", "Hobbit_Fly", 2},  {"Firing", "Hobbit_Fire", 3},  {"Dying", "Hobbit_Die", 4},
        };
        return table;
    }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WorldTestEnv::SetUp());
        std::vector<SheetFrame> frames;
        std::string animations;
        uint32_t colour = 0x204060FFu;
        for (const Pose& pose : poses()) {
            for (int n = 1; n <= pose.frames; ++n) {
                frames.push_back({std::string(pose.prefix) + "000" + std::to_string(n) + ".png", 20, 30, colour});
                colour += 0x10000000u;
            }
            animations += "<key>" + std::string(pose.animation) + "</key><dict>"
                          "<key>filePrefix</key><string>" + pose.prefix + "</string>"
                          "<key>numFrames</key><integer>" + std::to_string(pose.frames) + "</integer>"
                          "<key>startFrame</key><integer>1</integer>"
                          "<key>repeat</key><integer>0</integer>"
                          "<key>fps</key><real>10</real></dict>";
        }
        ASSERT_NO_FATAL_FAILURE(loadSheet("Hobbit", frames));
        putFile("animations.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>Hobbit</key><dict>" + animations + "</dict></dict></plist>\n");
        putImage("Light_bullet.png", 8, 4, 0xFFFF80FFu);
        layer = BareGameplayLayer::make(0.5f);
        scene->addChild(layer);
        GameAudio::setRecorder(&audio);
    }

    void TearDown() override {
        GameAudio::setRecorder(nullptr);
        WorldTestEnv::TearDown();
    }

    // Stores the upgrade levels as the store does: wing 1, magnet 0, bumper
    // 2, hat 3, bullet 8.
    static void storeLevels(int32_t wing, int32_t magnet, int32_t bumper, int32_t hat, int32_t bullet) {
        const std::pair<int32_t, int32_t> levels[] = {{1, wing}, {0, magnet}, {2, bumper}, {3, hat}, {8, bullet}};
        for (const auto& item : levels) {
            SaleLot* lot = new SaleLot();
            lot->category = 2;
            lot->id = item.first;
            lot->name = new wick::WKString("upgrade");
            lot->icoName = new wick::WKString("icon.png");
            lot->level = item.second;
            AEGameManager::sharedManager()->saveLot(lot);
            lot->release();
        }
    }

    // A hero as the set-up makes one: built at (50, 100) and handed to the
    // layer at z 10, which then holds it alone.
    AEHero* makeHero(AEHero* hero = nullptr) {
        if (!hero) hero = new AEHero();
        EXPECT_TRUE(hero->init(wick::WKPoint(50.0f, 100.0f)));
        layer->addChildWithZ(hero, 10);
        hero->release();
        return hero;
    }

    // The animation the sprite shows a frame of, or "" for none.
    static std::string poseOf(AEHero* hero) {
        for (const Pose& pose : poses()) {
            for (int n = 1; n <= pose.frames; ++n) {
                if (shows(hero->sprite, (std::string(pose.prefix) + "000" + std::to_string(n) + ".png").c_str())) {
                    return pose.animation;
                }
            }
        }
        return "";
    }

    // Frames of the manual clock adding up to the seconds.
    void run(double seconds, double step = 1.0 / 60) {
        for (double t = 0; t + 1e-9 < seconds; t += step) {
            frame(step);
        }
    }

    BareGameplayLayer* layer = nullptr;
    AudioLog audio;
};
