/*
 * Checks WKString parsing, formatting and loading, the boxed number types and WKSet, with weight
 * on limits, failing input and reference counts. Objects from create functions wait in the shared
 * pool until the fixture pops it; those from new or copy() are released by the test. The file
 * tests write real files into a temporary directory and read them back. The last test has no
 * fixture, so it does its own cleanup of the pool and the shared file utilities.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/WKAutoreleasePool.h"
#include "engine/base/WKBool.h"
#include "engine/base/WKDouble.h"
#include "engine/base/WKFloat.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKPoolManager.h"
#include "engine/base/WKSet.h"
#include "engine/base/WKString.h"
#include "engine/base/WKDictionary.h"
#include "engine/files/WKFileUtils.h"
#include "tests/support/TempDir.h"

using namespace wick;

namespace {

class ContainersStringTest : public ::testing::Test {
protected:
    void TearDown() override { WKPoolManager::sharedPoolManager()->pop(); }
};

// Adds nothing but a separate suite name for the set tests; the pool cleanup is inherited.
class ContainersSetTest : public ContainersStringTest {};

// Number of autoreleased objects waiting in the current pool. Taken before and after a call, it
// shows whether the call left an object behind.
unsigned int pending() {
    return WKPoolManager::sharedPoolManager()->getCurReleasePool()->pendingCount();
}

}  // namespace

TEST_F(ContainersStringTest, NumericConversions) {
    struct Case {
        const char* text;
        int i;
        unsigned int u;
        float f;
        double d;
        // False comes from exactly "", "0" and "false". The test is on the text, not the number:
        // "00" and "FALSE" are true although both convert to 0.
        bool b;
    };
    // Parsing skips leading spaces and stops at the first character that does not fit, so "12abc"
    // gives 12. "1e3" is 1 as an integer but 1000 as a float. For the unsigned column -42 wraps to
    // 2^32 - 42 = 4294967254.
    const Case cases[] = {
        {"", 0, 0u, 0.0f, 0.0, false},
        {"0", 0, 0u, 0.0f, 0.0, false},
        {"false", 0, 0u, 0.0f, 0.0, false},
        {"FALSE", 0, 0u, 0.0f, 0.0, true},
        {"no", 0, 0u, 0.0f, 0.0, true},
        {"00", 0, 0u, 0.0f, 0.0, true},
        {"1", 1, 1u, 1.0f, 1.0, true},
        {"true", 0, 0u, 0.0f, 0.0, true},
        {"12abc", 12, 12u, 12.0f, 12.0, true},
        {"abc", 0, 0u, 0.0f, 0.0, true},
        {"1e3", 1, 1u, 1000.0f, 1000.0, true},
        {"  -42", -42, 4294967254u, -42.0f, -42.0, true},
        {"3.75", 3, 3u, 3.75f, 3.75, true},
        {"0.1", 0, 0u, 0.1f, 0.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Lives on the stack, so it never enters the pool and ends with its loop turn.
        WKString s(c.text);
        EXPECT_EQ(s.intValue(), c.i);
        EXPECT_EQ(s.uintValue(), c.u);
        EXPECT_EQ(s.floatValue(), c.f);
        EXPECT_EQ(s.doubleValue(), c.d);
        EXPECT_EQ(s.boolValue(), c.b);
    }
    // Above the largest 32-bit signed int, 2147483647, so it stays out of the table, where
    // intValue would be checked as well.
    EXPECT_EQ(WKString("4000000000").uintValue(), 4000000000u);
    EXPECT_EQ(WKString("4000000000").doubleValue(), 4e9);
}

TEST_F(ContainersStringTest, Formatting) {
    WKString* s = WKString::createWithFormat("%d-%s", 7, "x");
    EXPECT_STREQ(s->getCString(), "7-x");
    EXPECT_EQ(s->length(), 3u);
    EXPECT_EQ(s->autoreleaseCount(), 1u);

    // The work buffer is 100 KB: longer results are cut, shorter ones are not.
    for (size_t len : {size_t(102398), size_t(102399), size_t(102400), size_t(300000)}) {
        std::string big(len, 'z');
        WKString* cut = WKString::createWithFormat("%s", big.c_str());
        // 100 KB is 102400 bytes and one is needed for the terminator, which leaves 102399
        // characters. Lengths 102398 and 102399 come through whole; 102400 and 300000 are both cut
        // to 102399.
        EXPECT_EQ(cut->length(), len < 102399 ? len : 102399u) << len;
    }

    WKString t("old text");
    // Formatting into a string that already has text replaces it. An empty result still counts as
    // success.
    EXPECT_TRUE(t.initWithFormat("%s", ""));
    EXPECT_STREQ(t.getCString(), "");
    // Width 5 with leading zeros turns 2.2 into "002.2". 2.25 is exactly halfway and rounds to the
    // even digit, giving 2.2.
    EXPECT_TRUE(t.initWithFormat("%05.1f|%x", 2.25, 255u));
    EXPECT_STREQ(t.getCString(), "002.2|ff");
}

TEST_F(ContainersStringTest, CreateWithData) {
    // The zero byte ends the text: four bytes are passed in, but the string has length 2.
    const unsigned char bytes[] = {'a', 'b', 0, 'c'};
    WKString* s = WKString::createWithData(bytes, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->getCString(), "ab");
    EXPECT_EQ(s->length(), 2u);

    // Zero length with valid data is not a failure: it gives an empty string object, while null
    // data gives null.
    WKString* empty = WKString::createWithData(bytes, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0u);

    // Exactly the given bytes are read: no terminator is needed in the data.
    const unsigned char unterminated[] = {'x', 'y', 'z'};
    EXPECT_STREQ(WKString::createWithData(unterminated, 2)->getCString(), "xy");

    EXPECT_EQ(WKString::createWithData(nullptr, 4), nullptr);
    // -1 becomes the largest unsigned long, where adding one for a terminator would wrap to 0.
    // Such a length must give null.
    EXPECT_EQ(WKString::createWithData(bytes, static_cast<unsigned long>(-1)), nullptr);
}

TEST_F(ContainersStringTest, CreateWithContentsOfFile) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    // Mixed line endings and a tab have to survive loading unchanged; the files are opened in
    // binary mode so that nothing is translated on writing.
    const std::string text = "line one\nline two\r\n\tend";
    const std::string path = dir.file("text.txt");
    FILE* fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    std::fwrite(text.data(), 1, text.size(), fp);
    std::fclose(fp);
    fp = std::fopen(dir.file("empty.txt").c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);

    WKString* s = WKString::createWithContentsOfFile(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_sString, text);

    // Taken after the successful load, so that its string does not count as a leftover of the
    // failing ones.
    const unsigned int before = pending();
    // A missing file, an empty file and a directory all give null, so callers cannot tell an empty
    // file from a failed read.
    for (const std::string& bad : {dir.file("missing.txt"), dir.file("empty.txt"), dir.path()}) {
        EXPECT_EQ(WKString::createWithContentsOfFile(bad.c_str()), nullptr) << bad;
    }
    EXPECT_EQ(WKString::createWithContentsOfFile(nullptr), nullptr);
    EXPECT_EQ(pending(), before);
}

TEST_F(ContainersStringTest, EqualityAndCopy) {
    WKString a("same");
    WKString b(std::string("same"));
    WKString c("other");
    WKInteger i(1);
    EXPECT_TRUE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(&c));
    // An object of another type is unequal, and so is null; neither may be read as a string.
    EXPECT_FALSE(a.isEqual(&i));
    EXPECT_FALSE(a.isEqual(nullptr));
    EXPECT_EQ(a.compare("same"), 0);
    // The sign follows character order: 'e' comes before 'f', so "same" sorts before "samf".
    EXPECT_LT(a.compare("samf"), 0);

    // The caller owns the copy: one reference, not autoreleased, so it needs the release below.
    WKObject* copy = a.copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &a);
    EXPECT_TRUE(copy->isEqual(&a));
    EXPECT_EQ(copy->retainCount(), 1u);
    EXPECT_EQ(copy->autoreleaseCount(), 0u);
    copy->release();

    // The cast selects the C string constructor, which turns null into empty text.
    EXPECT_EQ(WKString(static_cast<const char*>(nullptr)).length(), 0u);
}

TEST_F(ContainersStringTest, BoxedValues) {
    EXPECT_EQ(WKInteger::create(-7)->getValue(), -7);
    EXPECT_TRUE(WKBool::create(true)->getValue());
    EXPECT_FALSE(WKBool::create(false)->getValue());
    EXPECT_EQ(WKFloat::create(0.5f)->getValue(), 0.5f);
    // 0.1 has no exact binary form, so this equality would fail if the value passed through a
    // float on the way.
    EXPECT_EQ(WKDouble::create(0.1)->getValue(), 0.1);

    // Boxes copy to an independent box of the same value, so dictionaries of
    // them can be deep-copied.
    WKObject* boxes[] = {WKInteger::create(3), WKBool::create(true), WKFloat::create(2.5f),
                         WKDouble::create(1e300)};
    for (WKObject* box : boxes) {
        WKObject* copy = box->copy();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, box);
        EXPECT_EQ(copy->retainCount(), 1u);
        copy->release();
    }
    WKObject* ic = boxes[0]->copy();
    EXPECT_EQ(static_cast<WKInteger*>(ic)->getValue(), 3);
    ic->release();
    WKObject* dc = boxes[3]->copy();
    // 1e300 lies far beyond the range of float, so the copy must keep full double precision.
    EXPECT_EQ(static_cast<WKDouble*>(dc)->getValue(), 1e300);
    dc->release();
}

TEST_F(ContainersSetTest, AddRemoveAndAddressOrder) {
    WKObject* objs[4];
    for (auto& o : objs) {
        o = new WKObject();
    }
    WKSet* set = WKSet::create();
    EXPECT_EQ(set->anyObject(), nullptr);
    EXPECT_EQ(set->count(), 0);
    set->addObject(objs[0]);
    set->addObject(objs[1]);
    EXPECT_EQ(set->count(), 2);
    // anyObject gives the element with the lowest address, which is the first one in a walk.
    EXPECT_EQ(set->anyObject(), objs[0] < objs[1] ? objs[0] : objs[1]);
    EXPECT_EQ(objs[0]->retainCount(), 2u);

    set->addObject(objs[2]);
    set->addObject(objs[3]);
    // The set iterates in ascending pointer order, whatever order the objects were added in.
    std::vector<WKObject*> walked(set->begin(), set->end());
    ASSERT_EQ(walked.size(), 4u);
    for (size_t i = 1; i < walked.size(); ++i) {
        EXPECT_LT(walked[i - 1], walked[i]);
    }

    set->removeObject(objs[1]);
    EXPECT_FALSE(set->containsObject(objs[1]));
    EXPECT_TRUE(set->containsObject(objs[0]));
    EXPECT_EQ(objs[1]->retainCount(), 1u);
    EXPECT_EQ(set->count(), 3);

    // Misuse is harmless: no second reference, no release of a stranger, no NULL element.
    set->addObject(objs[0]);
    EXPECT_EQ(objs[0]->retainCount(), 2u);
    // objs[1] has already left the set and holds just the test's reference. A release here would
    // destroy it before the final loop uses it.
    set->removeObject(objs[1]);
    EXPECT_EQ(objs[1]->retainCount(), 1u);
    set->addObject(nullptr);
    set->removeObject(nullptr);
    EXPECT_EQ(set->count(), 3);
    EXPECT_FALSE(set->containsObject(nullptr));

    // Popped before the fixture does it, so that the autoreleased set dies here and its references
    // are gone when the counts are checked.
    WKPoolManager::sharedPoolManager()->pop();
    for (auto& o : objs) {
        EXPECT_EQ(o->retainCount(), 1u);
        o->release();
    }
}

TEST_F(ContainersSetTest, CopiesRetainEachElementOnce) {
    WKObject* a = new WKObject();
    WKObject* b = new WKObject();
    // Made with new so that the test decides when the set is destroyed.
    WKSet* set = new WKSet();
    set->addObject(a);
    set->addObject(b);

    WKSet* copy = set->copy();
    WKSet* mcopy = set->mutableCopy();
    EXPECT_EQ(copy->count(), 2);
    EXPECT_TRUE(copy->containsObject(a));
    EXPECT_TRUE(mcopy->containsObject(b));
    // Both copies hold the same objects, not clones of them: one reference from the test and one
    // from each of the three sets makes 4.
    EXPECT_EQ(a->retainCount(), 4u);
    EXPECT_EQ(copy->autoreleaseCount(), 0u);

    // The copy is independent of its source.
    mcopy->removeObject(a);
    EXPECT_TRUE(set->containsObject(a));
    EXPECT_EQ(a->retainCount(), 3u);

    copy->release();
    mcopy->release();
    // mcopy gave up a earlier, so releasing the copies takes a from 3 to 2 but b from 4 to 2. What
    // remains is the test's reference and the one held by set.
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(b->retainCount(), 2u);
    set->release();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
    a->release();
    b->release();
}

// Reading through the file utilities: a name relative to the resource root
// resolves, and a directory (which fopen would happily open) gives null.
TEST(ContainersStringFile, ContentsOfFileResolveThroughFileUtils) {
    TempDir dir;
    FILE* f = std::fopen(dir.file("note.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("hello", f);
    std::fclose(f);
    // Makes the bare name below resolvable, since note.txt exists just in the temporary directory.
    wick::WKFileUtils::sharedFileUtils()->addSearchPath(dir.path().c_str());
    wick::WKString* s = wick::WKString::createWithContentsOfFile("note.txt");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->getCString(), "hello");
    EXPECT_EQ(wick::WKString::createWithContentsOfFile(dir.path().c_str()), nullptr);
    // A missing property list gives null too, not an empty dictionary.
    wick::WKDictionary* missing = wick::WKDictionary::createWithContentsOfFile("absent.plist");
    EXPECT_EQ(missing, nullptr);
    // The search path was added to a shared object, so that object is purged here instead of being
    // left for later tests.
    wick::WKFileUtils::purgeFileUtils();
    // No fixture runs for this test, so the autoreleased string has to be freed by hand.
    wick::WKPoolManager::sharedPoolManager()->pop();
}
