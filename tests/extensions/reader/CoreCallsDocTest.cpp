#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/WADefinitions.h"
#include "audio/WickAudioEngine.h"
#include "engine/wick.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/support/TestImages.h"

// The code docs/core-calls.md shows, compiled and run as written. The lines
// between a "README:" marker and "README: end" must be the page's code
// block of that name, word for word: the wick_docs_core_calls test compares
// them.

using namespace wick;

namespace {

// OpenAL plays to its null output here, never to a sound card; a driver
// chosen from outside is kept.
struct NullAudioOutput {
    NullAudioOutput() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    }
} s_nullAudioOutput;

// README: scheduling
class Spawner : public WKLayer {
public:
    static Spawner* create() {
        Spawner* layer = new Spawner();
        if (layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        scheduleUpdate();                                    // update(dt) once a frame
        schedule(schedule_selector(Spawner::spawn), 1.0f);   // spawn(dt) once a second
        return true;
    }

    void update(float dt) override {
        // The first update after a long frame gets all of it: clamp
        // before integrating motion.
        dt = std::min(dt, 1.0f / 20);
        distance += speed * dt;
    }

    void spawn(float /*dt*/) { ++spawned; }

    float speed = 60.0f;
    float distance = 0.0f;
    int spawned = 0;
};
// README: end

// README: touches
class Pad : public WKLayer {
public:
    static Pad* create() {
        Pad* layer = new Pad();
        if (layer->init()) {
            layer->setTouchMode(kWKTouchesOneByOne);
            layer->setTouchEnabled(true);   // registered while the layer is in the running scene
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    // True claims the touch: its moves and its end come here too.
    bool touchBegan(WKTouch* touch, WKEvent* /*event*/) override {
        start = touch->getLocation();       // design points, y up
        return true;
    }
    void touchEnded(WKTouch* touch, WKEvent* /*event*/) override { end = touch->getLocation(); }

    WKPoint start;
    WKPoint end;
};
// README: end

// README: actions
class Field : public WKLayer {
public:
    static Field* create() {
        Field* layer = new Field();
        if (layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    void launch(WKSprite* ball) {
        // Move for 1 s, fade out for 0.5 s, then call back; the list ends in nullptr.
        ball->runAction(WKSequence::create(WKMoveTo::create(1.0f, WKPoint(200, 100)), WKFadeOut::create(0.5f),
                                           WKCallFuncN::create(this, callfuncN_selector(Field::gone)), nullptr));
        ball->runAction(WKRepeatForever::create(WKRotateBy::create(2.0f, 360)));
        // ball->stopAllActions() would end both.
    }

    void gone(WKNode* ball) { ball->removeFromParentWithCleanup(true); }
};
// README: end

// A short, quiet mono WAV file.
std::vector<uint8_t> silentWav() {
    const uint32_t samples = 800;
    const uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> bytes;
    auto text = [&](const char* s) { bytes.insert(bytes.end(), s, s + 4); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    text("RIFF");
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    text("data");
    u32(dataBytes);
    bytes.resize(bytes.size() + dataBytes, 0);
    return bytes;
}

class CoreCallsDoc : public GuiTestEnv {
protected:
    void TearDown() override {
        GuiTestEnv::TearDown();
        wick::AudioEngine::end();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    void putBall() { putPNG("ball.png", 4, 4, std::vector<uint32_t>(16, 0xFF0000FFu)); }
};

}  // namespace

TEST_F(CoreCallsDoc, ObjectLifetime) {
    putBall();
    // README: lifetime
    // create functions return autoreleased objects: released at the end of
    // this frame unless something keeps them.
    WKSprite* ball = WKSprite::createWithFile("ball.png");   // null if it cannot be loaded (logged)
    scene->addChild(ball);                                   // the parent keeps it ...
    ball->removeFromParentWithCleanup(true);                  // ... until it is removed

    WKArray* bullets = WKArray::create();
    bullets->retain();                                       // kept past this frame by hand ...
    bullets->addObject(WKSprite::createWithFile("ball.png")); // containers keep their elements
    // ... and let go when done (in the owner's destructor, say)
    bullets->release();
    // README: end
    EXPECT_NE(ball, nullptr);
    EXPECT_EQ(ball->getParent(), nullptr);
    frame();
}

TEST_F(CoreCallsDoc, ScenesAndTransitions) {
    // README: scenes
    WKScene* next = WKScene::create();
    next->addChild(WKLayerColor::createWithColor(wkc4(20, 30, 60, 255)));
    // The running scene fades out to black and the next one in, over 0.5 s.
    WKDirector::sharedDirector()->replaceScene(WKTransitionFade::create(0.5f, next));
    // README: end
    frames(40);
    EXPECT_EQ(WKDirector::sharedDirector()->getRunningScene(), next);
}

TEST_F(CoreCallsDoc, Scheduling) {
    Spawner* spawner = Spawner::create();
    scene->addChild(spawner);
    frames(70);  // a little over a second of frames: one spawn
    EXPECT_EQ(spawner->spawned, 1);
    EXPECT_NEAR(spawner->distance, 70.0f, 0.5f);
    frame(2.0);  // a long frame: the update moves by 1/20 s only
    EXPECT_NEAR(spawner->distance, 73.0f, 0.5f);
}

TEST_F(CoreCallsDoc, Actions) {
    putBall();
    WKSprite* ball = WKSprite::createWithFile("ball.png");
    ball->setPosition(WKPoint(20, 100));
    Field* field = Field::create();
    scene->addChild(field);
    field->addChild(ball);
    field->launch(ball);
    ball->retain();
    frames(31);
    EXPECT_NEAR(ball->getPositionX(), 110.0f, 4.0f);
    frames(70);
    EXPECT_EQ(ball->getParent(), nullptr);
    ball->release();
}

TEST_F(CoreCallsDoc, Touches) {
    Pad* pad = Pad::create();
    scene->addChild(pad);
    frame();
    touch('b', 40, 50);
    touch('e', 60, 70);
    EXPECT_NEAR(pad->start.x, 40, 0.5f);
    EXPECT_NEAR(pad->start.y, 50, 0.5f);
    EXPECT_NEAR(pad->end.x, 60, 0.5f);
    EXPECT_NEAR(pad->end.y, 70, 0.5f);
}

TEST_F(CoreCallsDoc, Labels) {
    // README: labels
    WKLabelTTF* score = WKLabelTTF::create("Score: 0", "sans-serif", 16);  // a system font by name
    score->setPosition(WKPoint(128, 230));
    scene->addChild(score);
    score->setString("Score: 10");                                         // made again at the next draw
    // README: end
    frame();
    EXPECT_STREQ(score->getString(), "Score: 10");
    EXPECT_GT(score->getContentSize().width, 0.0f);
}

TEST_F(CoreCallsDoc, Sound) {
    ::mkdir((m_root + "sfx").c_str(), 0755);
    wktest::writeFile(m_root + "sfx/click.wav", silentWav());
    // README: sound
    WickAudio::AudioEngine* audio = WickAudio::AudioEngine::sharedEngine();
    audio->preloadEffect("sfx/click.wav");                     // decoded now, not at the first play
    unsigned int click = audio->playEffect("sfx/click.wav");  // kWAPlayRefused when it cannot play
    audio->stopEffect(click);
    // Music streams: audio->playBackgroundMusic("music/theme.ogg", true) loops it.
    // README: end
    EXPECT_NE(click, wick::kWAPlayRefused);
}
