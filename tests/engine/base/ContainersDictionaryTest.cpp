/*
 * Exercises WKDictionary through what callers can observe: key order, key type, lookups, deep
 * copies and retain counts. Two helpers turn a dictionary into a list of text keys, one through
 * the array of boxed keys and one by walking the elements, so order can be compared as plain
 * vectors. Objects from create() are autoreleased and live until the fixture pops the shared pool
 * after the test, while an object made with new carries a reference the test must release itself.
 * Expected counts follow from that: one for the test's own reference plus one for each entry
 * holding the object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKPoolManager.h"
#include "engine/base/WKString.h"

using namespace wick;

namespace {

class ContainersDictionaryTest : public ::testing::Test {
protected:
    void TearDown() override { WKPoolManager::sharedPoolManager()->pop(); }
};

// The cast to WKString is unchecked, so this suits dictionaries with text keys; one with integer
// keys boxes its keys as WKInteger. An empty dictionary has a null key array.
std::vector<std::string> strKeys(WKDictionary* dict) {
    std::vector<std::string> out;
    WKObject* key = nullptr;
    WKArray* keys = dict->allKeys();
    WK_ARRAY_FOREACH(keys, key) {
        out.push_back(static_cast<WKString*>(key)->getCString());
    }
    return out;
}

// Reads keys straight from the elements, without allKeys, so comparing it with strKeys shows that
// both routes agree on the order.
std::vector<std::string> walkOrder(WKDictionary* dict) {
    std::vector<std::string> out;
    WKDictElement* el = nullptr;
    WK_DICT_FOREACH(dict, el) {
        out.push_back(el->getStrKey());
    }
    return out;
}

using Keys = std::vector<std::string>;

}  // namespace

TEST_F(ContainersDictionaryTest, InsertionOrderAndReplacement) {
    WKDictionary* dict = WKDictionary::create();
    // A new dictionary has no key type yet; the first key stored settles it.
    EXPECT_EQ(dict->getKeyType(), kWKDictNone);
    WKString* b = new WKString("B");
    WKString* a = new WKString("A");
    WKString* c = new WKString("C");
    dict->setObject(b, "b");
    dict->setObject(a, "a");
    dict->setObject(c, "c");
    EXPECT_EQ(dict->getKeyType(), kWKDictStr);
    EXPECT_EQ(strKeys(dict), (Keys{"b", "a", "c"}));
    EXPECT_EQ(walkOrder(dict), (Keys{"b", "a", "c"}));
    // Two references: the test's from new and the dictionary's.
    EXPECT_EQ(b->retainCount(), 2u);

    // A new value for an existing key moves it to the end and frees the old one.
    WKString* b2 = new WKString("B2");
    dict->setObject(b2, "b");
    EXPECT_EQ(strKeys(dict), (Keys{"a", "c", "b"}));
    EXPECT_EQ(dict->objectForKey("b"), b2);
    // The dictionary gave up its reference to b, and the test's own one keeps b alive for this
    // check.
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(b2->retainCount(), 2u);
    EXPECT_EQ(dict->count(), 3u);

    // The same value again changes neither order nor count.
    dict->setObject(a, "a");
    EXPECT_EQ(strKeys(dict), (Keys{"a", "c", "b"}));
    // Storing the same object again must leave its count at 2, with no second retain and no lost
    // reference.
    EXPECT_EQ(a->retainCount(), 2u);

    dict->removeObjectForKey("c");
    EXPECT_EQ(c->retainCount(), 1u);
    EXPECT_EQ(dict->objectForKey("c"), nullptr);
    EXPECT_EQ(strKeys(dict), (Keys{"a", "b"}));
    dict->removeObjectForKey("absent");
    EXPECT_EQ(dict->count(), 2u);

    // These balance the four new calls. b and c are already out of the dictionary and die here; a
    // and b2 live on in it until the pool is popped.
    for (WKString* s : {a, b, b2, c}) {
        s->release();
    }
}

TEST_F(ContainersDictionaryTest, ReplacingWithAValueOwnedByTheOldOne) {
    // The old value is the only owner of the new one: the replacement must
    // not free the new value before the dictionary has taken it.
    WKDictionary* dict = WKDictionary::create();
    WKArray* holder = new WKArray();
    WKString* inner = new WKString("inner");
    holder->addObject(inner);
    // From here the array alone keeps inner alive.
    inner->release();
    dict->setObject(holder, "k");
    // The dictionary now owns holder alone, so dropping holder would also destroy inner.
    holder->release();

    // The order inside setObject matters: inner must be retained (1 to 2) before holder is
    // released (back to 1). The other way round its count would reach 0 and the dictionary would
    // store a dead object.
    dict->setObject(inner, "k");
    ASSERT_EQ(dict->objectForKey("k"), inner);
    EXPECT_STREQ(inner->getCString(), "inner");
    EXPECT_EQ(inner->retainCount(), 1u);

    // The intptr_t type selects the integer overload, so the same ownership chain is run through
    // the other setter.
    std::intptr_t ikey = 9;
    WKDictionary* idict = WKDictionary::create();
    holder = new WKArray();
    inner = new WKString("int");
    holder->addObject(inner);
    inner->release();
    idict->setObject(holder, ikey);
    holder->release();
    idict->setObject(inner, ikey);
    ASSERT_EQ(idict->objectForKey(ikey), inner);
    EXPECT_EQ(inner->retainCount(), 1u);
}

TEST_F(ContainersDictionaryTest, IntegerKeys) {
    // Needs a 64-bit intptr_t. The value is 4294967301, whose low 32 bits are 5.
    const std::intptr_t big = (static_cast<std::intptr_t>(1) << 32) + 5;
    // Each pair is a key and the int that allKeys should box for it, which is the low 32 bits.
    // INTPTR_MAX has all of those bits set and boxes as -1; INTPTR_MIN has none set and boxes as
    // 0, the same as key 0.
    const std::vector<std::pair<std::intptr_t, int>> cases = {
        {0, 0}, {-1, -1}, {42, 42}, {big, 5}, {INTPTR_MAX, -1}, {INTPTR_MIN, 0},
    };
    WKDictionary* dict = WKDictionary::create();
    for (size_t i = 0; i < cases.size(); ++i) {
        // The value is the case index, so a lookup reveals which entry was hit even where two keys
        // box to the same number.
        dict->setObject(WKInteger::create(static_cast<int>(i)), cases[i].first);
    }
    EXPECT_EQ(dict->getKeyType(), kWKDictInt);
    ASSERT_EQ(dict->count(), cases.size());
    WKArray* keys = dict->allKeys();
    ASSERT_EQ(keys->count(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        WKInteger* v = dynamic_cast<WKInteger*>(dict->objectForKey(cases[i].first));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->getValue(), static_cast<int>(i));
        // Keys come back in insertion order, which is why index i can be matched with case i.
        WKInteger* k = dynamic_cast<WKInteger*>(keys->objectAtIndex(static_cast<unsigned>(i)));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->getValue(), cases[i].second);
    }
    // 5 and 2^32 + 5 are different keys even though both box as 5.
    EXPECT_EQ(dict->objectForKey(static_cast<std::intptr_t>(5)), nullptr);
    dict->removeObjectForKey(big);
    EXPECT_EQ(dict->objectForKey(big), nullptr);
    EXPECT_EQ(dict->count(), cases.size() - 1);
}

TEST_F(ContainersDictionaryTest, RemoveAllKeepsKeyType) {
    WKDictionary* dict = WKDictionary::create();
    WKString* v = new WKString("v");
    dict->setObject(v, "x");
    dict->setObject(v, "y");
    // One object may sit under several keys, and each entry holds its own reference: 1 + 2 = 3.
    EXPECT_EQ(v->retainCount(), 3u);
    dict->removeAllObjects();
    EXPECT_EQ(dict->count(), 0u);
    // An emptied dictionary answers with null, not with an empty array, so callers must test the
    // result before using it.
    EXPECT_EQ(dict->allKeys(), nullptr);
    EXPECT_EQ(dict->m_pElements, nullptr);
    // Clearing drops the entries but not the key type, so the dictionary stays a text one when it
    // is filled again.
    EXPECT_EQ(dict->getKeyType(), kWKDictStr);
    EXPECT_EQ(v->retainCount(), 1u);
    dict->setObject(v, "z");
    EXPECT_EQ(dict->objectForKey("z"), v);
    v->release();
}

TEST_F(ContainersDictionaryTest, EmptyDictionaryLookupsAndRemovals) {
    WKDictionary* dict = WKDictionary::create();
    EXPECT_EQ(dict->count(), 0u);
    EXPECT_EQ(dict->allKeys(), nullptr);
    EXPECT_EQ(dict->objectForKey("a"), nullptr);
    // Lookups and removals of both key kinds are tried before any key is stored. None of them may
    // settle the key type, which is still none at the end.
    EXPECT_EQ(dict->objectForKey(static_cast<std::intptr_t>(1)), nullptr);
    dict->removeObjectForKey("a");
    dict->removeObjectForKey(static_cast<std::intptr_t>(1));
    // Null arguments are accepted and change nothing.
    dict->removeObjectForElement(nullptr);
    dict->removeObjectsForKeys(nullptr);
    EXPECT_EQ(dict->getKeyType(), kWKDictNone);
    EXPECT_EQ(dict->valueForKey("a")->length(), 0u);
}

TEST_F(ContainersDictionaryTest, ValueForKeyIsNeverNull) {
    WKDictionary* dict = WKDictionary::create();
    WKString* s = WKString::create("text");
    dict->setObject(s, "s");
    dict->setObject(WKInteger::create(3), "i");
    // A text value comes back as the stored object itself, not as a copy.
    EXPECT_EQ(dict->valueForKey("s"), s);
    // "i" holds an integer and "missing" holds nothing, yet both give an empty string. A caller
    // that must tell a wrong type from an absent key has to use objectForKey.
    for (const char* key : {"i", "missing"}) {
        WKString* got = dict->valueForKey(key);
        ASSERT_NE(got, nullptr) << key;
        EXPECT_STREQ(got->getCString(), "") << key;
    }
}

TEST_F(ContainersDictionaryTest, LongKeysKeepTheirTail) {
    std::string key300;
    for (int i = 0; i < 300; ++i) {
        key300 += static_cast<char>('a' + i % 26);
    }
    // Stored keys hold at most 255 characters and lose their front: 300 - 255 = 45, so the stored
    // part starts at index 45.
    const std::string tail = key300.substr(45);
    ASSERT_EQ(tail.size(), 255u);
    // Exactly at the limit, so this key is stored whole.
    const std::string key255(255, 'q');

    WKDictionary* dict = WKDictionary::create();
    WKString* v = WKString::create("v");
    WKString* w = WKString::create("w");
    dict->setObject(v, key300);
    dict->setObject(w, key255);
    // Lookup does not shorten its argument. The 300-character key that was used to store v finds
    // nothing, while its 255-character tail does.
    EXPECT_EQ(dict->objectForKey(key300), nullptr);
    EXPECT_EQ(dict->objectForKey(tail), v);
    EXPECT_EQ(dict->objectForKey(key255), w);
    EXPECT_EQ(strKeys(dict), (Keys{tail, key255}));
    // Setting the long key again replaces the entry stored under its tail
    // instead of adding a second entry with the same stored key.
    WKString* v2 = WKString::create("v2");
    dict->setObject(v2, key300);
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_EQ(dict->objectForKey(tail), v2);
    EXPECT_EQ(strKeys(dict), (Keys{key255, tail}));
    // Passing the tail directly reaches the same entry, so the count stays at 2.
    dict->setObject(v, tail);
    EXPECT_EQ(dict->count(), 2u);
    EXPECT_EQ(dict->objectForKey(tail), v);

    // Removal compares the full key just as lookup does, so the long form removes nothing and the
    // count stays at 2.
    dict->removeObjectForKey(key300);
    EXPECT_EQ(dict->count(), 2u);
    dict->removeObjectForKey(tail);
    EXPECT_EQ(dict->count(), 1u);
    EXPECT_EQ(dict->objectForKey(tail), nullptr);
}

TEST_F(ContainersDictionaryTest, EmptyKeyAndKeysOfTheOtherKind) {
    WKDictionary* sdict = WKDictionary::create();
    WKString* e = WKString::create("empty");
    WKString* n = WKString::create("seven");
    sdict->setObject(e, "");
    // An integer key in a text dictionary leaves the type alone. The entry can be found by 7, but
    // its text key reads as empty.
    sdict->setObject(n, static_cast<std::intptr_t>(7));
    EXPECT_EQ(sdict->getKeyType(), kWKDictStr);
    EXPECT_EQ(sdict->objectForKey(""), e);
    EXPECT_EQ(sdict->objectForKey(static_cast<std::intptr_t>(7)), n);
    // Two separate entries show the same text: the first really has the empty key, the second is
    // the one stored under 7.
    EXPECT_EQ(strKeys(sdict), (Keys{"", ""}));

    WKDictionary* idict = WKDictionary::create();
    idict->setObject(n, static_cast<std::intptr_t>(7));
    // The mirror case: a text key in an integer dictionary is found by its text, but its integer
    // key reads as 0.
    idict->setObject(e, "text");
    EXPECT_EQ(idict->getKeyType(), kWKDictInt);
    EXPECT_EQ(idict->objectForKey("text"), e);
    WKArray* keys = idict->allKeys();
    ASSERT_EQ(keys->count(), 2u);
    EXPECT_EQ(static_cast<WKInteger*>(keys->objectAtIndex(0))->getValue(), 7);
    EXPECT_EQ(static_cast<WKInteger*>(keys->objectAtIndex(1))->getValue(), 0);
}

TEST_F(ContainersDictionaryTest, RemoveObjectsForKeysSkipsWhatIsNotText) {
    WKDictionary* dict = WKDictionary::create();
    for (const char* k : {"a", "b", "c", "d"}) {
        dict->setObject(WKString::create(k), k);
    }
    WKArray* keys = WKArray::create();
    keys->addObject(WKString::create("c"));
    keys->addObject(WKInteger::create(1));
    keys->addObject(WKString::create("missing"));
    keys->addObject(WKString::create("a"));
    // The integer and the absent key sit before "a" in the list, so "a" being gone shows that
    // neither stops the loop.
    dict->removeObjectsForKeys(keys);
    EXPECT_EQ(strKeys(dict), (Keys{"b", "d"}));
}

TEST_F(ContainersDictionaryTest, ManyKeysKeepOrderThroughGrowthAndRemovalWhileWalking) {
    WKDictionary* dict = WKDictionary::create();
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        dict->setObject(WKInteger::create(i), std::to_string(i));
    }
    ASSERT_EQ(dict->count(), static_cast<unsigned>(n));
    // Drop the odd entries from inside the walk itself.
    WKDictElement* el = nullptr;
    int seen = 0;
    // The current element may be removed during a walk without ending it or skipping a neighbour:
    // seen still matches each value up to 1999.
    WK_DICT_FOREACH(dict, el) {
        int v = static_cast<WKInteger*>(el->getObject())->getValue();
        EXPECT_EQ(v, seen);
        EXPECT_EQ(std::to_string(v), el->getStrKey());
        if (v % 2 == 1) {
            dict->removeObjectForElement(el);
        }
        ++seen;
    }
    EXPECT_EQ(seen, n);
    ASSERT_EQ(dict->count(), static_cast<unsigned>(n / 2));
    // The survivors must be 0, 2, 4 and so on up to 1998, still in their original order.
    int expect = 0;
    WK_DICT_FOREACH(dict, el) {
        EXPECT_EQ(static_cast<WKInteger*>(el->getObject())->getValue(), expect);
        expect += 2;
    }
    // Lookup by key has to agree with the walk after 1000 removals: even keys are found, odd ones
    // are not.
    for (int i = 0; i < n; ++i) {
        WKObject* o = dict->objectForKey(std::to_string(i));
        EXPECT_EQ(o != nullptr, i % 2 == 0) << i;
    }
}

TEST_F(ContainersDictionaryTest, DeepCopy) {
    WKDictionary* inner = WKDictionary::create();
    inner->setObject(WKString::create("deep"), "d");
    WKArray* arr = WKArray::create();
    arr->addObject(WKString::create("e0"));

    WKDictionary* src = WKDictionary::create();
    src->setObject(WKString::create("one"), "s");
    src->setObject(inner, "dict");
    src->setObject(arr, "arr");
    src->setObject(WKInteger::create(4), "int");

    WKDictionary* copy = WKDictionary::createWithDictionary(src);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, src);
    EXPECT_EQ(strKeys(copy), (Keys{"s", "dict", "arr", "int"}));
    WKDictElement* el = nullptr;
    WK_DICT_FOREACH(copy, el) {
        // Each value must be a new object; sharing one with the source would make this a shallow
        // copy.
        EXPECT_NE(el->getObject(), src->objectForKey(el->getStrKey())) << el->getStrKey();
        // The copy is the sole owner of its values. A count of 2 would mean the reference from
        // copying was never given up, and the value would leak.
        EXPECT_EQ(el->getObject()->retainCount(), 1u) << el->getStrKey();
    }
    EXPECT_TRUE(copy->objectForKey("s")->isEqual(WKString::create("one")));
    WKDictionary* innerCopy = dynamic_cast<WKDictionary*>(copy->objectForKey("dict"));
    ASSERT_NE(innerCopy, nullptr);
    // Copying goes down into nested dictionaries, so the inner text is a different object with the
    // same content.
    EXPECT_NE(innerCopy->objectForKey("d"), inner->objectForKey("d"));
    EXPECT_STREQ(innerCopy->valueForKey("d")->getCString(), "deep");
    EXPECT_EQ(static_cast<WKInteger*>(copy->objectForKey("int"))->getValue(), 4);

    // Changing the copy leaves the source alone.
    copy->removeObjectForKey("s");
    EXPECT_STREQ(src->valueForKey("s")->getCString(), "one");

    // Integer dictionaries copy by their integer keys, beyond 32 bits too.
    const std::intptr_t big = (static_cast<std::intptr_t>(1) << 40) + 1;
    WKDictionary* isrc = WKDictionary::create();
    isrc->setObject(WKString::create("x"), big);
    isrc->setObject(WKString::create("y"), static_cast<std::intptr_t>(1));
    // Unlike createWithDictionary, copy() hands over a reference that is not autoreleased, hence
    // the release below.
    WKDictionary* icopy = static_cast<WKDictionary*>(isrc->copy());
    EXPECT_EQ(icopy->getKeyType(), kWKDictInt);
    EXPECT_EQ(icopy->retainCount(), 1u);
    EXPECT_EQ(icopy->autoreleaseCount(), 0u);
    ASSERT_NE(icopy->objectForKey(big), nullptr);
    EXPECT_TRUE(icopy->objectForKey(big)->isEqual(WKString::create("x")));
    EXPECT_EQ(icopy->objectForKey(static_cast<std::intptr_t>(1))->retainCount(), 1u);
    icopy->release();

    EXPECT_EQ(WKDictionary::createWithDictionary(nullptr), nullptr);
}

TEST_F(ContainersDictionaryTest, DeepCopyLeavesOutWhatCannotBeCopied) {
    WKDictionary* src = WKDictionary::create();
    WKObject* plain = new WKObject();
    src->setObject(WKString::create("kept"), "a");
    // A bare WKObject has no usable copy, so its entry is left out and the ones around it keep
    // their order.
    src->setObject(plain, "plain");
    src->setObject(WKString::create("kept too"), "b");
    WKDictionary* copy = WKDictionary::createWithDictionary(src);
    EXPECT_EQ(strKeys(copy), (Keys{"a", "b"}));
    // The test and src hold plain; the failed copy must not leave a third reference behind.
    EXPECT_EQ(plain->retainCount(), 2u);
    plain->release();
}

TEST_F(ContainersDictionaryTest, DestructionReleasesEveryValue) {
    WKString* v = new WKString("v");
    WKDictionary* dict = new WKDictionary();
    dict->setObject(v, "a");
    // An entry under the other key kind must be released on destruction as well, so the count has
    // to fall from 3 to 1.
    dict->setObject(v, static_cast<std::intptr_t>(2));
    EXPECT_EQ(v->retainCount(), 3u);
    dict->release();
    EXPECT_EQ(v->retainCount(), 1u);
    v->release();
}
