// One frame's worth of engine work without drawing: the scheduler step and
// the visit of a 10,000-node tree (transforms into the matrix stack, child
// sorting), with and without every transform changing; and the scheduler
// step over 10,000 per-frame update targets.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"
#include "engine/nodes/WKNode.h"
#include "engine/wickmath/wickmath.h"

using namespace wick;

namespace {

const float kFrame = 1.0f / 60.0f;

// A root with 100 children of 99 children each: 10,000 nodes below the root.
struct Tree {
    Tree() : root(new WKNode()) {
        for (int i = 0; i < 100; ++i) {
            WKNode* branch = new WKNode();
            branch->setPosition(WKPoint(static_cast<float>(i * 3), 10.0f));
            branch->setContentSize(WKSize(20, 20));
            branch->setAnchorPoint(WKPoint(0.5f, 0.5f));
            root->addChildWithZ(branch, i % 3 - 1);
            nodes.push_back(branch);
            branch->release();
            for (int j = 0; j < 99; ++j) {
                WKNode* leaf = new WKNode();
                leaf->setPosition(WKPoint(static_cast<float>(j), static_cast<float>(i)));
                leaf->setContentSize(WKSize(4, 4));
                leaf->setAnchorPoint(WKPoint(0.5f, 0.5f));
                branch->addChildWithZ(leaf, j % 5 - 2);
                nodes.push_back(leaf);
                leaf->release();
            }
        }
    }
    ~Tree() { root->release(); }

    void visit() {
        wmGLPushMatrix();
        root->visit();
        wmGLPopMatrix();
    }

    WKNode* root;
    std::vector<WKNode*> nodes;
};

void BM_FrameUpdateAndVisitStatic(benchmark::State& state) {
    WKScheduler* scheduler = WKDirector::sharedDirector()->getScheduler();
    Tree tree;
    tree.visit();  // first visit sorts the children and fills the caches
    for (auto _ : state) {
        scheduler->update(kFrame);
        tree.visit();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tree.nodes.size()));
}
BENCHMARK(BM_FrameUpdateAndVisitStatic)->Unit(benchmark::kMicrosecond);

void BM_FrameUpdateAndVisitAllTransformsChange(benchmark::State& state) {
    WKScheduler* scheduler = WKDirector::sharedDirector()->getScheduler();
    Tree tree;
    tree.visit();
    float angle = 0.0f;
    for (auto _ : state) {
        scheduler->update(kFrame);
        // What running actions would do: move, turn and scale every node.
        angle += 1.0f;
        for (WKNode* node : tree.nodes) {
            node->setRotation(angle);
            node->setScale(1.0f + angle * 1e-4f);
            node->setPositionX(node->getPositionX() + 0.5f);
        }
        tree.visit();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tree.nodes.size()));
}
BENCHMARK(BM_FrameUpdateAndVisitAllTransformsChange)->Unit(benchmark::kMicrosecond);

class Counter : public WKObject {
public:
    void update(float dt) override { total += dt; }
    float total = 0.0f;
};

void BM_SchedulerTenThousandUpdateTargets(benchmark::State& state) {
    WKScheduler* scheduler = new WKScheduler();
    std::vector<Counter*> targets;
    for (int i = 0; i < 10000; ++i) {
        Counter* c = new Counter();
        // Mostly the common priority 0, with some ordered ones on both sides.
        const int priority = (i % 10 == 0) ? (i % 7) - 3 : 0;
        scheduler->scheduleUpdateForTarget(c, priority, false);
        targets.push_back(c);
    }
    for (auto _ : state) {
        scheduler->update(kFrame);
    }
    benchmark::DoNotOptimize(targets[0]->total);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(targets.size()));
    scheduler->release();
    for (Counter* c : targets) {
        c->release();
    }
}
BENCHMARK(BM_SchedulerTenThousandUpdateTargets)->Unit(benchmark::kMicrosecond);

}  // namespace
