#include <gtest/gtest.h>

#include "engine/base/WKArray.h"
#include "engine/base/WKAutoreleasePool.h"
#include "engine/base/WKPoolManager.h"
#include "tests/support/LogCapture.h"

using namespace wick;

namespace {

// Records its destruction so tests can see when the last reference went.
class Probe : public WKObject {
public:
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    ~Probe() override { ++*m_deaths; }
    WKObject* copyWithZone(WKZone*) override { return new Probe(m_deaths); }

private:
    int* m_deaths;
};

// Releases another object from its destructor, as a node releasing a child.
class Holder : public WKObject {
public:
    explicit Holder(WKObject* held) : m_held(held) { m_held->retain(); }
    ~Holder() override { m_held->release(); }

private:
    WKObject* m_held;
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        WKPoolManager::purgePoolManager();
        WKPoolManager::sharedPoolManager()->push();
    }
    void TearDown() override { WKPoolManager::purgePoolManager(); }
};

}  // namespace

TEST_F(PoolTest, NewObjectCountsAndAutorelease) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    EXPECT_EQ(p->retainCount(), 1u);
    EXPECT_EQ(p->autoreleaseCount(), 0u);
    p->autorelease();
    EXPECT_EQ(p->retainCount(), 1u);
    EXPECT_EQ(p->autoreleaseCount(), 1u);
    EXPECT_EQ(WKPoolManager::sharedPoolManager()->getCurReleasePool()->pendingCount(), 1u);
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(deaths, 1);
}

TEST_F(PoolTest, AutoreleasedTwiceLosesTwoReferences) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    p->retain();
    p->retain();
    p->autorelease();
    p->autorelease();
    EXPECT_EQ(WKPoolManager::sharedPoolManager()->getCurReleasePool()->pendingCount(), 2u);
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->retainCount(), 1u);
    EXPECT_EQ(p->autoreleaseCount(), 0u);
    p->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(PoolTest, RetainedObjectSurvivesDrain) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    p->autorelease();
    p->retain();
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->retainCount(), 1u);
    EXPECT_EQ(p->autoreleaseCount(), 0u);
    p->release();
}

TEST_F(PoolTest, ObjectDestroyedMidDrainDoesNotSearchPool) {
    // The child is autoreleased first and the holder second: draining releases
    // the holder first, whose destructor drops the child's last non-pool
    // reference, then the child. Neither destructor may touch the pool.
    int deaths = 0;
    Probe* child = new Probe(&deaths);
    child->autorelease();
    Holder* holder = new Holder(child);
    holder->autorelease();
    child->autorelease();
    child->retain();
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(WKPoolManager::sharedPoolManager()->getCurReleasePool()->pendingCount(), 0u);
}

TEST_F(PoolTest, PopWithOnePoolKeepsItAndPopWithoutPoolIsHarmless) {
    WKPoolManager* mgr = WKPoolManager::sharedPoolManager();
    WKAutoreleasePool* bottom = mgr->getCurReleasePool();
    mgr->pop();
    EXPECT_EQ(mgr->poolCount(), 1u);
    EXPECT_EQ(mgr->getCurReleasePool(), bottom);
    mgr->push();
    EXPECT_EQ(mgr->poolCount(), 2u);
    mgr->pop();
    EXPECT_EQ(mgr->poolCount(), 1u);
    EXPECT_EQ(mgr->getCurReleasePool(), bottom);

    WKPoolManager::purgePoolManager();
    WKPoolManager::sharedPoolManager()->pop();  // no pool yet: nothing happens
    EXPECT_EQ(WKPoolManager::sharedPoolManager()->poolCount(), 0u);
}

TEST_F(PoolTest, DestroyingAnAutoreleasedObjectLeavesThePool) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    p->retain();
    p->autorelease();
    p->autorelease();
    p->retain();
    // Deleted outright while listed twice.
    delete p;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(WKPoolManager::sharedPoolManager()->getCurReleasePool()->pendingCount(), 0u);
}

// An owner that releases what the pool holds would have the object die
// while the pool lists it: that release stops the program instead, naming
// the class and the pool's hold.
TEST_F(PoolTest, ReleasingAPooledObjectToZeroStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    p->autorelease();
    EXPECT_DEATH(
        {
            LogCapture::toStandardError();
            p->release();
        },
        "Wick: \\(anonymous namespace\\)::Probe \\(object [0-9]+\\) released once too often: its reference count "
        "reached 0 while an autorelease pool still holds 1 of its references; stopping");
    // The release happened in the child process only.
    EXPECT_EQ(deaths, 0);
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(deaths, 1);
}

TEST_F(PoolTest, IdentityCopyAndIds) {
    WKObject* a = new WKObject();
    WKObject* b = new WKObject();
    EXPECT_EQ(b->m_uID, a->m_uID + 1);
    EXPECT_TRUE(a->isEqual(a));
    EXPECT_FALSE(a->isEqual(b));
    EXPECT_EQ(a->copy(), nullptr);
    a->release();
    b->release();
}
