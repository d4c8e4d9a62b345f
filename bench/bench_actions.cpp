// The action manager's per-frame step over 10,000 running actions: one plain
// move per node, a composite (eased move, rotation, delay in a repeated
// sequence) per node, and 100 actions on each of 100 nodes; plus the churn
// of 10,000 short actions that start, finish and are freed every frame; and
// one step of a sequence of a thousand and of a million parts.
//
// Under valgrind's callgrind (--instr-atstart=no) only the steps of the long
// sequences are instrumented: instructions / iterations is the counted cost
// of a step.
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <vector>

#include "engine/actions/WKActionEase.h"
#include "engine/actions/WKActionInstant.h"
#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionManager.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKPoolManager.h"
#include "engine/nodes/WKNode.h"

using namespace wick;

namespace {

const float kFrame = 1.0f / 60.0f;
const int kActions = 10000;

struct Scene {
    explicit Scene(int nodeCount) : manager(new WKActionManager()) {
        for (int i = 0; i < nodeCount; ++i) {
            WKNode* n = new WKNode();
            n->setActionManager(manager);
            nodes.push_back(n);
        }
    }
    ~Scene() {
        for (WKNode* n : nodes) {
            n->stopAllActions();
            n->release();
        }
        WKPoolManager::sharedPoolManager()->pop();
        manager->release();
    }
    void run(WKAction* action, WKNode* n) { manager->addAction(action, n, false); }

    WKActionManager* manager;
    std::vector<WKNode*> nodes;
};

WKActionInterval* endlessMove(int i) {
    return WKRepeatForever::create(WKMoveBy::create(1.0f + (i % 7) * 0.25f, WKPoint(50, 20)));
}

WKActionInterval* endlessComposite(int i) {
    return WKRepeatForever::create(WKSequence::create(WKEaseSineInOut::create(WKMoveBy::create(0.5f + (i % 5) * 0.1f, WKPoint(30, 0))),
                                                      WKRotateBy::create(0.25f, 90.0f), WKDelayTime::create(0.1f),
                                                      nullptr));
}

void BM_StepMoves(benchmark::State& state) {
    Scene scene(kActions);
    for (int i = 0; i < kActions; ++i) {
        scene.run(endlessMove(i), scene.nodes[i]);
    }
    WKPoolManager::sharedPoolManager()->pop();
    for (auto _ : state) {
        scene.manager->update(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_StepMoves)->Unit(benchmark::kMicrosecond);

void BM_StepComposites(benchmark::State& state) {
    Scene scene(kActions);
    for (int i = 0; i < kActions; ++i) {
        scene.run(endlessComposite(i), scene.nodes[i]);
    }
    WKPoolManager::sharedPoolManager()->pop();
    for (auto _ : state) {
        scene.manager->update(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_StepComposites)->Unit(benchmark::kMicrosecond);

void BM_StepHundredActionsOnHundredNodes(benchmark::State& state) {
    Scene scene(100);
    for (int i = 0; i < kActions; ++i) {
        scene.run(endlessMove(i), scene.nodes[i % 100]);
    }
    WKPoolManager::sharedPoolManager()->pop();
    for (auto _ : state) {
        scene.manager->update(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_StepHundredActionsOnHundredNodes)->Unit(benchmark::kMicrosecond);

// Each frame: 10,000 zero-length delays are made and run; the next frame's
// step finishes, stops and frees them, and the node records go and come back.
void BM_StartFinishAndFree(benchmark::State& state) {
    Scene scene(kActions);
    for (auto _ : state) {
        for (int i = 0; i < kActions; ++i) {
            scene.run(WKDelayTime::create(0.0f), scene.nodes[i]);
        }
        WKPoolManager::sharedPoolManager()->pop();
        scene.manager->update(kFrame);  // first step: progress 0
        scene.manager->update(kFrame);  // done: stopped and freed
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_StartFinishAndFree)->Unit(benchmark::kMicrosecond);

// A sequence of n delays made as a program makes one (createWithArray),
// stepped one part a step and started again at its end: the cost of a step
// against the number of parts.
void BM_StepLongSequence(benchmark::State& state) {
    const float kPart = 0.001f;
    const int n = static_cast<int>(state.range(0));
    WKNode* node = new WKNode();
    WKArray* parts = WKArray::createWithCapacity(static_cast<unsigned int>(n));
    for (int i = 0; i < n; ++i) {
        parts->addObject(WKDelayTime::create(kPart));
    }
    WKSequence* sequence = WKSequence::createWithArray(parts);
    sequence->retain();
    WKPoolManager::sharedPoolManager()->pop();
    sequence->startWithTarget(node);
    sequence->step(0.0f);
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        sequence->step(kPart);
        if (sequence->isDone()) {
            state.PauseTiming();
            sequence->stop();
            sequence->startWithTarget(node);
            sequence->step(0.0f);
            state.ResumeTiming();
        }
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    sequence->stop();
    sequence->release();
    node->release();
    WKPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_StepLongSequence)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
