#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/nodes/WKNode.h"
#include "engine/nodes/WKScene.h"
#include "tests/support/DirectorTestEnv.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

// Writes its name into a shared log at every fixed step and every frame's
// update ("A" a step, "a" a frame), and counts its steps.
class StepProbe : public WKNode {
public:
    StepProbe(char name, std::string* log) : m_name(name), m_log(log) {}
    void fixedUpdate(float step) override {
        ++steps;
        lastStep = step;
        *m_log += m_name;
    }
    void update(float) override { *m_log += static_cast<char>(m_name - 'A' + 'a'); }

    int steps = 0;
    float lastStep = 0.0f;

private:
    char m_name;
    std::string* m_log;
};

struct SchedulerHolder {
    SchedulerHolder() : s(new WKScheduler()) {}
    ~SchedulerHolder() { s->release(); }
    WKScheduler* s;
};

}  // namespace

// Ten seconds of frames at any rate are 600 steps of 1/60 s; a frame runs
// only the steps due (two at 30 a second, one at 60, at most one at 75 and
// above), and the alpha stays below a step.
TEST(FixedStepTest, TenSecondsAreSixHundredStepsAtAnyFrameRate) {
    const struct {
        int fps;
        unsigned int mostStepsAFrame;
    } cases[] = {{30, 2}, {60, 1}, {75, 1}, {144, 1}, {240, 1}, {1000, 1}, {10, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        SchedulerHolder holder;
        std::string log;
        StepProbe* probe = new StepProbe('A', &log);
        holder.s->scheduleFixedUpdateForTarget(probe, 0, false);
        const float dt = static_cast<float>(1.0 / c.fps);
        unsigned int most = 0;
        for (int frame = 0; frame < 10 * c.fps; ++frame) {
            const int before = probe->steps;
            holder.s->update(dt);
            most = std::max(most, static_cast<unsigned int>(probe->steps - before));
            const float alpha = holder.s->getFixedStepAlpha();
            ASSERT_GE(alpha, 0.0f);
            ASSERT_LT(alpha, 1.0f);
        }
        EXPECT_EQ(probe->steps, 600);
        EXPECT_EQ(most, c.mostStepsAFrame);
        EXPECT_FLOAT_EQ(probe->lastStep, 1.0f / 60.0f);
        EXPECT_EQ(holder.s->getDroppedStepTime(), 0.0);
        holder.s->unscheduleAllForTarget(probe);
        probe->release();
    }
}

// Fixed updates go by priority, as per-frame updates do (B at -1, C and D
// at 0 in their order, A at 1), all of a frame's steps before the frame's
// updates; the alpha is what is left of a step.
TEST(FixedStepTest, StepsRunInPriorityOrderBeforeTheFramesUpdates) {
    SchedulerHolder holder;
    std::string log;
    StepProbe* a = new StepProbe('A', &log);
    StepProbe* b = new StepProbe('B', &log);
    StepProbe* c = new StepProbe('C', &log);
    StepProbe* d = new StepProbe('D', &log);
    holder.s->scheduleFixedUpdateForTarget(a, 1, false);
    holder.s->scheduleFixedUpdateForTarget(b, -1, false);
    holder.s->scheduleFixedUpdateForTarget(c, 0, false);
    holder.s->scheduleFixedUpdateForTarget(d, 0, false);
    holder.s->scheduleUpdateForTarget(a, 0, false);
    holder.s->update(2.5f / 60.0f);
    EXPECT_EQ(log, "BCDABCDAa");
    EXPECT_NEAR(holder.s->getFixedStepAlpha(), 0.5f, 1e-4f);
    log.clear();
    holder.s->update(0.5f / 60.0f);
    EXPECT_EQ(log, "BCDAa");
    EXPECT_NEAR(holder.s->getFixedStepAlpha(), 0.0f, 1e-4f);

    // Paused: no steps for that target; removed from inside a step: no more
    // steps, even later in the same frame.
    holder.s->pauseTarget(c);
    b->steps = 0;
    log.clear();
    holder.s->update(1.0f / 60.0f);
    EXPECT_EQ(log, "BDAa");
    holder.s->resumeTarget(c);
    log.clear();
    holder.s->unscheduleFixedUpdateForTarget(d);
    holder.s->update(1.0f / 60.0f);
    EXPECT_EQ(log, "BCAa");

    for (StepProbe* probe : {a, b, c, d}) {
        holder.s->unscheduleAllForTarget(probe);
        probe->release();
    }
}

// A frame owes at most kWKMostFixedStepsPerFrame steps: a stall of half a
// second runs that many and drops the rest; one line says so once the
// world is more than a second behind, and no more until it keeps up again.
TEST(FixedStepTest, CatchUpIsBoundedAndTheDropIsSaidOnce) {
    SchedulerHolder holder;
    std::string log;
    StepProbe* probe = new StepProbe('A', &log);
    holder.s->scheduleFixedUpdateForTarget(probe, 0, false);
    LogCapture capture;
    holder.s->update(0.5f);
    EXPECT_EQ(probe->steps, static_cast<int>(kWKMostFixedStepsPerFrame));
    EXPECT_NEAR(holder.s->getDroppedStepTime(), (30.0 - kWKMostFixedStepsPerFrame) / 60.0, 1e-5);
    for (int i = 0; i < 4; ++i) {
        holder.s->update(0.5f);
    }
    EXPECT_EQ(probe->steps, static_cast<int>(5 * kWKMostFixedStepsPerFrame));
    holder.s->update(1.0f / 60.0f);  // kept up: a later fall is said again
    holder.s->update(3.0f);
    EXPECT_EQ(capture.count("the world fell"), 2u);
    holder.s->unscheduleAllForTarget(probe);
    probe->release();
}

// The time scale speeds the world's clock: at 0.5, 60 frames of 1/60 s are
// 30 steps. A bad step is refused and the step stays.
TEST(FixedStepTest, TimeScaleAndStepLengthSetTheStepsAFrame) {
    SchedulerHolder holder;
    std::string log;
    StepProbe* probe = new StepProbe('A', &log);
    holder.s->scheduleFixedUpdateForTarget(probe, 0, false);
    holder.s->setTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) {
        holder.s->update(1.0f / 60.0f);
    }
    EXPECT_EQ(probe->steps, 30);
    holder.s->setTimeScale(1.0f);
    {
        LogCapture capture;
        holder.s->setFixedStep(0.0f);
        holder.s->setFixedStep(-1.0f);
        EXPECT_EQ(capture.count("setFixedStep"), 2u);
    }
    EXPECT_FLOAT_EQ(holder.s->getFixedStep(), 1.0f / 60.0f);
    holder.s->setFixedStep(0.1f);
    probe->steps = 0;
    holder.s->update(0.35f);
    EXPECT_EQ(probe->steps, 3);
    EXPECT_FLOAT_EQ(probe->lastStep, 0.1f);
    EXPECT_NEAR(holder.s->getFixedStepAlpha(), 0.5f, 1e-4f);
    holder.s->unscheduleAllForTarget(probe);
    probe->release();
}

// A fixed update registered after a frame's steps (a scene entered by that
// frame's events) is owed them: by the end of the next frame it has run as
// many steps as one registered before, at 30 frames a second as at 240.
// Registered after the frame ended, it owes nothing.
TEST(FixedStepTest, AFixedUpdateMadeAfterTheFramesStepsIsOwedThem) {
    for (int fps : {30, 60, 240}) {
        SCOPED_TRACE(fps);
        SchedulerHolder holder;
        std::string log;
        StepProbe* early = new StepProbe('A', &log);
        StepProbe* late = new StepProbe('B', &log);
        StepProbe* next = new StepProbe('C', &log);
        holder.s->scheduleFixedUpdateForTarget(early, 0, false);
        const float dt = static_cast<float>(1.0 / fps);
        for (int i = 0; i < fps / 30; ++i) {
            holder.s->update(dt);
            holder.s->frameEnded();
        }
        holder.s->update(dt);
        holder.s->scheduleFixedUpdateForTarget(late, 0, false);
        holder.s->frameEnded();
        holder.s->scheduleFixedUpdateForTarget(next, 0, false);
        const int before = early->steps;
        for (int i = 0; i < fps; ++i) {
            holder.s->update(dt);
            holder.s->frameEnded();
        }
        EXPECT_EQ(early->steps - before, 60);
        EXPECT_EQ(next->steps, 60);
        EXPECT_EQ(late->steps, early->steps - 2);
        for (StepProbe* probe : {early, late, next}) {
            holder.s->unscheduleAllForTarget(probe);
            probe->release();
        }
    }
}

namespace {

// Schedules fixed steps, its fixedUpdate misspelt: it has none of its own.
class NoStepNode : public WKNode {
public:
    void fixedupdate(float /*step*/) {}
};

}  // namespace

// A target scheduled for fixed steps with no fixedUpdate of its own is
// named once per class, whatever its steps and objects: a plain node and a
// class whose fixedUpdate is misspelt, one line each; a class with its own
// fixedUpdate, none.
TEST(FixedStepTest, AFixedStepOnATargetWithoutAFixedUpdateIsNamedOncePerClass) {
    SchedulerHolder holder;
    std::string log;
    WKNode* plain = new WKNode();
    WKNode* plainToo = new WKNode();
    NoStepNode* misspelt = new NoStepNode();
    StepProbe* probe = new StepProbe('A', &log);
    LogCapture capture;
    for (WKObject* target : std::vector<WKObject*>{plain, misspelt, probe}) {
        holder.s->scheduleFixedUpdateForTarget(target, 0, false);
    }
    holder.s->update(1.0f / 30.0f);
    holder.s->scheduleFixedUpdateForTarget(plainToo, 0, false);
    holder.s->update(5.0f / 60.0f);
    EXPECT_EQ(probe->steps, 7);
    EXPECT_EQ(capture.count("has no fixedUpdate"), 2u);
    EXPECT_EQ(capture.count("WKNode (object " + std::to_string(plain->m_uID) + ") takes fixed steps, but WKNode has no "
                            "fixedUpdate"),
              1u);
    EXPECT_EQ(capture.count("NoStepNode (object " + std::to_string(misspelt->m_uID) + ") takes fixed steps"), 1u);
    for (WKObject* target : std::vector<WKObject*>{plain, plainToo, misspelt, probe}) {
        holder.s->unscheduleAllForTarget(target);
        target->release();
    }
}

using DirectorFixedStepTest = DirectorTestEnv;

// Through the director and a node: a node scheduled before it runs starts
// paused and steps once it enters, owed the step of the frame it entered
// in; the paused director steps nothing, and the frame after resume is
// measured from the resume; cleanup ends the steps.
TEST_F(DirectorFixedStepTest, ANodeStepsWhileItRunsAndTheDirectorDoes) {
    std::string log;
    StepProbe* probe = new StepProbe('A', &log);
    probe->scheduleFixedUpdate();
    EXPECT_FLOAT_EQ(director->getFixedStep(), 1.0f / 60.0f);
    WKScene* scene = WKScene::create();
    scene->addChild(probe);
    probe->release();
    director->runWithScene(scene);
    frame();  // the scene enters after this frame's updates
    frame(1.0 / 30);
    EXPECT_EQ(probe->steps, 3);
    frame(1.5 / 60);
    EXPECT_EQ(probe->steps, 4);
    EXPECT_NEAR(director->getFixedStepAlpha(), 0.5f, 1e-3f);

    director->pause();
    frame(1.0);
    EXPECT_EQ(probe->steps, 4);
    director->resume();
    frame(0.5 / 60);
    EXPECT_EQ(probe->steps, 5);

    probe->cleanup();
    frame(1.0 / 30);
    EXPECT_EQ(probe->steps, 5);
}

// Input placed between the two steps of a frame at 30 a second comes after
// the first step; a world it starts that frame owes only the second, as
// at 60 a second, where each frame has one step and input comes before it.
TEST(FixedStepTest, InputBetweenTheStepsOfAFrameStartsAWorldThatOwesOnlyTheStepsAfterIt) {
    SchedulerHolder holder;
    std::string log;
    StepProbe* early = new StepProbe('A', &log);
    StepProbe* late = new StepProbe('B', &log);
    holder.s->scheduleFixedUpdateForTarget(early, 0, false);
    EXPECT_NEAR(holder.s->secondsToNextStep(), 1.0 / 60.0, 1e-6);
    std::vector<unsigned int> calls;
    holder.s->setBetweenSteps([&](unsigned int ran) {
        calls.push_back(ran);
        log += '|';
        return ran == 1;
    });
    holder.s->update(1.0f / 30.0f);
    EXPECT_EQ(log, "A|A|");
    EXPECT_EQ(calls, (std::vector<unsigned int>{1, 2}));
    holder.s->scheduleFixedUpdateForTarget(late, 0, false);
    holder.s->setBetweenSteps(nullptr);
    holder.s->frameEnded();
    holder.s->update(1.0f / 30.0f);
    EXPECT_EQ(early->steps, 4);
    EXPECT_EQ(late->steps, 3);
    EXPECT_NEAR(holder.s->secondsToNextStep(), 1.0 / 60.0, 1e-4);
    for (StepProbe* probe : {early, late}) {
        holder.s->unscheduleAllForTarget(probe);
        probe->release();
    }
}

// Steps owed to a fixed update made late in a frame are not paid to a
// target made paused, nor to one paused before the next frame: it misses
// them as it misses the rest.
TEST(FixedStepTest, APausedTargetIsPaidNoOwedSteps) {
    SchedulerHolder holder;
    std::string log;
    StepProbe* early = new StepProbe('A', &log);
    StepProbe* madePaused = new StepProbe('B', &log);
    StepProbe* pausedLater = new StepProbe('C', &log);
    holder.s->scheduleFixedUpdateForTarget(early, 0, false);
    holder.s->update(1.0f / 30.0f);
    holder.s->scheduleFixedUpdateForTarget(madePaused, 0, true);
    holder.s->scheduleFixedUpdateForTarget(pausedLater, 0, false);
    holder.s->pauseTarget(pausedLater);
    holder.s->frameEnded();
    holder.s->resumeTarget(madePaused);
    holder.s->resumeTarget(pausedLater);
    holder.s->update(1.0f / 30.0f);
    EXPECT_EQ(early->steps, 4);
    EXPECT_EQ(madePaused->steps, 2);
    EXPECT_EQ(pausedLater->steps, 2);
    for (StepProbe* probe : {early, madePaused, pausedLater}) {
        holder.s->unscheduleAllForTarget(probe);
        probe->release();
    }
}

namespace {

// Removes its own fixed update at its first step, or another's from its
// per-frame update.
class Remover : public WKObject {
public:
    Remover(WKScheduler* scheduler, WKObject* other) : m_scheduler(scheduler), m_other(other) {}
    void fixedUpdate(float) override {
        ++steps;
        m_scheduler->unscheduleFixedUpdateForTarget(this);
    }
    void update(float) override { m_scheduler->unscheduleFixedUpdateForTarget(m_other); }
    int steps = 0;

private:
    WKScheduler* m_scheduler;
    WKObject* m_other;
};

}  // namespace

// A fixed update removed from a callback (its own step, another target's
// update) runs no more and is swept by the frame's end: the scheduler lets
// go of its target.
TEST(FixedStepTest, AFixedUpdateRemovedFromACallbackIsSweptAndItsTargetLetGo) {
    SchedulerHolder holder;
    std::string log;
    StepProbe* other = new StepProbe('A', &log);
    Remover* self = new Remover(holder.s, other);
    holder.s->scheduleFixedUpdateForTarget(self, 0, false);
    holder.s->scheduleFixedUpdateForTarget(other, 1, false);
    holder.s->scheduleUpdateForTarget(self, 0, false);
    EXPECT_EQ(self->retainCount(), 3u);
    EXPECT_EQ(other->retainCount(), 2u);
    holder.s->update(1.0f / 30.0f);
    EXPECT_EQ(self->steps, 1);
    EXPECT_EQ(other->steps, 2);
    EXPECT_EQ(self->retainCount(), 2u);
    EXPECT_EQ(other->retainCount(), 1u);
    holder.s->update(1.0f / 30.0f);
    EXPECT_EQ(self->steps, 1);
    EXPECT_EQ(other->steps, 2);
    holder.s->unscheduleAllForTarget(self);
    EXPECT_EQ(self->retainCount(), 1u);
    self->release();
    other->release();
}

// A shorter step set while time waits to be stepped keeps the alpha below
// one; the next frame steps what is due.
TEST(FixedStepTest, TheAlphaStaysBelowOneAfterTheStepIsShortened) {
    SchedulerHolder holder;
    std::string log;
    StepProbe* probe = new StepProbe('A', &log);
    holder.s->scheduleFixedUpdateForTarget(probe, 0, false);
    holder.s->update(0.9f / 60.0f);
    EXPECT_NEAR(holder.s->getFixedStepAlpha(), 0.9f, 1e-4f);
    holder.s->setFixedStep(0.25f / 60.0f);
    EXPECT_GE(holder.s->getFixedStepAlpha(), 0.0f);
    EXPECT_LT(holder.s->getFixedStepAlpha(), 1.0f);
    EXPECT_GT(holder.s->getFixedStepAlpha(), 0.99f);
    EXPECT_EQ(holder.s->secondsToNextStep(), 0.0);
    holder.s->update(0.0f);
    EXPECT_EQ(probe->steps, 3);
    EXPECT_NEAR(holder.s->getFixedStepAlpha(), 0.6f, 1e-3f);
    holder.s->unscheduleAllForTarget(probe);
    probe->release();
}

// The director ends the scheduler's frame after drawing: a fixed update
// made between two frames owes nothing, so one frame of a step runs one
// step for it.
TEST_F(DirectorFixedStepTest, TheDirectorEndsTheSchedulersFrame) {
    std::string log;
    WKScene* scene = WKScene::create();
    director->runWithScene(scene);
    frame();
    frame(1.0 / 30);
    StepProbe* probe = new StepProbe('A', &log);
    scene->addChild(probe);
    probe->release();
    probe->scheduleFixedUpdate();
    frame(1.0 / 60);
    EXPECT_EQ(probe->steps, 1);
}

// runWithScene while a scene runs is named in one line, and the new scene
// replaces the running one, which ends.
TEST_F(DirectorFixedStepTest, RunWithSceneWhileASceneRunsIsNamedAndReplacesIt) {
    WKScene* scene = WKScene::create();
    scene->retain();
    director->runWithScene(scene);
    frame();
    LogCapture capture;
    WKScene* second = WKScene::create();
    director->runWithScene(second);
    frame();
    EXPECT_EQ(capture.count("runWithScene: a scene runs already"), 1u);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_TRUE(second->isRunning());
    scene->release();
}

namespace {

// At its first frame's update, makes a probe (its fixed update scheduled
// while it is not running, so paused) and adds it to its own running
// parent, as a game makes an enemy.
class Spawner : public WKNode {
public:
    explicit Spawner(std::string* log) : m_log(log) {}
    void update(float) override {
        if (!spawned) {
            spawned = new StepProbe('S', m_log);
            spawned->scheduleFixedUpdate();
            addChild(spawned);
            spawned->release();
        }
    }
    StepProbe* spawned = nullptr;

private:
    std::string* m_log;
};

}  // namespace

// The world starts with the clock, and a node that enters late in a frame
// has all of that frame's steps, at 30 frames a second as at 144: one made
// before its scene entered and one spawned by an update (both scheduled
// paused, then resumed as they enter) have run the world's steps since
// their frame began, one second of frames later.
TEST_F(DirectorFixedStepTest, ANodeThatEntersLateInAFrameHasAllOfItsSteps) {
    for (const int fps : {30, 144}) {
        SCOPED_TRACE(fps);
        std::string log;
        StepProbe* early = new StepProbe('A', &log);
        early->scheduleFixedUpdate();
        Spawner* spawner = new Spawner(&log);
        spawner->scheduleUpdate();
        WKScene* scene = WKScene::create();
        scene->addChild(early);
        scene->addChild(spawner);
        early->release();
        spawner->release();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        const unsigned long long start = director->getScheduler()->getFixedStepCount();
        frame(1.0 / fps);  // the scene enters, after the frame's steps
        frame(1.0 / fps);  // the spawner's first update makes its probe
        const unsigned long long spawnedAt = director->getScheduler()->getFixedStepCount();
        const unsigned long long beforeSpawnFrame = spawnedAt - (fps == 30 ? 2 : 0);
        for (int i = 2; i < fps; ++i) {
            frame(1.0 / fps);
        }
        const unsigned long long now = director->getScheduler()->getFixedStepCount();
        EXPECT_EQ(now - start, 60u);
        EXPECT_EQ(static_cast<unsigned long long>(early->steps), now - start);
        ASSERT_NE(spawner->spawned, nullptr);
        EXPECT_EQ(static_cast<unsigned long long>(spawner->spawned->steps), now - beforeSpawnFrame);
    }
}
