#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/gui/widgets/ImageView.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/extensions/reader/actions/ActionTestSupport.h"

using namespace wick;
using namespace wick::extension;
using namespace actiontest;

namespace {

// An image view of a white 16 x 16 image, action tag 5, under a root widget
// in the running scene, animated by one track read from a GUI file's
// section: over one second it moves from (40, 40) to (180, 120), doubles
// its size, turns a quarter, fades in from nothing and turns green.
class ActionPlaybackTest : public GuiTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GuiTestEnv::SetUp());
        pngTexture("white.png", 16, 16, guitest::solid(16, 16, guitest::kWhite));
    }
    void TearDown() override {
        forget(m_files);
        GuiTestEnv::TearDown();
    }

    ActionNode* loadTrack(const std::string& fileName, AnimationSection::Form form) {
        ui::Widget* root = ui::Widget::create();
        m_view = ui::ImageView::create();
        m_view->loadTexture("white.png");
        m_view->setActionTag(5);
        m_view->setPosition(WKPoint(40, 40));
        root->addChild(m_view);
        group->addWidget(root);
        frame();

        const AnimationSection::Animation model = animation(
            "show", 0.1,
            {track(5, {moveFrame(0, 40, 40), moveFrame(10, 180, 120), scaleFrame(0, 1, 1), scaleFrame(10, 2, 2),
                       rotationFrame(0, 0), rotationFrame(10, 90), fadeFrame(0, 0), fadeFrame(10, 255),
                       tintFrame(0, 255, 255, 255), tintFrame(10, 0, 255, 0)})});
        m_files.push_back(fileName);
        WKArray* list = load(fileName.c_str(), {model}, form, root);
        ActionNode* node = nodeAt(objectAt(list, 0), 0);
        EXPECT_EQ(node->getObject(), m_view);
        return node;
    }

    ui::ImageView* m_view = nullptr;

private:
    std::vector<std::string> m_files;
};

}  // namespace

TEST_F(ActionPlaybackTest, APlayedTrackDrawsTheImageWhereAndHowItsLastFramesSay) {
    const AnimationSection::Form forms[] = {AnimationSection::kJson, AnimationSection::kBinary};
    for (AnimationSection::Form form : forms) {
        SCOPED_TRACE(form == AnimationSection::kJson ? "json" : "binary");
        ActionNode* node = loadTrack(form == AnimationSection::kJson ? "show.json" : "show.csb", form);
        EXPECT_EQ(pixel(40, 40), guitest::kWhite);

        ASSERT_TRUE(node->playAction());
        frame();
        frame();  // the first frames' values apply at once: transparent
        EXPECT_EQ(m_view->getOpacity(), 4);  // already 1/60 s into the fade
        EXPECT_TRUE(wktest::nearColour(pixel(41, 41), guitest::kBlack, 6)) << std::hex << pixel(41, 41);

        for (int i = 0; i < 29; ++i) {
            frame();
        }
        EXPECT_NEAR(m_view->getPosition().x, 110, 0.1f);
        EXPECT_NEAR(m_view->getPosition().y, 80, 0.1f);
        EXPECT_NEAR(m_view->getScaleX(), 1.5f, 0.01f);
        EXPECT_NE(pixel(110, 80), guitest::kBlack);

        for (int i = 0; i < 31 && !node->isActionDoneOnce(); ++i) {
            frame();
        }
        ASSERT_TRUE(node->isActionDoneOnce());
        frame();
        EXPECT_FLOAT_EQ(m_view->getPosition().x, 180);
        EXPECT_FLOAT_EQ(m_view->getPosition().y, 120);
        EXPECT_FLOAT_EQ(m_view->getScaleX(), 2);
        EXPECT_FLOAT_EQ(m_view->getScaleY(), 2);
        EXPECT_FLOAT_EQ(m_view->getRotation(), 90);
        EXPECT_EQ(m_view->getOpacity(), 255);
        EXPECT_EQ(m_view->getColor().r, 0);
        EXPECT_EQ(m_view->getColor().g, 255);
        EXPECT_EQ(m_view->getColor().b, 0);

        // 32 x 32, centred on (180, 120), green; nothing left where it began.
        for (const auto& inside : {std::make_pair(180, 120), std::make_pair(165, 105), std::make_pair(195, 135)}) {
            EXPECT_EQ(pixel(inside.first, inside.second), guitest::kGreen) << inside.first << "," << inside.second;
        }
        for (const auto& outside : {std::make_pair(40, 40), std::make_pair(162, 120), std::make_pair(180, 138)}) {
            EXPECT_EQ(pixel(outside.first, outside.second), guitest::kBlack) << outside.first << "," << outside.second;
        }

        // Back to the start of the timeline: small, white, invisible.
        EXPECT_TRUE(node->updateActionToTimeLine(0.0f));
        frame();
        EXPECT_EQ(m_view->getOpacity(), 0);
        EXPECT_EQ(pixel(40, 40), guitest::kBlack);
        EXPECT_EQ(pixel(180, 120), guitest::kBlack);
        // And to its end again.
        EXPECT_TRUE(node->updateActionToTimeLine(1.0f));
        frame();
        EXPECT_EQ(pixel(180, 120), guitest::kGreen);

        group->clear();
        frame();
    }
}
