// Reading a GUI file and drawing its first frame, on the headless GL host,
// for the two costs of a file that once grew with the square of its size:
// siblings in falling z order (the first frame sorts them, in the node's
// array and in the widget's) and one editor action track per widget (each
// track finds its widget by action tag as the file is read).
//
// BM_ReadAndFirstFrame/N: one iteration reads a JSON file of a root panel
// holding N panels, the i-th with z order N - i and action tag i + 1, and
// an animation of N tracks, the i-th animating the panel of tag N - i; then
// visits the tree once (the first frame's sort and draw) and lets it go.
// Time should grow about linearly with N: 16 times the widgets, about 16
// times the time (a little more for the n log n sort).
//
// Counter: widgets read and drawn per second.
#include <benchmark/benchmark.h>

#include "bench/BenchHost.h"

#include <string>

#include "engine/base/WKPoolManager.h"
#include "engine/wickmath/wickmath.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/gui/GUIReader.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/JsonTextWriter.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

using namespace wick;
using editorfixtures::FixtureValue;

namespace {

using benchhost::glHost;

FixtureValue fallingPanelsWithTracks(int count) {
    FixtureValue children = FixtureValue::array();
    for (int i = 0; i < count; ++i) {
        children.add(FixtureValue::object()
                         .set("classname", FixtureValue::string("Panel"))
                         .set("options", FixtureValue::object()
                                             .set("name", FixtureValue::string("p" + std::to_string(i)))
                                             .set("width", FixtureValue::integer(8))
                                             .set("height", FixtureValue::integer(8))
                                             .set("ZOrder", FixtureValue::integer(count - i))
                                             .set("actiontag", FixtureValue::integer(i + 1)))
                         .set("children", FixtureValue::array()));
    }
    FixtureValue tracks = FixtureValue::array();
    for (int i = 0; i < count; ++i) {
        FixtureValue frame = FixtureValue::object()
                                 .set("frameid", FixtureValue::integer(0))
                                 .set("positionx", FixtureValue::integer(i % 100))
                                 .set("positiony", FixtureValue::integer(i % 50));
        tracks.add(FixtureValue::object()
                       .set("ActionTag", FixtureValue::integer(count - i))
                       .set("actionframelist", FixtureValue::array().add(frame)));
    }
    FixtureValue animation = FixtureValue::object().set(
        "actionlist", FixtureValue::array().add(FixtureValue::object()
                                                    .set("name", FixtureValue::string("all"))
                                                    .set("unittime", FixtureValue::number(0.1))
                                                    .set("actionnodelist", tracks)));
    return FixtureValue::object()
        .set("version", FixtureValue::string("1.2.0.0"))
        .set("designWidth", FixtureValue::integer(256))
        .set("designHeight", FixtureValue::integer(256))
        .set("widgetTree", FixtureValue::object()
                               .set("classname", FixtureValue::string("Panel"))
                               .set("options", FixtureValue::object()
                                                   .set("name", FixtureValue::string("root"))
                                                   .set("width", FixtureValue::integer(256))
                                                   .set("height", FixtureValue::integer(256)))
                               .set("children", children))
        .set("animation", animation);
}

void BM_ReadAndFirstFrame(benchmark::State& state) {
    if (!glHost()) {
        state.SkipWithError("no headless GL host");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const std::string& root = benchhost::resourceRoot("gui-frame");
    const std::string name = "gui/falling" + std::to_string(count) + ".json";
    editorfixtures::writeText(root + name, editorfixtures::JsonTextWriter::write(fallingPanelsWithTracks(count)));
    extension::GUIReader* reader = extension::GUIReader::getInstance();
    for (auto _ : state) {
        ui::Widget* widget = reader->widgetFromJsonFile(name.c_str());
        if (!widget) {
            state.SkipWithError("the GUI file was not read");
            break;
        }
        wmGLPushMatrix();
        widget->visit();
        wmGLPopMatrix();
        WKPoolManager::sharedPoolManager()->pop();
        WKPoolManager::sharedPoolManager()->push();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_ReadAndFirstFrame)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
