// Reading GUI files on the headless GL host: one iteration reads a whole
// file (JSON or binary, the same tree) into a widget tree and lets it go.
// The tree is a root panel holding panels of 99 widgets each (labels,
// buttons and image views in turn), so that the binary form, which holds at
// most 255 children a node, carries the same tree as the JSON form. The
// argument is the number of widgets; doubling it should double the time.
//
// BM_ReadCloneSiblings{Json,Binary}/N: one iteration reads a file of N
// image views that are siblings and clones the tree, as a list view clones
// its items: adding a child must not cost in proportion to its siblings, so
// N times more widgets should take about N times longer. The binary form
// holds at most 255 children a node: there the N views stand in sibling
// groups of 250 under the root.
//
// Counter: widgets read (and cloned) per second.
#include <benchmark/benchmark.h>

#include "bench/BenchHost.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/WKPoolManager.h"
#include "engine/files/WKFileUtils.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/gui/GUIReader.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/GuiSample.h"
#include "tools/editor-fixtures/JsonTextWriter.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

using namespace wick;
using editorfixtures::FixtureValue;
using editorfixtures::GuiSample;

namespace {

using benchhost::kSurface;
const int kGroup = 99;

using benchhost::glHost;

// The private resource root with the sample's sheet and images in gui/.
const std::string& resourceRoot() {
    static const std::string& s_root = benchhost::resourceRoot("gui");
    static const bool s_written = (GuiSample::writeImages(s_root + "gui"), true);
    (void)s_written;
    return s_root;
}

GuiSample::Widget leaf(int index) {
    GuiSample::Widget widget;
    widget.name = "w" + std::to_string(index);
    widget.tag = index;
    widget.x = index % 200;
    widget.y = index % 150;
    widget.width = 40;
    widget.height = 16;
    switch (index % 3) {
        case 0:
            widget.className = "Label";
            widget.options.set("text", editorfixtures::str("Score " + std::to_string(index)))
                .set("fontSize", editorfixtures::num(12));
            break;
        case 1:
            widget.className = "Button";
            widget.options.set("text", editorfixtures::str("Go"));
            break;
        default:
            widget.className = "ImageView";
            break;
    }
    return widget;
}

// About `count` widgets: the root, panels and their leaves.
GuiSample::Widget tree(int count) {
    GuiSample::Widget root;
    root.className = "Panel";
    root.name = "root";
    root.width = root.height = 256;
    int made = 1;
    while (made < count) {
        GuiSample::Widget panel;
        panel.className = "Panel";
        panel.name = "panel" + std::to_string(made);
        panel.width = panel.height = 256;
        ++made;
        for (int i = 0; i < kGroup && made < count; ++i, ++made) {
            panel.children.push_back(leaf(made));
        }
        root.children.push_back(panel);
    }
    return root;
}

// Writes the tree under the resource root as the form's file (stem plus
// ".json" or ".csb") and answers the name to read it by.
std::string writeGuiFile(const std::string& stem, const GuiSample::Widget& tree, GuiSample::Form form) {
    const FixtureValue document = GuiSample::document(tree, form);
    const std::string name = stem + (form == GuiSample::kJson ? ".json" : ".csb");
    if (form == GuiSample::kJson) {
        editorfixtures::writeText(resourceRoot() + name, editorfixtures::JsonTextWriter::write(document));
    } else {
        editorfixtures::writeBytes(resourceRoot() + name, editorfixtures::CsbWriter::write(document, false));
    }
    return name;
}

void readFile(benchmark::State& state, GuiSample::Form form) {
    if (!glHost()) {
        state.SkipWithError("no headless GL host");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const std::string name = writeGuiFile("gui/bench" + std::to_string(count), tree(count), form);
    extension::GUIReader* reader = extension::GUIReader::getInstance();
    for (auto _ : state) {
        ui::Widget* widget = form == GuiSample::kJson ? reader->widgetFromJsonFile(name.c_str())
                                                      : reader->widgetFromBinaryFile(name.c_str());
        if (!widget) {
            state.SkipWithError("the GUI file was not read");
            break;
        }
        benchmark::DoNotOptimize(widget);
        WKPoolManager::sharedPoolManager()->pop();
        WKPoolManager::sharedPoolManager()->push();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// `count` image views as siblings under one root panel; in the binary form,
// in groups of at most kSiblingGroup under the root.
const int kSiblingGroup = 250;

GuiSample::Widget siblings(int count, GuiSample::Form form) {
    GuiSample::Widget root;
    root.className = "Panel";
    root.name = "root";
    root.width = root.height = 256;
    GuiSample::Widget* parent = &root;
    for (int i = 0; i < count; ++i) {
        if (form == GuiSample::kBinary && i % kSiblingGroup == 0) {
            GuiSample::Widget group;
            group.className = "Panel";
            group.name = "group" + std::to_string(i / kSiblingGroup);
            group.width = group.height = 256;
            root.children.push_back(group);
            parent = &root.children.back();
        }
        GuiSample::Widget view;
        view.className = "ImageView";
        view.name = "v" + std::to_string(i);
        view.tag = i;
        view.x = i % 200;
        view.y = i % 150;
        view.width = view.height = 8;
        parent->children.push_back(view);
    }
    return root;
}

void readAndClone(benchmark::State& state, GuiSample::Form form) {
    if (!glHost()) {
        state.SkipWithError("no headless GL host");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const std::string name = writeGuiFile("gui/siblings" + std::to_string(count), siblings(count, form), form);
    extension::GUIReader* reader = extension::GUIReader::getInstance();
    for (auto _ : state) {
        ui::Widget* widget = form == GuiSample::kJson ? reader->widgetFromJsonFile(name.c_str())
                                                      : reader->widgetFromBinaryFile(name.c_str());
        ui::Widget* copy = widget ? widget->clone() : nullptr;
        if (!copy) {
            state.SkipWithError("the GUI file was not read or cloned");
            break;
        }
        benchmark::DoNotOptimize(copy);
        WKPoolManager::sharedPoolManager()->pop();
        WKPoolManager::sharedPoolManager()->push();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ReadGuiJson(benchmark::State& state) { readFile(state, GuiSample::kJson); }
void BM_ReadGuiBinary(benchmark::State& state) { readFile(state, GuiSample::kBinary); }

}  // namespace

BENCHMARK(BM_ReadGuiJson)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGuiBinary)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_ReadCloneSiblingsJson(benchmark::State& state) { readAndClone(state, GuiSample::kJson); }
void BM_ReadCloneSiblingsBinary(benchmark::State& state) { readAndClone(state, GuiSample::kBinary); }

BENCHMARK(BM_ReadCloneSiblingsJson)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCloneSiblingsBinary)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
