// The game-over screen's title at every screen class, as a player sees it:
// the real finish art drawn by real GL under the banner ad, read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/BannerView.h"
#include "engine/base/WKArray.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKMenu.h"
#include "engine/sprites/WKSprite.h"
#include "game/gameplay/GamePlayScene.h"
#include "tests/game/app/AppTestEnv.h"

namespace {

BannerView* bannerOf(wick::WKScene* scene) {
    wick::WKArray* children = scene ? scene->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        if (BannerView* banner = dynamic_cast<BannerView*>(children->objectAtIndex(i))) {
            return banner;
        }
    }
    return nullptr;
}

// The title's face: the art's gradient from light gold to orange, full red
// and little blue. Everything else above the board lies under the art's
// dark veil, and the board's parchment is bluer, so nothing else there
// passes.
bool isTitleFace(const uint8_t* rgba) { return rgba[0] >= 240 && rgba[1] >= 140 && rgba[2] <= 175; }

using GameOverTitleTest = AppTestEnv;

TEST_F(GameOverTitleTest, TheTitleStandsClearBelowTheBannerAndAboveTheRowsAtEverySize) {
    struct Size {
        int width, height;
    };
    // A smaller phone, the small phone, the tablet, the retina tablet and
    // the wide phone.
    const Size sizes[] = {{480, 320}, {960, 640}, {1024, 768}, {2048, 1536}, {1136, 640}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ASSERT_NO_FATAL_FAILURE(startApp(size.width, size.height, seedWithFirstDraw(false)));
        wick::WKDirector* director = wick::WKDirector::sharedDirector();
        director->replaceScene(GamePlayScene::scene());
        ASSERT_NO_FATAL_FAILURE(frames(2));
        GamePlayScene* run = screen<GamePlayScene>();
        ASSERT_NE(run, nullptr);
        run->showGameOverScreen();
        ASSERT_NO_FATAL_FAILURE(frames(1));

        const wick::WKSize win = director->getWinSize();
        const float perPoint = static_cast<float>(size.height) / win.height;
        BannerView* banner = bannerOf(director->getRunningScene());
        ASSERT_NE(banner, nullptr);
        // Rows of the frame counted from the top.
        const int bannerBottom = static_cast<int>((win.height - banner->getPositionY()) * perPoint + 0.5f);
        ASSERT_GT(bannerBottom, 0);

        // Everything the screen lays over its art above the buttons (rows,
        // shells, badge) starts below the title.
        wick::WKNode* gameOver = gameplay::hudLayer->getChildByTag(gameplay::kGameOverTag);
        ASSERT_NE(gameOver, nullptr);
        float rowsTopPoints = 0;
        wick::WKArray* children = gameOver->getChildren();
        for (unsigned int i = 1; i < children->count(); ++i) {
            wick::WKNode* node = static_cast<wick::WKNode*>(children->objectAtIndex(i));
            if (dynamic_cast<wick::WKMenu*>(node)) {
                continue;
            }
            const wick::WKRect box = node->boundingBox();
            rowsTopPoints = std::max(rowsTopPoints, gameOver->convertToWorldSpace(box.origin).y + box.size.height);
        }
        const int rowsTop = static_cast<int>((win.height - rowsTopPoints) * perPoint);
        ASSERT_GT(rowsTop, bannerBottom);

        // The rows of the frame that show the title's face, between the
        // banner and the rows.
        const std::vector<uint8_t>& frame = runner->lastFrame();
        ASSERT_EQ(frame.size(), static_cast<size_t>(size.width) * size.height * 4);
        int first = -1, last = -1, face = 0;
        for (int row = bannerBottom; row < rowsTop; ++row) {
            const uint8_t* line = &frame[static_cast<size_t>(size.height - 1 - row) * size.width * 4];
            int inRow = 0;
            for (int x = 0; x < size.width; ++x) {
                inRow += isTitleFace(line + x * 4) ? 1 : 0;
            }
            if (inRow > 0) {
                first = first < 0 ? row : first;
                last = row;
                face += inRow;
            }
        }
        // The whole face shows (its area at this size), and its dark
        // outline, 6 of 640 points of the height wide, fits between the
        // banner and the face and between the face and the rows.
        ASSERT_GE(first, 0) << "no title below the banner";
        EXPECT_GT(face, size.width * size.height / 400);
        const int outline = (size.height * 6 + 639) / 640;
        EXPECT_GT(first - bannerBottom, outline) << "the title's top reaches the banner";
        EXPECT_GT(rowsTop - last, outline) << "the title's foot reaches the rows";

        controller.reset();
        runner.reset();
    }
}

}  // namespace
