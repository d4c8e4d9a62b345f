// What the text of a GUI file costs to read, on the headless GL host.
//
// BM_ReadGuiLabels{Json,Binary}/N: one iteration reads a file of N labels
// (each its own short text, as a game's score or menu line) into a widget
// tree and lets it go. Time and memory should grow about linearly with N.
// Counters: labels per second; text_pixels, the pixels of text rendered
// per read; text_bytes, the bytes of the text textures the tree keeps;
// peak_rss_mb, the process's peak resident size so far.
//
// BM_ReadCostlyGuiFile/K: the kinds of small file that once cost seconds
// and gigabytes (a text field of 8000 x 8000, without and with a version
// and in binary form; a label and a button title of 13 lines of 16 "W" at
// font size 512, in both forms; 150 labels of 2048 x 2048), one read each
// iteration. Their cost is held by the text bitmap bound and the file's text
// budget; run in the sanitizer build, this is their load time there.
#include <benchmark/benchmark.h>

#include "bench/BenchHost.h"

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/WKPoolManager.h"
#include "engine/files/WKFileUtils.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/platform/linux/WKFileUtilsLinux.h"
#include "engine/textures/WKTextBudget.h"
#include "engine/textures/WKTexture2D.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/gui/widgets/Button.h"
#include "extensions/reader/gui/GUIReader.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/JsonTextWriter.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

using namespace wick;
using editorfixtures::FixtureValue;

namespace {

using benchhost::kSurface;

using benchhost::glHost;

const std::string& resourceRoot() {
    return benchhost::resourceRoot("gui-text");
}

double peakRssMb() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

FixtureValue node(const std::string& className, const FixtureValue& options,
                  const FixtureValue& children = FixtureValue::array()) {
    return FixtureValue::object()
        .set("classname", FixtureValue::string(className))
        .set("options", options)
        .set("children", children);
}

FixtureValue document(const FixtureValue& tree, bool versioned = true) {
    FixtureValue d = FixtureValue::object();
    if (versioned) {
        d.set("version", FixtureValue::string("1.2.0.0"));
    }
    return d.set("designWidth", FixtureValue::integer(kSurface))
        .set("designHeight", FixtureValue::integer(kSurface))
        .set("widgetTree", tree);
}

FixtureValue labels(int count) {
    FixtureValue children = FixtureValue::array();
    for (int i = 0; i < count; ++i) {
        children.add(node("Label", FixtureValue::object()
                                       .set("name", FixtureValue::string("label" + std::to_string(i)))
                                       .set("x", FixtureValue::integer(i % 200))
                                       .set("y", FixtureValue::integer(i % 240))
                                       .set("fontSize", FixtureValue::integer(20))
                                       .set("text", FixtureValue::string("Score " + std::to_string(i * 37)))));
    }
    return document(node("Panel", FixtureValue::object().set("name", FixtureValue::string("root")), children));
}

std::string wideLines() {
    std::string text;
    for (int i = 0; i < 13; ++i) {
        text += (i ? "\n" : "") + std::string(16, 'W');
    }
    return text;
}

FixtureValue hugeTextField() {
    return node("TextField", FixtureValue::object()
                                 .set("ignoreSize", FixtureValue::boolean(false))
                                 .set("width", FixtureValue::integer(8000))
                                 .set("height", FixtureValue::integer(8000)));
}

FixtureValue wide(const char* className) {
    return node(className, FixtureValue::object()
                               .set("fontSize", FixtureValue::integer(512))
                               .set("text", FixtureValue::string(wideLines())));
}

FixtureValue fullTextureLabels(int count) {
    FixtureValue children = FixtureValue::array();
    for (int i = 0; i < count; ++i) {
        children.add(node("Label", FixtureValue::object()
                                       .set("ignoreSize", FixtureValue::boolean(false))
                                       .set("width", FixtureValue::integer(2048))
                                       .set("height", FixtureValue::integer(2048))
                                       .set("text", FixtureValue::string("W"))));
    }
    return node("Panel", FixtureValue::object(), children);
}

struct Costly {
    const char* what;
    FixtureValue document;
    bool binary;
};

const std::vector<Costly>& costlyFiles() {
    static const std::vector<Costly> s_files = {
        {"text field 8000 x 8000, no version", document(hugeTextField(), false), false},
        {"text field 8000 x 8000", document(hugeTextField()), false},
        {"text field 8000 x 8000, binary", document(hugeTextField()), true},
        {"label of wide lines at 512", document(wide("Label")), false},
        {"label of wide lines at 512, binary", document(wide("Label")), true},
        {"button title of wide lines at 512", document(wide("Button")), false},
        {"button title of wide lines at 512, binary", document(wide("Button")), true},
        {"150 labels of 2048 x 2048", document(fullTextureLabels(150)), false},
    };
    return s_files;
}

// The name of the written file.
std::string writeFile(const FixtureValue& doc, bool binary, const std::string& stem) {
    const std::string name = "gui/" + stem + (binary ? ".csb" : ".json");
    if (binary) {
        editorfixtures::writeBytes(resourceRoot() + name, editorfixtures::CsbWriter::write(doc, false));
    } else {
        editorfixtures::writeText(resourceRoot() + name, editorfixtures::JsonTextWriter::write(doc));
    }
    return name;
}

// Bytes of the text textures below the widget.
double textBytes(ui::Widget* widget) {
    WKLabelTTF* text = nullptr;
    if (ui::Button* button = dynamic_cast<ui::Button*>(widget)) {
        text = button->getTitleRenderer();
    } else {
        text = dynamic_cast<WKLabelTTF*>(widget->getVirtualRenderer());
    }
    double bytes = 0.0;
    if (text && text->getTexture()) {
        bytes += 4.0 * text->getTexture()->getPixelsWide() * text->getTexture()->getPixelsHigh();
    }
    WKArray* children = widget->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (ui::Widget* child = dynamic_cast<ui::Widget*>(children->objectAtIndex(i))) {
            bytes += textBytes(child);
        }
    }
    return bytes;
}

void readLoop(benchmark::State& state, const std::string& name, bool binary) {
    extension::GUIReader* reader = extension::GUIReader::getInstance();
    double pixels = 0.0, bytes = 0.0;
    for (auto _ : state) {
        // A budget without a limit counts what the read renders.
        WKTextBudget counter(1LL << 50);
        ui::Widget* widget =
            binary ? reader->widgetFromBinaryFile(name.c_str()) : reader->widgetFromJsonFile(name.c_str());
        if (!widget) {
            state.SkipWithError("the GUI file was not read");
            break;
        }
        pixels = static_cast<double>(counter.used());
        bytes = textBytes(widget);
        benchmark::DoNotOptimize(widget);
        WKPoolManager::sharedPoolManager()->pop();
        WKPoolManager::sharedPoolManager()->push();
    }
    state.counters["text_pixels"] = pixels;
    state.counters["text_bytes"] = bytes;
    state.counters["peak_rss_mb"] = peakRssMb();
}

void readLabels(benchmark::State& state, bool binary) {
    if (!glHost()) {
        state.SkipWithError("no headless GL host");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const std::string name = writeFile(labels(count), binary, "labels" + std::to_string(count));
    readLoop(state, name, binary);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ReadGuiLabelsJson(benchmark::State& state) { readLabels(state, false); }
void BM_ReadGuiLabelsBinary(benchmark::State& state) { readLabels(state, true); }

void BM_ReadCostlyGuiFile(benchmark::State& state) {
    if (!glHost()) {
        state.SkipWithError("no headless GL host");
        return;
    }
    const Costly& file = costlyFiles()[static_cast<size_t>(state.range(0))];
    state.SetLabel(file.what);
    readLoop(state, writeFile(file.document, file.binary, "costly" + std::to_string(state.range(0))), file.binary);
}

}  // namespace

BENCHMARK(BM_ReadGuiLabelsJson)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGuiLabelsBinary)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCostlyGuiFile)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
