#pragma once

#include <vector>

#include "engine/actions/WKAction.h"

namespace wick {

class WKNode;
class WKSequence;
class WKSpawn;

// Runs, copies, reverses and releases trees of nested pairs (WKSequence and
// WKSpawn) on a stack of its own instead of the C++ stack. A sequence of n
// actions is a chain of pairs n deep, and a file or a program may ask for
// any n: each pair calling into its parts would overflow the thread's stack
// long before the heap runs out.
//
// The calls a pair makes to its parts, their order and the values passed
// are those of the pair's own code, one part at a time; only where the
// caller waits for a part changes. A part of another class is called as
// usual (through its virtual function), so a class derived from a pair
// keeps its overrides. A few levels of pairs call their parts directly, as
// a pair's own code would (the usual case, and the quickest); deeper ones
// are run on the stack of frames. Main thread only, as actions are; a part
// may run other actions (even the same tree again) from inside its update.
class WKActionPairs {
public:
    // The body of the pair's own update, start and stop, applied to the
    // pair and to every nested pair below it.
    static void update(WKSequence* pair, float t);
    static void update(WKSpawn* pair, float t);
    static void start(WKSpawn* pair, WKNode* target);
    static void stop(WKSequence* pair);
    static void stop(WKSpawn* pair);

    // An autoreleased deep copy of a part (null when it cannot be copied).
    static WKFiniteTimeAction* copyOf(WKFiniteTimeAction* part);
    // The pair's reverse: null when any part has none.
    static WKFiniteTimeAction* reverseOf(WKFiniteTimeAction* pair);

    // Releases a part once; a pair's parts released from inside are queued
    // and released one after another, not inside each other's destructor.
    // The stack of frames deep pairs are run on is kept while they run and
    // given back when a tree as large as it is released.
    static void release(WKFiniteTimeAction* part);

private:
    enum class Op;
    struct Call;
    struct Frame;

    // The stages of a pair's body: each returns false once the body has
    // ended, else fills the calls to make before its next stage.
    static bool advance(Frame& f);
    static bool sequenceUpdate(Frame& f, WKSequence* s);
    static bool sequenceStop(Frame& f, WKSequence* s);
    static bool spawnBody(Frame& f, WKSpawn* s);
    static void run(WKFiniteTimeAction* pair, bool isSequence, Op op, float t, WKNode* target);
    static void runOnOwnStack(const Frame& root);
    // The stack of frames, kept from run to run (see release).
    static std::vector<Frame>& ownStack();
    // Makes one call through the part's own function.
    static void call(const Call& c);
    static void add(Frame& f, WKFiniteTimeAction* action, Op op, float t, WKNode* target);
    // The two parts of a pair (of its class, exact or derived); false for
    // an action of any other class.
    static bool partsOf(WKFiniteTimeAction* pair, bool exactClass, WKFiniteTimeAction* parts[2], bool* isSequence);
    // Copies or reverses the pairs below `pair` (itself treated as a pair)
    // after their parts, on a stack of its own.
    static WKFiniteTimeAction* fold(WKFiniteTimeAction* pair, bool reversing);
    // One pair of a fold, from the results of its two parts.
    static WKFiniteTimeAction* join(WKFiniteTimeAction* pair, bool reversing, WKFiniteTimeAction* one,
                                    WKFiniteTimeAction* two);
};

}  // namespace wick
