#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/WKActionManager.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKResourceWatcher.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/nodes/WKScene.h"
#include "engine/particles/WKParticleSystemQuad.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "tests/support/FileWatchTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestImages.h"

using namespace wick;

namespace {

const uint32_t kRed = 0xFF0000FFu;
const uint32_t kGreen = 0x00FF00FFu;
const uint32_t kBlue = 0x0000FFFFu;

// A PNG of w x h texels, the left half one colour and the right half another.
std::string halves(int w, int h, uint32_t left, uint32_t right) {
    std::vector<uint32_t> texels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            texels.push_back(x < w / 2 ? left : right);
        }
    }
    const wktest::Bytes bytes = wktest::encodePNG(wktest::rgbaBytes(texels), w, h);
    return std::string(bytes.begin(), bytes.end());
}

// A property list of one dictionary; values are written as they stand
// (<string>, <integer>, <real>, <dict> ...).
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" + body + "</dict>\n</plist>\n";
}

// A sheet on sheet.png (8 x 4: red on the left, blue on the right) with one
// frame, "tile", at `rect`.
std::string sheet(const std::string& rect) {
    return plist("<key>frames</key><dict><key>tile</key><dict><key>frame</key><string>" + rect +
                 "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                 "<key>sourceSize</key><string>{4,4}</string></dict></dict>"
                 "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                 "<key>textureFileName</key><string>sheet.png</string></dict>");
}

// Particles that stand still where they are born, 16 points wide, living
// half a second, of one colour from birth to death. Counts are written as
// <integer>, the rest (with a point) as <real>.
std::string particles(int maxParticles, const char* red, const char* green) {
    std::string body = "<key>textureFileName</key><string>white.png</string>";
    const std::vector<std::pair<std::string, std::string>> numbers = {
        {"maxParticles", std::to_string(maxParticles)}, {"duration", "-1"}, {"emitterType", "0"},
        {"particleLifespan", "0.5"}, {"startParticleSize", "16.0"}, {"finishParticleSize", "16.0"},
        {"blendFuncSource", "1"}, {"blendFuncDestination", "771"}, {"startColorRed", red},
        {"startColorGreen", green}, {"startColorBlue", "0.0"}, {"startColorAlpha", "1.0"}, {"finishColorRed", red},
        {"finishColorGreen", green}, {"finishColorBlue", "0.0"}, {"finishColorAlpha", "1.0"},
        {"sourcePositionx", "0.0"}, {"sourcePositiony", "0.0"}};
    for (const auto& number : numbers) {
        const char* type = number.second.find('.') == std::string::npos ? "integer" : "real";
        body += "<key>" + number.first + "</key><" + type + ">" + number.second + "</" + type + ">";
    }
    return plist(body);
}

// A font on page.png (16 x 8: red on the left, blue on the right) whose "A"
// is the 8 x 8 square at x, moving the pen by `advance`.
std::string font(int x, int advance) {
    return "info face=\"Reload\" size=8 padding=0,0,0,0 spacing=0,0\n"
           "common lineHeight=8 base=8 scaleW=16 scaleH=8 pages=1 packed=0\n"
           "page id=0 file=\"page.png\"\n"
           "chars count=1\n"
           "char id=65 x=" +
           std::to_string(x) + " y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=" + std::to_string(advance) +
           " page=0 chnl=15\n";
}

// At the frame rate the test is given.
class ResourceReload : public FileWatchTestEnv, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        FileWatchTestEnv::SetUp();
        WKResourceWatcher::start();
    }

public:
    uint32_t pixel(int x, int y) { return host->readPixel(x, y); }
    // The frames of that many seconds, at least one; the seconds they took.
    double run(double seconds) {
        const int fps = GetParam();
        const int n = std::max(1, static_cast<int>(seconds * fps + 0.5));
        for (int i = 0; i < n; ++i) {
            frame(1.0 / fps);
        }
        return static_cast<double>(n) / fps;
    }
    // Seconds run since the node was made.
    double ran = 0.0;
};

// One kind of file taken again: its files, a node made from them at
// (40, 40) and moving by a long action, the file changed, and what the node
// shows before and after.
struct Kind {
    const char* name;
    const char* file;  // the file changed, then broken
    std::function<void(ResourceReload&)> writeFirst;
    std::function<WKNode*()> make;
    std::function<void(ResourceReload&)> change;
    // Seconds from the change until all shows it (the particles alive
    // before it live out their half second); 0: one frame.
    double settle;
    std::function<void(ResourceReload&, WKNode*)> before;
    std::function<void(ResourceReload&, WKNode*)> after;
};

std::vector<Kind> kinds() {
    return {
        {"sprite sheet", "sheet.plist",
         [](ResourceReload& t) {
             t.writeFile("sheet.png", halves(8, 4, kRed, kBlue));
             t.writeFile("sheet.plist", sheet("{{0,0},{4,4}}"));
         },
         [] {
             WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
             WKSprite* sprite = WKSprite::createWithSpriteFrameName("tile");
             sprite->setScale(4.0f);
             return static_cast<WKNode*>(sprite);
         },
         [](ResourceReload& t) { t.writeFile("sheet.plist", sheet("{{4,0},{4,4}}")); }, 0,
         [](ResourceReload& t, WKNode*) { EXPECT_EQ(t.pixel(40, 40), kRed); },
         [](ResourceReload& t, WKNode* node) {
             EXPECT_EQ(t.pixel(40, 40), kBlue);
             // The cache's frame changed in place: what holds it shows it.
             WKSpriteFrame* frame = WKSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("tile");
             ASSERT_NE(frame, nullptr);
             EXPECT_EQ(frame->getRect().origin.x, 4.0f);
             EXPECT_TRUE(static_cast<WKSprite*>(node)->isFrameDisplayed(frame));
         }},
        {"particle file", "fx.plist",
         [](ResourceReload& t) {
             t.writeFile("white.png", halves(4, 4, 0xFFFFFFFFu, 0xFFFFFFFFu));
             t.writeFile("fx.plist", particles(10, "1.0", "0.0"));
         },
         [] { return static_cast<WKNode*>(WKParticleSystemQuad::create("fx.plist")); },
         [](ResourceReload& t) { t.writeFile("fx.plist", particles(20, "0.0", "1.0")); }, 0.7,
         [](ResourceReload& t, WKNode*) { EXPECT_EQ(t.pixel(40, 40), kRed); },
         [](ResourceReload& t, WKNode* node) {
             EXPECT_EQ(t.pixel(40, 40), kGreen);
             WKParticleSystem* system = static_cast<WKParticleSystem*>(node);
             EXPECT_EQ(system->getTotalParticles(), 20u);
             // Its clock ran on from when it was made (to a frame); started
             // again, it would be near the 0.7 s since the change.
             EXPECT_NEAR(system->getElapsed(), t.ran, 1.01 / t.GetParam());
             EXPECT_TRUE(system->isActive());
         }},
        {"bitmap font", "font.fnt",
         [](ResourceReload& t) {
             t.writeFile("page.png", halves(16, 8, kRed, kBlue));
             t.writeFile("font.fnt", font(0, 8));
         },
         [] { return static_cast<WKNode*>(WKLabelBMFont::createWithString("AA", "font.fnt")); },
         [](ResourceReload& t) { t.writeFile("font.fnt", font(8, 6)); }, 0,
         [](ResourceReload& t, WKNode* node) {
             EXPECT_EQ(node->getContentSize().width, 16.0f);
             EXPECT_EQ(t.pixel(40, 40), kRed);
         },
         [](ResourceReload& t, WKNode* node) {
             // Laid out again: the glyphs from the new squares, 6 apart.
             EXPECT_EQ(node->getContentSize().width, 14.0f);
             EXPECT_EQ(t.pixel(40, 40), kBlue);
             EXPECT_EQ(node->getChildrenCount(), 2u);
         }},
    };
}

// Each kind: a changed file shows in the node made from it, which keeps its
// place (moved on by its action, not put back by the file) and its action.
// Then the file broken: the last good one stays, named in one line; then
// fixed: one line says it reads again, and the next good save says nothing.
TEST_P(ResourceReload, AChangedFileShowsInTheNodesMadeFromItWhichKeepTheirState) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        kind.writeFirst(*this);
        WKNode* node = kind.make();
        ASSERT_NE(node, nullptr);
        node->setPosition(WKPoint(40, 40));
        // 0.3 points a second: under a pixel in the test's time.
        node->runAction(WKMoveBy::create(100.0f, WKPoint(30, 0)));
        scene->addChild(node);
        ran = run(1.0);
        kind.before(*this, node);
        const WKPoint moved = node->getPosition();
        EXPECT_GT(moved.x, 40.0f);

        kind.change(*this);
        ran += run(kind.settle);
        kind.after(*this, node);
        EXPECT_GT(node->getPosition().x, moved.x);
        EXPECT_LT(node->getPosition().x, 41.0f);
        EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(node), 1u);

        const uint32_t shown = pixel(40, 40);
        LogCapture log;
        writeFile(kind.file, "<plist><dict><key>broken");
        run(kind.settle);
        EXPECT_EQ(pixel(40, 40), shown);
        EXPECT_EQ(log.count(kind.file), 1u);
        EXPECT_EQ(log.lines().size(), 1u);

        LogCapture fixed;
        kind.change(*this);
        run(kind.settle);
        kind.change(*this);
        run(kind.settle);
        EXPECT_EQ(pixel(40, 40), shown);
        EXPECT_EQ(fixed.count("reads again"), 1u);
        EXPECT_EQ(fixed.count(kind.file), 1u);
        EXPECT_EQ(fixed.lines().size(), 1u);

        scene->removeChildWithCleanup(node, true);
    }
}

// Without a watcher nothing is remembered or taken: a file changed while not
// watching leaves the nodes as they were.
TEST_P(ResourceReload, NothingIsTakenAgainWithoutWatching) {
    WKResourceWatcher::stop();
    writeFile("sheet.png", halves(8, 4, kRed, kBlue));
    writeFile("sheet.plist", sheet("{{0,0},{4,4}}"));
    WKSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    WKSprite* sprite = WKSprite::createWithSpriteFrameName("tile");
    sprite->setScale(4.0f);
    sprite->setPosition(WKPoint(40, 40));
    scene->addChild(sprite);
    writeFile("sheet.plist", sheet("{{4,0},{4,4}}"));
    run(0.05);
    EXPECT_FALSE(WKSpriteFrameCache::sharedSpriteFrameCache()->reloadFile(m_dir.file("sheet.plist")));
    run(0);
    EXPECT_EQ(pixel(40, 40), kRed);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ResourceReload, ::testing::Values(30, 60, 144));

}  // namespace
