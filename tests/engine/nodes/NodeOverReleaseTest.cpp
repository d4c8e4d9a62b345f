/*
 * Checks that a reference count falling to 0 while something still holds the object stops the
 * program there, with a line naming the class and the holder. Each case sets up a scene, makes one
 * release too many inside a death test's child process, and has its output matched against a
 * pattern. The moment of the mistake decides the holder named: the autorelease pool before a frame
 * has drained it, the parent afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/WKLog.h"
#include "engine/director/WKScheduler.h"
#include "engine/nodes/WKScene.h"
#include "engine/sprites/WKSprite.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

// Releases the child it is given from a timer, once, as a game's code that
// thinks it owns a child it only created.
class ReleasingLayer : public WKNode {
public:
    static ReleasingLayer* create() {
        ReleasingLayer* layer = new ReleasingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void releaseChild(float) {
        // The timer is removed before the release, because nothing after a release that stops the
        // program would run.
        unschedule(schedule_selector(ReleasingLayer::releaseChild));
        m_child->release();
    }
    WKNode* m_child = nullptr;
};

class NodeOverReleaseTest : public DirectorTestEnv {};

}  // namespace

// One release too many stops the program at that release, with a line naming
// the class and what still holds it, rather than a crash later in a drawing
// or an enter callback.
TEST_F(NodeOverReleaseTest, ReleaseOnceTooOftenNamesTheClassAndItsHolderAndStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> mistake;
        const char* line;
    };
    const Case cases[] = {
        {"created, added to a scene and released twice in one frame: the pool still holds it",
         [this] {
             WKScene* scene = WKScene::create();
             WKSprite* sprite = WKSprite::create();
             scene->addChild(sprite);
             // The pool and the scene hold one reference each, so this release takes the count
             // from 2 to 1 and the next one to 0 with the pool's still pending.
             sprite->release();
             sprite->release();
             director->runWithScene(scene);
             frame();
         },
         "WKSprite \\(object [0-9]+\\) released once too often: its reference count reached 0 while an "
         "autorelease pool still holds 1 of its references; stopping"},
        {"released after the frame drained the pool: its parent still lists it",
         [this] {
             WKScene* scene = WKScene::create();
             WKSprite* sprite = WKSprite::create();
             scene->addChild(sprite);
             director->runWithScene(scene);
             // The frame drains the pool, which leaves the scene's reference as the last one.
             frame();
             sprite->release();
             frame();
         },
         "WKSprite \\(object [0-9]+\\) released once too often: its reference count reached 0 while its parent, "
         "a WKScene \\(object [0-9]+\\), still holds it; stopping"},
        {"released by a timer of the layer it is a child of",
         [this] {
             WKScene* scene = WKScene::create();
             ReleasingLayer* layer = ReleasingLayer::create();
             scene->addChild(layer);
             layer->m_child = WKSprite::create();
             layer->addChild(layer->m_child);
             layer->schedule(schedule_selector(ReleasingLayer::releaseChild), 0.0f);
             director->runWithScene(scene);
             // One frame is too few, since a timer's first update only starts its count.
             for (int i = 0; i < 4; ++i) {
                 frame();
             }
         },
         "WKSprite \\(object [0-9]+\\) released once too often: its reference count reached 0 while its parent, "
         "a \\(anonymous namespace\\)::ReleasingLayer \\(object [0-9]+\\), still holds it; stopping"},
    };
    for (const Case& c : cases) {
        // The log is sent to standard error inside the child process, the stream that a death test
        // matches.
        EXPECT_DEATH(
            {
                LogCapture::toStandardError();
                c.mistake();
            },
            c.line)
            << c.what;
    }
}

