/*
 * Checks the reference-counted WKArray, the plain wkArray record behind it and wkCArray, which
 * holds bare pointers. The main subject is ownership: adding retains, removing releases, and a
 * deep copy owns new objects. Retain counts show this directly, and Tracked objects show when
 * destruction happens by writing to a log. Arrays from the create functions live until the
 * autorelease pool is popped, so a test whose arrays still hold Tracked objects has to pop before
 * its log goes out of scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKPoolManager.h"
#include "engine/support/wkCArray.h"

using namespace wick;

namespace {

// Destruction appends the tag to the log, and a copy gets the tag plus 100, so originals and
// copies can be told apart. Copies share the log pointer, so the log must outlive them too.
class Tracked : public WKObject {
public:
    explicit Tracked(std::vector<int>* log, int tag) : m_log(log), m_tag(tag) {}
    ~Tracked() override { m_log->push_back(m_tag); }
    WKObject* copyWithZone(WKZone*) override { return new Tracked(m_log, m_tag + 100); }
    int tag() const { return m_tag; }

private:
    std::vector<int>* m_log;
    int m_tag;
};

class ArrayTest : public ::testing::Test {
protected:
    void TearDown() override { WKPoolManager::sharedPoolManager()->pop(); }
};

}  // namespace

TEST_F(ArrayTest, CapacityGrowthAndInsertion) {
    // A requested capacity of 0 is raised to 1, because growth by doubling could not get away from
    // 0.
    EXPECT_EQ(WKArray::createWithCapacity(0)->capacity(), 1u);
    wkArray* raw = wkArrayNew(0);
    EXPECT_EQ(raw->max, 1u);
    wkArrayFree(raw);
    // Freeing also clears the caller's pointer.
    EXPECT_EQ(raw, nullptr);

    WKArray* arr = WKArray::createWithCapacity(4);
    WKObject* objs[5];
    for (auto& o : objs) {
        o = new WKObject();
    }
    for (int i = 0; i < 4; ++i) {
        arr->addObject(objs[i]);
    }
    EXPECT_EQ(arr->capacity(), 4u);
    // Four objects fit exactly, so it is the fifth that doubles the capacity to 8. Inserting at 0
    // shifts the others up by one.
    arr->insertObject(objs[4], 0);
    EXPECT_EQ(arr->capacity(), 8u);
    EXPECT_EQ(arr->objectAtIndex(0), objs[4]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(arr->objectAtIndex(i + 1), objs[i]);
    }
    for (auto& o : objs) {
        // One reference comes from new and one from the array; the release leaves the array as
        // sole owner.
        EXPECT_EQ(o->retainCount(), 2u);
        o->release();
    }
}

TEST_F(ArrayTest, LookupsAndRemoval) {
    WKArray* arr = WKArray::create();
    WKObject* a = new WKObject();
    WKObject* absent = new WKObject();
    EXPECT_EQ(arr->lastObject(), nullptr);
    // The largest unsigned value means not found, so it must be checked before use as an index.
    EXPECT_EQ(arr->indexOfObject(absent), 0xFFFFFFFFu);
    arr->addObject(a);
    arr->addObject(a);
    // Duplicates are allowed and each entry holds its own reference: 1 + 2 = 3.
    EXPECT_EQ(a->retainCount(), 3u);
    arr->removeObject(absent);
    EXPECT_EQ(absent->retainCount(), 1u);
    EXPECT_EQ(arr->count(), 2u);
    // One entry goes per call, even when the object is in the array twice.
    arr->removeObject(a);
    EXPECT_EQ(arr->count(), 1u);
    EXPECT_EQ(a->retainCount(), 2u);
    a->retain();
    // Passing false drops the entry without releasing it. The array's reference passes to the
    // test, which is why three releases follow: for new, for retain and for this one.
    arr->removeObject(a, false);
    EXPECT_EQ(a->retainCount(), 3u);
    a->release();
    a->release();
    a->release();
    absent->release();
}

TEST_F(ArrayTest, ReplaceKeepsCountAndBalancesReferences) {
    WKObject* a = new WKObject();
    WKObject* b = new WKObject();
    WKArray* arr = WKArray::create(a, nullptr);
    arr->replaceObjectAtIndex(0, b);
    EXPECT_EQ(arr->count(), 1u);
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 2u);
    // Replacing an object by itself must not drop it in between; if the array held the last
    // reference, releasing before retaining would destroy it.
    arr->replaceObjectAtIndex(0, b);
    EXPECT_EQ(b->retainCount(), 2u);
    a->release();
    b->release();
}

TEST_F(ArrayTest, RemoveAllReleasesLastToFirstAndKeepsCapacity) {
    std::vector<int> log;
    WKArray* arr = WKArray::createWithCapacity(8);
    for (int i = 0; i < 3; ++i) {
        Tracked* t = new Tracked(&log, i);
        arr->addObject(t);
        t->release();
    }
    // With the array as sole owner, each release destroys an object, so the log records the order
    // of removal.
    arr->removeAllObjects();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(arr->capacity(), 8u);
}

TEST_F(ArrayTest, VariadicCreateAndDeepCopy) {
    std::vector<int> log;
    Tracked* a = new Tracked(&log, 1);
    Tracked* b = new Tracked(&log, 2);
    Tracked* c = new Tracked(&log, 3);
    WKArray* arr = WKArray::create(a, b, c, nullptr);
    ASSERT_EQ(arr->count(), 3u);
    EXPECT_EQ(arr->objectAtIndex(0), a);
    EXPECT_EQ(arr->objectAtIndex(2), c);
    EXPECT_EQ(a->retainCount(), 2u);
    // The list ends at the first null, and a list that starts with it gives null instead of an
    // empty array.
    EXPECT_EQ(WKArray::create(static_cast<WKObject*>(nullptr)), nullptr);

    WKArray* copy = WKArray::createWithArray(arr);
    ASSERT_EQ(copy->count(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_NE(copy->objectAtIndex(i), arr->objectAtIndex(i));
        // The new array is the sole owner of each copy; the reference from copying is not left
        // over.
        EXPECT_EQ(copy->objectAtIndex(i)->retainCount(), 1u);
        EXPECT_EQ(static_cast<Tracked*>(copy->objectAtIndex(i))->tag(), static_cast<int>(101 + i));
    }
    a->release();
    b->release();
    c->release();
    WKPoolManager::sharedPoolManager()->pop();  // the arrays go before the log does
    // Three originals and three copies are gone.
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(ArrayTest, DeepCopyLeavesOutWhatCannotBeCopied) {
    std::vector<int> log;
    Tracked* a = new Tracked(&log, 1);
    WKObject* plain = new WKObject();
    WKArray* arr = WKArray::create(a, plain, nullptr);
    WKArray* copy = WKArray::createWithArray(arr);
    // The plain object is skipped, so the copy is shorter than its source and indexes need not
    // match.
    ASSERT_EQ(copy->count(), 1u);
    EXPECT_EQ(static_cast<Tracked*>(copy->objectAtIndex(0))->tag(), 101);
    // The references are those of new and the source array; the copy does not share the original
    // instead.
    EXPECT_EQ(plain->retainCount(), 2u);
    a->release();
    plain->release();
    WKPoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(ArrayTest, PointerArrayGrowth) {
    wkCArray* c = wkCArrayNew(2);
    int x = 0, y = 0, z = 0;
    wkCArrayAppendValue(c, &x);
    EXPECT_EQ(c->max, 2u);
    // This array doubles as soon as an append fills it, so two values in two slots already give 4.
    // WKArray waits until the next object needs room.
    wkCArrayAppendValue(c, &y);
    EXPECT_EQ(c->max, 4u);
    wkCArrayInsertValueAtIndex(c, &z, 0);
    EXPECT_EQ(c->arr[0], &z);
    EXPECT_EQ(c->arr[1], &x);
    EXPECT_TRUE(wkCArrayContainsValue(c, &y));
    wkCArrayRemoveValue(c, &x);
    EXPECT_EQ(c->num, 2u);
    EXPECT_EQ(c->arr[1], &y);
    wkCArrayFree(c);
}

#ifndef NDEBUG
// The index checks are assertions and vanish when NDEBUG is defined, hence the guard around this
// test.
TEST_F(ArrayTest, OutOfRangeIndexIsCaughtInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WKArray* arr = WKArray::create();
    EXPECT_DEATH(arr->objectAtIndex(3), "");
    EXPECT_DEATH(arr->removeObjectAtIndex(0), "");
    // The plain records behind the arrays are guarded the same way.
    EXPECT_DEATH(wkArrayRemoveObjectAtIndex(arr->data, 0), "");
    // Index 1 lies beyond the end of an empty array.
    EXPECT_DEATH(wkArrayInsertObjectAtIndex(arr->data, arr, 1), "");
    wkCArray* c = wkCArrayNew(2);
    EXPECT_DEATH(wkCArrayRemoveValueAtIndex(c, 0), "");
    EXPECT_DEATH(wkCArrayInsertValueAtIndex(c, c, 1), "");
    // The death statements ran in child processes, so the array is still intact here and has to be
    // freed.
    wkCArrayFree(c);
}
#endif
