/*
 * Turns frame deltas into progress from 0 to 1 and builds larger actions out of smaller ones.
 * WKActionInterval keeps the clock: a start resets it, and each step advances it and hands the
 * clamped progress to the virtual update. Lists given to a sequence or spawn are checked, then
 * folded into a tree of two-part nodes, whose running and reversal are left to WKActionPairs. The
 * repeating action instead steps its inner action directly and restarts it at the end of a cycle.
 * Composers retain their parts, while the create functions return autoreleased objects.
 */
#include "engine/actions/WKActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <vector>

#include "engine/actions/WKActionCopy.h"
#include "engine/actions/WKActionPairs.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"

namespace wick {

// ---------------------------------------------------------------- interval

WKActionInterval::WKActionInterval() : m_elapsed(0.0f), m_bFirstTick(false) {}

WKActionInterval::~WKActionInterval() {}

bool WKActionInterval::initWithDuration(float d) {
    m_fDuration = d;
    // A zero duration would divide by zero in step.
    if (m_fDuration == 0.0f) {
        m_fDuration = FLT_EPSILON;
    }
    m_elapsed = 0.0f;
    m_bFirstTick = true;
    return true;
}

// The copy receives the duration but not the progress: initWithDuration sets its elapsed time to
// 0, so a copy of a half-run action begins from the start.
WKObject* WKActionInterval::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKActionInterval> into(pZone);
    WKFiniteTimeAction::copyWithZone(into.zone());
    into.object()->initWithDuration(m_fDuration);
    return into.object();
}

// With a duration of FLT_EPSILON this is still false after the first step, which leaves m_elapsed
// at 0.
bool WKActionInterval::isDone() {
    return m_elapsed >= m_fDuration;
}

void WKActionInterval::startWithTarget(WKNode* pTarget) {
    WKFiniteTimeAction::startWithTarget(pTarget);
    m_elapsed = 0.0f;
    m_bFirstTick = true;
}

void WKActionInterval::step(float dt) {
    if (m_bFirstTick) {
        // The delta of the frame the action started in is not its time.
        m_bFirstTick = false;
        m_elapsed = 0.0f;
    } else {
        m_elapsed += dt;
    }

    // For a duration of 2 and three steps of 0.5, m_elapsed is 0, 0.5 and 1, so update receives 0,
    // 0.25 and 0.5.
    float p = m_elapsed / std::max(m_fDuration, FLT_EPSILON);
    // Only the progress is clamped. With a duration of 1 and 1.2 elapsed, update gets exactly 1,
    // but m_elapsed stays 1.2, and WKRepeatForever::step relies on that excess.
    if (p >= 1.0f) {
        p = 1.0f;
    } else if (p <= 0.0f) {
        p = 0.0f;
    }
    update(p);
}

// A plain interval has no reverse, so callers must be ready for null, as WKRepeatForever::reverse
// is.
WKFiniteTimeAction* WKActionInterval::reverse() {
    return nullptr;
}

// ---------------------------------------------------------------- extra

ExtraAction* ExtraAction::create() {
    ExtraAction* pRet = new ExtraAction();
    pRet->autorelease();
    return pRet;
}

// Unlike create, this returns an object that is not autoreleased: the caller owns the reference.
WKObject* ExtraAction::copyWithZone(WKZone*) {
    return new ExtraAction();
}

void ExtraAction::update(float) {}

void ExtraAction::step(float) {}

WKFiniteTimeAction* ExtraAction::reverse() {
    return ExtraAction::create();
}

// ---------------------------------------------------------------- helpers

namespace {

// Folds parts [first, first + count) into nested pairs: up to
// kLeftFoldedParts from the left, ((a, b), c) ...; more as a pair of the
// two halves (the first half the larger), each folded the same way. A step
// of the whole then descends at most kLeftFoldedParts + log2(count) pairs,
// however many parts there are.
template <class Pair>
WKFiniteTimeAction* foldParts(WKFiniteTimeAction* const* first, std::size_t count) {
    // Nine parts split into 5 and 4, and twenty into 10 and 10, then each 10 into 5 and 5; the
    // order of the parts is kept.
    if (count > static_cast<std::size_t>(WKSequence::kLeftFoldedParts)) {
        const std::size_t half = (count + 1) / 2;
        return Pair::createWithTwoActions(foldParts<Pair>(first, half), foldParts<Pair>(first + half, count - half));
    }
    // The count must be at least 1. The callers turn away empty lists, and halving a list of more
    // than eight never leaves an empty half.
    WKFiniteTimeAction* whole = first[0];
    for (std::size_t i = 1; i < count; ++i) {
        whole = Pair::createWithTwoActions(whole, first[i]);
    }
    return whole;
}

// The parts folded (see foldParts); a lone part is paired with an
// ExtraAction.
template <class Pair>
Pair* foldList(const std::vector<WKFiniteTimeAction*>& parts) {
    // foldParts would return a lone part itself, which need not be a Pair, and the cast below
    // would then be invalid. From two parts on, the outermost object was made by
    // Pair::createWithTwoActions, so the cast holds.
    if (parts.size() == 1) {
        return Pair::createWithTwoActions(parts[0], ExtraAction::create());
    }
    return static_cast<Pair*>(foldParts<Pair>(parts.data(), parts.size()));
}

template <class Pair>
Pair* foldArray(WKArray* pArray, const char* what) {
    if (pArray == nullptr || pArray->count() == 0) {
        return nullptr;
    }
    const unsigned int count = pArray->count();
    std::vector<WKFiniteTimeAction*> parts;
    parts.reserve(count);
    for (unsigned int i = 0; i < count; ++i) {
        // The array may hold objects of other classes, so each is checked at run time. One
        // unsuitable element rejects the whole list rather than being skipped, which would
        // silently change the timing.
        WKFiniteTimeAction* part = dynamic_cast<WKFiniteTimeAction*>(pArray->objectAtIndex(i));
        if (part == nullptr) {
            WKLog("%s: element %u is not a finite-time action", what, i);
            return nullptr;
        }
        parts.push_back(part);
    }
    return foldList<Pair>(parts);
}

}  // namespace

// ---------------------------------------------------------------- sequence

WKSequence::WKSequence() : m_pActions{nullptr, nullptr}, m_split(0.0f), m_last(-1), m_uStarts(0) {}

// Both slots are still null when createWithTwoActions deletes a sequence whose init failed.
WKSequence::~WKSequence() {
    WKActionPairs::release(m_pActions[0]);
    WKActionPairs::release(m_pActions[1]);
}

WKSequence* WKSequence::createWithTwoActions(WKFiniteTimeAction* pActionOne, WKFiniteTimeAction* pActionTwo) {
    WKSequence* pRet = new WKSequence();
    if (!pRet->initWithTwoActions(pActionOne, pActionTwo)) {
        delete pRet;
        return nullptr;
    }
    pRet->autorelease();
    return pRet;
}

WKSequence* WKSequence::create(WKFiniteTimeAction* pAction1, ...) {
    va_list params;
    va_start(params, pAction1);
    WKSequence* pRet = createWithVariableList(pAction1, params);
    va_end(params);
    return pRet;
}

WKSequence* WKSequence::createWithVariableList(WKFiniteTimeAction* pAction1, va_list args) {
    if (pAction1 == nullptr) {
        return nullptr;
    }
    std::vector<WKFiniteTimeAction*> parts{pAction1};
    // The null pointer is the only thing that ends this loop; without it, va_arg would read past
    // the arguments that were passed.
    for (WKFiniteTimeAction* pNow = va_arg(args, WKFiniteTimeAction*); pNow; pNow = va_arg(args, WKFiniteTimeAction*)) {
        parts.push_back(pNow);
    }
    return foldList<WKSequence>(parts);
}

WKSequence* WKSequence::createWithArray(WKArray* pArrayOfActions) {
    return foldArray<WKSequence>(pArrayOfActions, "WKSequence::createWithArray");
}

bool WKSequence::initWithTwoActions(WKFiniteTimeAction* pActionOne, WKFiniteTimeAction* pActionTwo) {
    if (pActionOne == nullptr || pActionTwo == nullptr) {
        WKLog("WKSequence: both actions must be set");
        return false;
    }
    // Durations of 1 and 3 give 4. Two zero-length parts give FLT_EPSILON, so the division in
    // startWithTarget never meets a zero.
    WKActionInterval::initWithDuration(pActionOne->getDuration() + pActionTwo->getDuration());
    // Retained before the old parts are released, so that initialising again with the same actions
    // cannot free them in between.
    pActionOne->retain();
    pActionTwo->retain();
    WKActionPairs::release(m_pActions[0]);
    WKActionPairs::release(m_pActions[1]);
    m_pActions[0] = pActionOne;
    m_pActions[1] = pActionTwo;
    return true;
}

WKObject* WKSequence::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKSequence> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    // A sequence that was never initialised is copied as an empty one. The split and the other
    // running state are not carried over, since startWithTarget sets them.
    if (m_pActions[0] && m_pActions[1]) {
        into.object()->initWithTwoActions(WKActionPairs::copyOf(m_pActions[0]), WKActionPairs::copyOf(m_pActions[1]));
    }
    return into.object();
}

void WKSequence::startWithTarget(WKNode* pTarget) {
    WKActionInterval::startWithTarget(pTarget);
    // The share of the whole taken by the first part: durations of 1 and 3 give 0.25.
    m_split = m_pActions[0] ? m_pActions[0]->getDuration() / m_fDuration : 0.0f;
    // Neither index of m_pActions, so a restart does not inherit the part reached by the previous
    // run.
    m_last = -1;
    ++m_uStarts;
}

void WKSequence::stop() {
    WKActionPairs::stop(this);
}

void WKSequence::update(float t) {
    WKActionPairs::update(this, t);
}

WKFiniteTimeAction* WKSequence::reverse() {
    return WKActionPairs::reverseOf(this);
}

// ---------------------------------------------------------------- spawn

WKSpawn::WKSpawn() : m_pOne(nullptr), m_pTwo(nullptr) {}

WKSpawn::~WKSpawn() {
    WKActionPairs::release(m_pOne);
    WKActionPairs::release(m_pTwo);
}

WKSpawn* WKSpawn::createWithTwoActions(WKFiniteTimeAction* pAction1, WKFiniteTimeAction* pAction2) {
    WKSpawn* pRet = new WKSpawn();
    if (!pRet->initWithTwoActions(pAction1, pAction2)) {
        delete pRet;
        return nullptr;
    }
    pRet->autorelease();
    return pRet;
}

WKSpawn* WKSpawn::createWithArray(WKArray* pArrayOfActions) {
    return foldArray<WKSpawn>(pArrayOfActions, "WKSpawn::createWithArray");
}

bool WKSpawn::initWithTwoActions(WKFiniteTimeAction* pAction1, WKFiniteTimeAction* pAction2) {
    if (pAction1 == nullptr || pAction2 == nullptr) {
        WKLog("WKSpawn: both actions must be set");
        return false;
    }
    const float d1 = pAction1->getDuration();
    const float d2 = pAction2->getDuration();
    WKActionInterval::initWithDuration(std::max(d1, d2));

    WKFiniteTimeAction* pOne = pAction1;
    WKFiniteTimeAction* pTwo = pAction2;
    // Durations of 3 and 1 turn the second action into a sequence of itself and a delay of 2, so
    // both sides last 3. Equal durations need no wrapper.
    if (d1 > d2) {
        pTwo = WKSequence::createWithTwoActions(pAction2, WKDelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        pOne = WKSequence::createWithTwoActions(pAction1, WKDelayTime::create(d2 - d1));
    }
    // A padded side is a new autoreleased sequence, so it is the wrapper that must be retained
    // here; the wrapper in turn retains the caller's action.
    pOne->retain();
    pTwo->retain();
    WKActionPairs::release(m_pOne);
    WKActionPairs::release(m_pTwo);
    m_pOne = pOne;
    m_pTwo = pTwo;
    return true;
}

WKObject* WKSpawn::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKSpawn> into(pZone);
    WKActionInterval::copyWithZone(into.zone());
    if (m_pOne && m_pTwo) {
        // The stored parts already include their padding. The init compares durations again and
        // adds a delay only for a difference that remains, such as one from float rounding.
        into.object()->initWithTwoActions(WKActionPairs::copyOf(m_pOne), WKActionPairs::copyOf(m_pTwo));
    }
    return into.object();
}

void WKSpawn::startWithTarget(WKNode* pTarget) {
    WKActionPairs::start(this, pTarget);
}

void WKSpawn::stop() {
    WKActionPairs::stop(this);
}

void WKSpawn::update(float t) {
    WKActionPairs::update(this, t);
}

WKFiniteTimeAction* WKSpawn::reverse() {
    return WKActionPairs::reverseOf(this);
}

// ---------------------------------------------------------------- repeat forever

WKRepeatForever::WKRepeatForever() : m_pInnerAction(nullptr) {}

WKRepeatForever::~WKRepeatForever() {
    WK_SAFE_RELEASE(m_pInnerAction);
}

WKRepeatForever* WKRepeatForever::create(WKActionInterval* pAction) {
    WKRepeatForever* pRet = new WKRepeatForever();
    if (!pRet->initWithAction(pAction)) {
        delete pRet;
        return nullptr;
    }
    pRet->autorelease();
    return pRet;
}

bool WKRepeatForever::initWithAction(WKActionInterval* pAction) {
    if (pAction == nullptr) {
        WKLog("WKRepeatForever: the inner action must be set");
        return false;
    }
    // Retaining first keeps the action alive when it is the one already held.
    pAction->retain();
    WK_SAFE_RELEASE(m_pInnerAction);
    m_pInnerAction = pAction;
    return true;
}

WKObject* WKRepeatForever::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKRepeatForever> into(pZone);
    // The interval copy sets the duration again: a copy's 0 becomes FLT_EPSILON.
    WKActionInterval::copyWithZone(into.zone());
    if (m_pInnerAction) {
        // The autorelease balances the reference that copy returns, because initWithAction takes
        // its own.
        into.object()->initWithAction(static_cast<WKActionInterval*>(m_pInnerAction->copy()->autorelease()));
    }
    return into.object();
}

void WKRepeatForever::startWithTarget(WKNode* pTarget) {
    WKActionInterval::startWithTarget(pTarget);
    if (m_pInnerAction) {
        m_pInnerAction->startWithTarget(pTarget);
    }
}

void WKRepeatForever::step(float dt) {
    if (m_pInnerAction == nullptr) {
        return;
    }
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone()) {
        // Must be read before the restart, which sets the elapsed time back to 0. A cycle of 1
        // that reached 1.2 leaves 0.2.
        const float surplus = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(m_pTarget);
        // Uses up the first tick, whose delta is dropped; without this step the surplus would be
        // lost and the loop would slowly drift behind.
        m_pInnerAction->step(0.0f);
        // A surplus longer than a cycle is not looped over here. With a cycle of 1 and a surplus
        // of 2.5, the inner action shows its end now, and later frames each take off one more
        // cycle.
        m_pInnerAction->step(surplus);
    }
}

// The manager therefore never retires this action by itself; it runs until it is removed
// explicitly.
bool WKRepeatForever::isDone() {
    return false;
}

WKFiniteTimeAction* WKRepeatForever::reverse() {
    if (m_pInnerAction == nullptr) {
        return nullptr;
    }
    // The cast gives null both when the inner action has no reverse and when its reverse is not an
    // interval action; either way there is nothing to repeat and the result is null.
    WKActionInterval* pInner = dynamic_cast<WKActionInterval*>(m_pInnerAction->reverse());
    return pInner ? create(pInner) : nullptr;
}

}  // namespace wick
