#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extensions/gui/scroll/ListView.h"
#include "extensions/gui/scroll/PageView.h"
#include "extensions/gui/scroll/ScrollView.h"
#include "tests/extensions/gui/GuiTestEnv.h"

using namespace wick;
using namespace wick::ui;

namespace {

// Every onSizeChanged of the widgets made here, counted.
long long s_sizeChanges = 0;

template <typename Base>
class Counted : public Base {
public:
    static Counted* create() {
        Counted* widget = new Counted();
        if (widget->init()) {
            widget->autorelease();
            return widget;
        }
        delete widget;
        return nullptr;
    }
    void onSizeChanged() override {
        ++s_sizeChanges;
        ++calls;
        Base::onSizeChanged();
    }
    long long calls = 0;
};

// A widget that follows its parent's whole size.
template <typename W>
W* wholeOfParent(W* widget) {
    widget->ignoreContentAdaptWithSize(false);
    widget->setSizeType(kWidgetSizePercent);
    widget->setSizePercent(WKPoint(1.0f, 1.0f));
    return widget;
}

struct ViewKind {
    const char* name;
    std::function<Widget*()> make;
    // Puts the child into the view as its kind takes content.
    std::function<void(Widget* view, Widget* child)> put;
};

const std::vector<ViewKind> kKinds = {
    {"scroll view", [] { return Counted<ScrollView>::create(); },
     [](Widget* view, Widget* child) { view->addChild(child); }},
    {"list view", [] { return Counted<ListView>::create(); },
     [](Widget* view, Widget* child) { static_cast<ListView*>(view)->pushBackItem(child); }},
    {"page view", [] { return Counted<PageView>::create(); },
     [](Widget* view, Widget* child) { static_cast<PageView*>(view)->addPage(static_cast<Layout*>(child)); }},
};

class NestedViewSizingTest : public GuiTestEnv {};

}  // namespace

// Views of one kind nested `depth` deep, each the whole of the one above,
// with a plain widget at the bottom: a new size of the outermost reaches
// every view and the bottom widget once, and entering the scene sizes each
// at most twice, so the work grows with the depth, not as 2^depth (a scroll
// view once sized its content, then its inner container, which sized the
// same content again; a page view sized its pages again at every level).
// 128 levels is as deep as the GUI reader nests. The calls counted at 8,
// 16, 32 and 128 levels are recorded as test properties.
TEST_F(NestedViewSizingTest, ANewSizeReachesEachOfDNestedViewsOnce) {
    for (const ViewKind& kind : kKinds) {
        for (int depth : {8, 16, 32, 128}) {
            SCOPED_TRACE(std::string(kind.name) + " x " + std::to_string(depth));
            Widget* root = kind.make();
            root->setSize(WKSize(200, 200));
            Widget* parent = root;
            for (int level = 1; level < depth; ++level) {
                Widget* view = wholeOfParent(kind.make());
                kind.put(parent, view);
                parent = view;
            }
            Counted<Layout>* bottom = wholeOfParent(Counted<Layout>::create());
            kind.put(parent, bottom);

            s_sizeChanges = 0;
            group->addWidget(root);
            frame();
            const long long entering = s_sizeChanges;
            EXPECT_EQ(bottom->getSize().width, 200.0f);
            EXPECT_EQ(bottom->getSize().height, 200.0f);

            s_sizeChanges = 0;
            bottom->calls = 0;
            root->setSize(WKSize(180, 160));
            const long long resizing = s_sizeChanges;
            EXPECT_EQ(bottom->calls, 1);
            frame();
            EXPECT_EQ(bottom->getSize().width, 180.0f);
            EXPECT_EQ(bottom->getSize().height, 160.0f);
            RecordProperty(std::string(kind.name) + " " + std::to_string(depth) + " levels",
                           std::to_string(entering) + " calls entering, " + std::to_string(resizing) +
                               " resizing");
            // Each of the depth + 1 widgets once for the new size (8
            // levels once cost 2^8 calls of the bottom widget alone);
            // entering, each at most twice (its parent's pass, its own
            // enter).
            ASSERT_EQ(resizing, depth + 1);
            ASSERT_LE(entering, 2 * (depth + 1));
            group->clear();
        }
    }
}

// A size set again to what it is passes nothing down.
TEST_F(NestedViewSizingTest, TheSameSizeAgainPassesNothingDown) {
    Widget* root = Counted<Layout>::create();
    root->setSize(WKSize(100, 100));
    Widget* child = wholeOfParent(Counted<Layout>::create());
    root->addChild(child);
    root->setSize(WKSize(100, 100));
    EXPECT_EQ(child->getSize().width, 100.0f);
    s_sizeChanges = 0;
    root->setSize(WKSize(100, 100));
    EXPECT_EQ(s_sizeChanges, 1);
    // A child added since is sized by the next pass, even of the same size.
    Widget* late = wholeOfParent(Counted<Layout>::create());
    root->addChild(late);
    root->setSize(WKSize(100, 100));
    EXPECT_EQ(late->getSize().width, 100.0f);
}
