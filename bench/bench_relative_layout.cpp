// The relative layout pass over a chain: child i is placed against child
// i - 1 (alternately to its right and below it, margins on every side) and
// child 0 against the layout, with the children listed from the chain's end
// back to its start, so that every child refers to one listed after it.
// One iteration is one pass: the layout is marked dirty (by setting its mode
// again) and laid out. The tree is built once per size, outside the timing.
//
// Counter: children placed per second.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/WKPoolManager.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/layout/Layout.h"

using namespace wick;
using namespace wick::ui;

namespace {

// A retained relative layout of `count` chained children, listed in reverse.
Layout* chainedLayout(int count) {
    Layout* layout = Layout::create();
    layout->retain();
    layout->setLayoutType(kLayoutRelative);
    layout->setSize(WKSize(1024.0f, 1024.0f));
    for (int i = count - 1; i >= 0; --i) {
        Widget* child = Widget::create();
        child->ignoreContentAdaptWithSize(false);
        child->setSize(WKSize(8.0f + static_cast<float>(i % 5), 6.0f + static_cast<float>(i % 3)));
        RelativeLayoutParameter* parameter = RelativeLayoutParameter::create();
        parameter->setRelativeName(("item" + std::to_string(i)).c_str());
        parameter->setMargin(Margin(1.0f, 2.0f, 3.0f, 4.0f));
        if (i == 0) {
            parameter->setAlign(kRelativeAlignParentTopLeft);
        } else {
            parameter->setAlign(i % 2 ? kRelativeLocationRightOfCenter : kRelativeLocationBelowLeftAlign);
            parameter->setRelativeToWidgetName(("item" + std::to_string(i - 1)).c_str());
        }
        child->setLayoutParameter(parameter);
        layout->addChild(child);
    }
    return layout;
}

void BM_RelativeLayoutReversedChain(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    WKPoolManager::sharedPoolManager()->push();
    Layout* layout = chainedLayout(count);
    WKPoolManager::sharedPoolManager()->pop();
    for (auto _ : state) {
        layout->setLayoutType(kLayoutRelative);
        layout->doLayout();
    }
    const auto* last = static_cast<RelativeLayoutParameter*>(
        static_cast<Widget*>(layout->getChildren()->objectAtIndex(0))->getLayoutParameter(kLayoutParameterRelative));
    if (!last->isPlaced()) {
        state.SkipWithError("the end of the chain was not placed");
    }
    layout->release();
    state.counters["children/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_RelativeLayoutReversedChain)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
