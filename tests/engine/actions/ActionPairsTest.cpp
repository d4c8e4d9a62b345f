// Long sequences and spawns: the same calls with the same values as pairs
// that call their parts directly, and a hundred thousand parts run, copied,
// reversed and released on a small stack.

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKPoolManager.h"
#include "engine/nodes/WKNode.h"
#include "tests/engine/actions/ActionRecorder.h"

using namespace wick;

namespace {

using actiontest::Journal;

// A recorder that writes its values exactly (in hex). An instant part is
// always done, as instant actions are; a part may run a hook at its first
// update past one half.
class Part : public actiontest::Recorder {
public:
    static Part* create(float d, const std::string& name, Journal* journal, bool instant = false) {
        Part* p = new Part();
        p->initRecorder(d, name, journal, "%a");
        if (instant) {
            p->m_fDuration = 0.0f;
        }
        p->m_instant = instant;
        p->autorelease();
        return p;
    }
    void update(float t) override {
        Recorder::update(t);
        if (m_hook && t > 0.5f) {
            std::function<void()> hook;
            hook.swap(m_hook);
            hook();
        }
    }
    bool isDone() override { return m_instant || WKActionInterval::isDone(); }
    WKObject* copyWithZone(WKZone*) override {
        Part* p = create(m_fDuration, m_name, m_journal, m_instant);
        p->retain();
        return p;
    }
    WKFiniteTimeAction* reverse() override { return create(m_fDuration, m_name + "'", m_journal, m_instant); }

    std::function<void()> m_hook;

private:
    bool m_instant = false;
};

// The pairs as they were: each calls its parts directly, so a chain of n
// recurses n deep.
class RefSequence : public WKActionInterval {
public:
    static RefSequence* create(WKFiniteTimeAction* one, WKFiniteTimeAction* two) {
        RefSequence* s = new RefSequence();
        s->initWithDuration(one->getDuration() + two->getDuration());
        s->m_parts[0] = one;
        s->m_parts[1] = two;
        one->retain();
        two->retain();
        s->autorelease();
        return s;
    }
    ~RefSequence() override {
        m_parts[0]->release();
        m_parts[1]->release();
    }
    void startWithTarget(WKNode* pTarget) override {
        WKActionInterval::startWithTarget(pTarget);
        m_split = m_parts[0]->getDuration() / m_fDuration;
        m_last = -1;
        ++m_starts;
    }
    void stop() override {
        if (m_last != -1) {
            m_parts[m_last]->stop();
        }
        WKActionInterval::stop();
    }
    void update(float t) override {
        const unsigned int starts = m_starts;
        int found;
        float newT;
        if (t < m_split) {
            found = 0;
            newT = (m_split != 0.0f) ? t / m_split : 1.0f;
            if (m_last == 1) {
                m_parts[1]->update(0.0f);
                m_parts[1]->stop();
            }
        } else {
            found = 1;
            newT = (m_split == 1.0f) ? 1.0f : (t - m_split) / (1.0f - m_split);
            if (m_last == -1) {
                m_parts[0]->startWithTarget(m_pTarget);
                m_parts[0]->update(1.0f);
                m_parts[0]->stop();
            } else if (m_last == 0) {
                m_parts[0]->update(1.0f);
                m_parts[0]->stop();
            }
        }
        if (starts != m_starts) {
            return;
        }
        if (found == m_last && m_parts[found]->isDone()) {
            return;
        }
        if (found != m_last) {
            m_parts[found]->startWithTarget(m_pTarget);
        }
        m_parts[found]->update(newT);
        if (starts != m_starts) {
            return;
        }
        m_last = found;
    }
    WKFiniteTimeAction* reverse() override {
        WKFiniteTimeAction* two = m_parts[1]->reverse();
        WKFiniteTimeAction* one = m_parts[0]->reverse();
        return create(two, one);
    }

    WKFiniteTimeAction* m_parts[2] = {nullptr, nullptr};
    float m_split = 0.0f;
    int m_last = -1;
    unsigned int m_starts = 0;
};

class RefSpawn : public WKActionInterval {
public:
    static RefSpawn* create(WKFiniteTimeAction* one, WKFiniteTimeAction* two) {
        RefSpawn* s = new RefSpawn();
        const float d1 = one->getDuration();
        const float d2 = two->getDuration();
        s->initWithDuration(std::max(d1, d2));
        if (d1 > d2) {
            two = RefSequence::create(two, WKDelayTime::create(d1 - d2));
        } else if (d1 < d2) {
            one = RefSequence::create(one, WKDelayTime::create(d2 - d1));
        }
        s->m_one = one;
        s->m_two = two;
        one->retain();
        two->retain();
        s->autorelease();
        return s;
    }
    ~RefSpawn() override {
        m_one->release();
        m_two->release();
    }
    void startWithTarget(WKNode* pTarget) override {
        WKActionInterval::startWithTarget(pTarget);
        m_one->startWithTarget(pTarget);
        m_two->startWithTarget(pTarget);
    }
    void stop() override {
        m_one->stop();
        m_two->stop();
        WKActionInterval::stop();
    }
    void update(float t) override {
        m_one->update(t);
        m_two->update(t);
    }
    WKFiniteTimeAction* reverse() override { return create(m_one->reverse(), m_two->reverse()); }

    WKFiniteTimeAction* m_one = nullptr;
    WKFiniteTimeAction* m_two = nullptr;
};

// Durations of the parts; a negative one is an instant part.
struct Case {
    const char* name;
    bool spawn;
    std::vector<float> durations;
    // Steps given to the whole, then updates given to it directly (played
    // backwards and forwards).
    std::vector<float> steps;
    std::vector<float> updates;
    // The part whose first update past one half stops and re-runs the whole.
    int restartAt;
    // Pairs nested from the left by hand (createWithTwoActions), one level
    // per part, instead of folded by createWithArray.
    bool chain = false;
};

// n durations of uneven lengths, every ninth an instant part.
std::vector<float> uneven(int n) {
    std::vector<float> durations;
    for (int i = 0; i < n; ++i) {
        durations.push_back(i % 9 == 4 ? -1.0f : 0.05f + static_cast<float>(i * 7 % 11) * 0.03f);
    }
    return durations;
}

// Past the depth at which pairs stop calling their parts directly.
const int kDeep = 48;

const Case kCases[] = {
    {"sequence of seven", false, {0.3f, 0.7f, 0.1f, 1.3f, 0.2f, 0.9f, 0.4f}, {0, 0.05f, 0.35f, 0.2f, 1.1f, 2.0f}, {}, -1},
    {"sequence skipping parts", false, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {0, 0.45f, 0.01f, 0.3f}, {}, -1},
    {"sequence played back and forth", false, {0.5f, 0.25f, 0.75f, 1.0f, 0.125f},
     {0, 0.9f}, {0.2f, 0.95f, 0.0f, 0.6f, 0.61f, 0.3f, 1.0f}, -1},
    {"sequence with instant and empty parts", false, {-1, 0.4f, -1, -1, 0.0f, 0.6f, -1}, {0, 0.1f, 0.4f, 0.6f},
     {0.5f, 0.2f, 1.0f}, -1},
    {"sequence re-run by a part", false, {0.2f, 0.2f, 0.2f, 0.2f, 0.2f}, {0, 0.1f, 0.15f, 0.3f, 0.3f, 0.5f, 1.0f},
     {}, 2},
    {"spawn of six", true, {0.3f, 0.7f, 0.1f, 1.3f, 0.2f, 0.9f}, {0, 0.05f, 0.35f, 0.2f, 1.1f, 2.0f},
     {0.5f, 0.1f, 0.9f}, -1},
    {"spawn with instant parts", true, {-1, 0.4f, -1, 0.25f}, {0, 0.1f, 0.5f}, {0.2f, 1.0f}, -1},
    {"deep sequence", false, uneven(kDeep), {0, 0.3f, 1.7f, 0.05f, 2.5f, 9.0f}, {0.3f, 0.9f, 0.1f, 1.0f}, -1},
    {"deep sequence re-run by a deep part", false, uneven(kDeep), {0, 0.02f, 0.05f, 0.1f, 0.5f, 3.0f, 9.0f}, {}, 2},
    {"deep spawn", true, uneven(kDeep), {0, 0.1f, 0.2f, 9.0f}, {0.5f, 0.1f, 1.0f}, -1},
    {"deep chain of sequences", false, uneven(kDeep), {0, 0.3f, 1.7f, 0.05f, 2.5f, 9.0f}, {0.3f, 0.9f, 0.1f, 1.0f},
     -1, true},
    {"deep chain re-run by a deep part", false, uneven(kDeep), {0, 0.02f, 0.05f, 0.1f, 0.5f, 3.0f, 9.0f}, {}, 2,
     true},
    {"deep chain of spawns", true, uneven(kDeep), {0, 0.1f, 0.2f, 9.0f}, {0.5f, 0.1f, 1.0f}, -1, true},
};

// Pairs of the parts [first, first + count), nested as createWithArray
// nests them (a chain folds all of them from the left).
template <class Pair>
WKFiniteTimeAction* fold(WKFiniteTimeAction* const* first, size_t count, bool chain) {
    if (!chain && count > static_cast<size_t>(WKSequence::kLeftFoldedParts)) {
        const size_t half = (count + 1) / 2;
        return Pair::create(fold<Pair>(first, half, false), fold<Pair>(first + half, count - half, false));
    }
    WKFiniteTimeAction* whole = first[0];
    for (size_t i = 1; i < count; ++i) {
        whole = Pair::create(whole, first[i]);
    }
    return whole;
}

// The engine's pairs under the reference's names.
struct EngineSequence {
    static WKFiniteTimeAction* create(WKFiniteTimeAction* one, WKFiniteTimeAction* two) {
        return WKSequence::createWithTwoActions(one, two);
    }
};
struct EngineSpawn {
    static WKFiniteTimeAction* create(WKFiniteTimeAction* one, WKFiniteTimeAction* two) {
        return WKSpawn::createWithTwoActions(one, two);
    }
};

class ActionPairsTest : public ::testing::Test {
protected:
    void SetUp() override { target = new WKNode(); }
    void TearDown() override {
        WKPoolManager::sharedPoolManager()->pop();
        target->release();
    }

    // The parts of a case nested into the reference pairs as the engine
    // nests them, or into the engine's pairs through createWithArray (by
    // hand for a chain).
    WKFiniteTimeAction* build(const Case& c, bool reference, Journal* journal) {
        WKArray* parts = WKArray::create();
        for (size_t i = 0; i < c.durations.size(); ++i) {
            const float d = c.durations[i];
            Part* part = Part::create(d < 0 ? 0.0f : d, "p" + std::to_string(i), journal, d < 0);
            parts->addObject(part);
            if (static_cast<int>(i) == c.restartAt) {
                m_restartParts.push_back(part);
            }
        }
        if (!reference && !c.chain) {
            return c.spawn ? static_cast<WKFiniteTimeAction*>(WKSpawn::createWithArray(parts))
                           : WKSequence::createWithArray(parts);
        }
        std::vector<WKFiniteTimeAction*> list;
        for (unsigned int i = 0; i < parts->count(); ++i) {
            list.push_back(static_cast<WKFiniteTimeAction*>(parts->objectAtIndex(i)));
        }
        if (!reference) {
            return c.spawn ? fold<EngineSpawn>(list.data(), list.size(), true)
                           : fold<EngineSequence>(list.data(), list.size(), true);
        }
        return c.spawn ? fold<RefSpawn>(list.data(), list.size(), c.chain)
                       : fold<RefSequence>(list.data(), list.size(), c.chain);
    }

    // Starts, steps, updates and stops the whole; the journal of its parts.
    Journal play(const Case& c, WKFiniteTimeAction* whole, Journal* journal) {
        for (Part* part : m_restartParts) {
            part->m_hook = [this, whole] {
                whole->stop();
                whole->startWithTarget(target);
            };
        }
        m_restartParts.clear();
        whole->startWithTarget(target);
        for (float dt : c.steps) {
            whole->step(dt);
        }
        for (float t : c.updates) {
            whole->update(t);
        }
        whole->stop();
        return *journal;
    }

    WKNode* target = nullptr;
    std::vector<Part*> m_restartParts;
};

TEST_F(ActionPairsTest, LongPairsCallTheirPartsAsPairsCallingThemDirectly) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Journal refJournal, journal;
        // Each built and played in turn: a part's hook re-runs the last whole built.
        WKFiniteTimeAction* reference = build(c, true, &refJournal);
        const Journal expected = play(c, reference, &refJournal);
        EXPECT_GT(expected.size(), c.durations.size());
        WKFiniteTimeAction* whole = build(c, false, &journal);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(whole->getDuration(), reference->getDuration());
        EXPECT_EQ(play(c, whole, &journal), expected);

        if (c.restartAt < 0 && !c.spawn) {
            // A copy plays as its original (a spawn's copy may pad a part
            // once more, where a padded part's length rounds off its
            // partner's).
            WKFiniteTimeAction* copy = static_cast<WKFiniteTimeAction*>(whole->copy()->autorelease());
            journal.clear();
            EXPECT_EQ(play(c, copy, &journal), expected);
        }
        if (c.restartAt < 0) {
            // A reverse plays as the reverse of the pairs as they were.
            WKFiniteTimeAction* refReversed = reference->reverse();
            WKFiniteTimeAction* reversed = whole->reverse();
            ASSERT_NE(reversed, nullptr);
            refJournal.clear();
            journal.clear();
            EXPECT_EQ(play(c, reversed, &journal), play(c, refReversed, &refJournal));
        }
    }
}

// Counts its updates; nothing else.
class Tick : public WKActionInterval {
public:
    static Tick* create(float d, long* updates) {
        Tick* t = new Tick();
        t->initWithDuration(d);
        t->m_updates = updates;
        t->autorelease();
        return t;
    }
    void update(float) override { ++*m_updates; }
    WKObject* copyWithZone(WKZone*) override {
        Tick* t = new Tick();
        t->initWithDuration(m_fDuration);
        t->m_updates = m_updates;
        return t;
    }
    WKFiniteTimeAction* reverse() override { return create(m_fDuration, m_updates); }

private:
    long* m_updates = nullptr;
};

const int kManyParts = 100000;

struct ManyResult {
    long updates = 0;
    int copied = 0;
    int reversed = 0;
    bool done = false;
};

// Builds, runs to the end, copies, reverses and releases a sequence and a
// spawn of kManyParts parts.
void* runMany(void* arg) {
    ManyResult* result = static_cast<ManyResult*>(arg);
    WKPoolManager::sharedPoolManager()->push();
    WKNode* node = new WKNode();
    for (int kind = 0; kind < 4; ++kind) {
        // Folded by createWithArray, then nested by hand one level per part.
        const bool spawn = kind % 2 == 1;
        const bool chain = kind >= 2;
        WKArray* parts = WKArray::create();
        for (int i = 0; i < kManyParts; ++i) {
            parts->addObject(Tick::create(0.001f, &result->updates));
        }
        WKFiniteTimeAction* whole = nullptr;
        if (!chain) {
            whole = spawn ? static_cast<WKFiniteTimeAction*>(WKSpawn::createWithArray(parts))
                          : WKSequence::createWithArray(parts);
        } else {
            whole = static_cast<WKFiniteTimeAction*>(parts->objectAtIndex(0));
            for (int i = 1; i < kManyParts; ++i) {
                WKFiniteTimeAction* next = static_cast<WKFiniteTimeAction*>(parts->objectAtIndex(i));
                whole = spawn ? static_cast<WKFiniteTimeAction*>(WKSpawn::createWithTwoActions(whole, next))
                              : WKSequence::createWithTwoActions(whole, next);
            }
        }
        parts->removeAllObjects();
        whole->startWithTarget(node);
        whole->step(0.0f);
        whole->step(whole->getDuration() / 2);
        whole->step(whole->getDuration());
        whole->stop();

        WKFiniteTimeAction* copy = static_cast<WKFiniteTimeAction*>(whole->copy()->autorelease());
        result->copied += copy->getDuration() == whole->getDuration() ? 1 : 0;
        result->reversed += whole->reverse() != nullptr ? 1 : 0;
    }
    node->release();
    // Releases both trees here, on the small stack.
    WKPoolManager::sharedPoolManager()->pop();
    result->done = true;
    return nullptr;
}

TEST(ActionPairsManyTest, AHundredThousandPartsRunOnASmallStack) {
    // Far less than a chain of a hundred thousand nested calls needs.
    const size_t kStackBytes = 512 * 1024;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kStackBytes);
    ManyResult result;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, runMany, &result), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    ASSERT_TRUE(result.done);
    EXPECT_EQ(result.copied, 4);
    EXPECT_EQ(result.reversed, 4);
    // A sequence's parts: one update each when run through; a spawn's:
    // one per step of the whole, three steps; each folded and chained.
    EXPECT_GE(result.updates, 2 * (kManyParts + 3L * kManyParts));
}

}  // namespace
