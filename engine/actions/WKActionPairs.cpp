#include "engine/actions/WKActionPairs.h"

#include <cstddef>
#include <typeinfo>
#include <vector>

#include "engine/actions/WKActionCopy.h"
#include "engine/actions/WKActionInterval.h"

namespace wick {

enum class WKActionPairs::Op { Start, Update, Stop };

// One call of a pair to one of its parts.
struct WKActionPairs::Call {
    WKFiniteTimeAction* action;
    Op op;
    float t;
    WKNode* target;
};

// A pair part-way through its update, start or stop: the calls it has still
// to make before its next stage.
struct WKActionPairs::Frame {
    WKFiniteTimeAction* pair;
    bool isSequence;
    Op op;
    float t;
    WKNode* target;
    int stage;
    // A sequence's update: the part it plays, the part's time, and the count
    // of starts the update began under.
    int found;
    float newT;
    unsigned int starts;
    Call calls[3];
    int callCount;
    int nextCall;
};

namespace {

// Stacks are kept between runs: a long sequence is run every frame, and a
// stack given back after each would be grown again page by page. One of more
// than this many entries (a few MB) is given back only when a release lets
// go of at least as many parts, the size of tree that needed it.
const std::size_t kEntriesKept = 1 << 15;

template <class T>
void giveBackIfLarge(std::vector<T>& stack) {
    if (stack.empty() && stack.capacity() > kEntriesKept) {
        std::vector<T>().swap(stack);
    }
}

}  // namespace

bool WKActionPairs::partsOf(WKFiniteTimeAction* pair, bool exactClass, WKFiniteTimeAction* parts[2],
                            bool* isSequence) {
    // Only exact classes below the top: a class derived from a pair is run
    // through its own functions.
    const bool sequence = exactClass ? typeid(*pair) == typeid(WKSequence) : dynamic_cast<WKSequence*>(pair) != nullptr;
    if (sequence) {
        WKSequence* s = static_cast<WKSequence*>(pair);
        parts[0] = s->m_pActions[0];
        parts[1] = s->m_pActions[1];
        *isSequence = true;
        return true;
    }
    const bool spawn = exactClass ? typeid(*pair) == typeid(WKSpawn) : dynamic_cast<WKSpawn*>(pair) != nullptr;
    if (spawn) {
        WKSpawn* s = static_cast<WKSpawn*>(pair);
        parts[0] = s->m_pOne;
        parts[1] = s->m_pTwo;
        *isSequence = false;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- running

void WKActionPairs::add(Frame& f, WKFiniteTimeAction* action, Op op, float t, WKNode* target) {
    if (action) {
        f.calls[f.callCount++] = Call{action, op, t, target};
    }
}

bool WKActionPairs::advance(Frame& f) {
    f.callCount = 0;
    f.nextCall = 0;
    if (!f.isSequence) {
        return spawnBody(f, static_cast<WKSpawn*>(f.pair));
    }
    WKSequence* s = static_cast<WKSequence*>(f.pair);
    return f.op == Op::Stop ? sequenceStop(f, s) : sequenceUpdate(f, s);
}

bool WKActionPairs::sequenceUpdate(Frame& f, WKSequence* s) {
    switch (f.stage++) {
        case 0: {
            WKFiniteTimeAction* one = s->m_pActions[0];
            WKFiniteTimeAction* two = s->m_pActions[1];
            if (one == nullptr || two == nullptr) {
                return false;
            }
            // A part (a callback) may stop and re-run this very sequence;
            // the restart must win over what this pass would otherwise
            // record.
            f.starts = s->m_uStarts;
            if (f.t < s->m_split) {
                f.found = 0;
                f.newT = (s->m_split != 0.0f) ? f.t / s->m_split : 1.0f;
                if (s->m_last == 1) {
                    // Played backwards past the split.
                    add(f, two, Op::Update, 0.0f, nullptr);
                    add(f, two, Op::Stop, 0.0f, nullptr);
                }
            } else {
                f.found = 1;
                f.newT = (s->m_split == 1.0f) ? 1.0f : (f.t - s->m_split) / (1.0f - s->m_split);
                if (s->m_last == -1) {
                    // The first action never ran: run it through at once.
                    add(f, one, Op::Start, 0.0f, s->m_pTarget);
                    add(f, one, Op::Update, 1.0f, nullptr);
                    add(f, one, Op::Stop, 0.0f, nullptr);
                } else if (s->m_last == 0) {
                    add(f, one, Op::Update, 1.0f, nullptr);
                    add(f, one, Op::Stop, 0.0f, nullptr);
                }
            }
            return true;
        }
        case 1: {
            if (f.starts != s->m_uStarts) {
                return false;
            }
            WKFiniteTimeAction* part = s->m_pActions[f.found];
            // Keeps a part that is always done (an instant action) from
            // running again.
            if (f.found == s->m_last && part->isDone()) {
                return false;
            }
            if (f.found != s->m_last) {
                add(f, part, Op::Start, 0.0f, s->m_pTarget);
            }
            add(f, part, Op::Update, f.newT, nullptr);
            return true;
        }
        default:
            if (f.starts == s->m_uStarts) {
                s->m_last = f.found;
            }
            return false;
    }
}

bool WKActionPairs::sequenceStop(Frame& f, WKSequence* s) {
    if (f.stage++ == 0) {
        if (s->m_last != -1) {
            add(f, s->m_pActions[s->m_last], Op::Stop, 0.0f, nullptr);
        }
        return true;
    }
    s->WKActionInterval::stop();
    return false;
}

bool WKActionPairs::spawnBody(Frame& f, WKSpawn* s) {
    if (f.stage++ == 0) {
        if (f.op == Op::Start) {
            s->WKActionInterval::startWithTarget(f.target);
        }
        add(f, s->m_pOne, f.op, f.t, f.target);
        add(f, s->m_pTwo, f.op, f.t, f.target);
        return true;
    }
    if (f.op == Op::Stop) {
        s->WKActionInterval::stop();
    }
    return false;
}

namespace {

// Pairs nested deeper than this inside each other's direct calls are run on
// the stack of frames instead.
const int kDirectDepth = 32;

// The pairs being run by direct calls, one inside another (actions run on
// the main thread only).
int s_directDepth = 0;

}  // namespace

void WKActionPairs::call(const Call& c) {
    switch (c.op) {
        case Op::Start:
            c.action->startWithTarget(c.target);
            break;
        case Op::Update:
            c.action->update(c.t);
            break;
        case Op::Stop:
            c.action->stop();
            break;
    }
}

void WKActionPairs::run(WKFiniteTimeAction* pair, bool isSequence, Op op, float t, WKNode* target) {
    // Only the fields read before the first stage sets them: a pair runs
    // every frame.
    Frame f;
    f.stage = 0;
    f.callCount = 0;
    f.nextCall = 0;
    f.found = 0;
    f.newT = 0.0f;
    f.starts = 0;
    f.pair = pair;
    f.isSequence = isSequence;
    f.op = op;
    f.t = t;
    f.target = target;
    if (s_directDepth >= kDirectDepth) {
        runOnOwnStack(f);
        return;
    }
    ++s_directDepth;
    while (advance(f)) {
        for (int i = 0; i < f.callCount; ++i) {
            call(f.calls[i]);
        }
    }
    --s_directDepth;
}

std::vector<WKActionPairs::Frame>& WKActionPairs::ownStack() {
    static std::vector<Frame> frames;
    return frames;
}

void WKActionPairs::runOnOwnStack(const Frame& root) {
    std::vector<Frame>& frames = ownStack();
    WKFiniteTimeAction* parts[2];
    bool isSequence = false;
    // Nested runs (a part's update may run other actions, even this tree)
    // work above the frames they find and leave them as they were.
    const std::size_t base = frames.size();
    frames.push_back(root);
    while (frames.size() > base) {
        // A reference into the stack holds only until the next push.
        Frame& f = frames.back();
        if (f.nextCall == f.callCount) {
            if (!advance(f)) {
                frames.pop_back();
            }
            continue;
        }
        const Call c = f.calls[f.nextCall++];
        // A sequence's start touches none of its parts: it is called as is.
        if ((c.op != Op::Start || typeid(*c.action) != typeid(WKSequence)) &&
            partsOf(c.action, true, parts, &isSequence)) {
            Frame next = {};
            next.pair = c.action;
            next.isSequence = isSequence;
            next.op = c.op;
            next.t = c.t;
            next.target = c.target;
            frames.push_back(next);
            continue;
        }
        call(c);
    }
}

void WKActionPairs::update(WKSequence* pair, float t) {
    run(pair, true, Op::Update, t, nullptr);
}

void WKActionPairs::update(WKSpawn* pair, float t) {
    run(pair, false, Op::Update, t, nullptr);
}

void WKActionPairs::start(WKSpawn* pair, WKNode* target) {
    run(pair, false, Op::Start, 0.0f, target);
}

void WKActionPairs::stop(WKSequence* pair) {
    run(pair, true, Op::Stop, 0.0f, nullptr);
}

void WKActionPairs::stop(WKSpawn* pair) {
    run(pair, false, Op::Stop, 0.0f, nullptr);
}

// ---------------------------------------------------------------- copies and reverses

WKFiniteTimeAction* WKActionPairs::join(WKFiniteTimeAction* pair, bool reversing, WKFiniteTimeAction* one,
                                        WKFiniteTimeAction* two) {
    WKFiniteTimeAction* parts[2];
    bool isSequence = false;
    partsOf(pair, false, parts, &isSequence);
    if (reversing) {
        if (one == nullptr || two == nullptr) {
            return nullptr;
        }
        // A sequence plays its reversed parts in the other order.
        if (isSequence) {
            return WKSequence::createWithTwoActions(two, one);
        }
        return WKSpawn::createWithTwoActions(one, two);
    }
    const bool whole = parts[0] && parts[1];
    WKActionInterval* interval = static_cast<WKActionInterval*>(pair);
    if (isSequence) {
        WKCopyInto<WKSequence> into(nullptr);
        interval->WKActionInterval::copyWithZone(into.zone());
        if (whole) {
            into.object()->initWithTwoActions(one, two);
        }
        return static_cast<WKFiniteTimeAction*>(into.object()->autorelease());
    }
    WKCopyInto<WKSpawn> into(nullptr);
    interval->WKActionInterval::copyWithZone(into.zone());
    if (whole) {
        into.object()->initWithTwoActions(one, two);
    }
    return static_cast<WKFiniteTimeAction*>(into.object()->autorelease());
}

WKFiniteTimeAction* WKActionPairs::fold(WKFiniteTimeAction* pair, bool reversing) {
    struct FoldFrame {
        WKFiniteTimeAction* pair;
        WKFiniteTimeAction* parts[2];
        WKFiniteTimeAction* results[2];
        // The parts in the order the pair's own code visits them.
        int order[2];
        int next;
    };
    std::vector<FoldFrame> frames;
    auto push = [&](WKFiniteTimeAction* action, bool exactClass) {
        FoldFrame f = {};
        f.pair = action;
        bool isSequence = false;
        if (!partsOf(action, exactClass, f.parts, &isSequence)) {
            return false;
        }
        // A sequence reverses its second part first.
        const bool secondFirst = reversing && isSequence;
        f.order[0] = secondFirst ? 1 : 0;
        f.order[1] = secondFirst ? 0 : 1;
        frames.push_back(f);
        return true;
    };
    if (!push(pair, false)) {
        return nullptr;
    }
    WKFiniteTimeAction* made = nullptr;
    while (!frames.empty()) {
        FoldFrame& f = frames.back();
        if (f.next < 2) {
            WKFiniteTimeAction* part = f.parts[f.order[f.next]];
            if (part && push(part, true)) {
                continue;
            }
            WKFiniteTimeAction* result = nullptr;
            if (part && reversing) {
                result = part->reverse();
            } else if (part) {
                WKObject* copy = part->copy();
                result = copy ? static_cast<WKFiniteTimeAction*>(copy->autorelease()) : nullptr;
            }
            f.results[f.order[f.next++]] = result;
            continue;
        }
        made = join(f.pair, reversing, f.results[0], f.results[1]);
        frames.pop_back();
        if (!frames.empty()) {
            FoldFrame& parent = frames.back();
            parent.results[parent.order[parent.next++]] = made;
        }
    }
    return made;
}

WKFiniteTimeAction* WKActionPairs::copyOf(WKFiniteTimeAction* part) {
    WKFiniteTimeAction* parts[2];
    bool isSequence = false;
    if (partsOf(part, true, parts, &isSequence)) {
        return fold(part, false);
    }
    WKObject* copy = part->copy();
    return copy ? static_cast<WKFiniteTimeAction*>(copy->autorelease()) : nullptr;
}

WKFiniteTimeAction* WKActionPairs::reverseOf(WKFiniteTimeAction* pair) {
    return fold(pair, true);
}

// ---------------------------------------------------------------- release

void WKActionPairs::release(WKFiniteTimeAction* part) {
    static std::vector<WKFiniteTimeAction*> queued;
    static bool releasing = false;
    if (part == nullptr) {
        return;
    }
    if (releasing) {
        queued.push_back(part);
        return;
    }
    releasing = true;
    part->release();
    std::size_t released = 1;
    while (!queued.empty()) {
        WKFiniteTimeAction* next = queued.back();
        queued.pop_back();
        next->release();
        ++released;
    }
    releasing = false;
    giveBackIfLarge(queued);
    if (released > kEntriesKept) {
        giveBackIfLarge(ownStack());
    }
}

}  // namespace wick
