/*
 * Builds each screen's scene through its static factory and checks the result without running it.
 * The menu screens must give a scene with a single child, while gameplay must give three layers in
 * a fixed drawing order.
 */
#include <gtest/gtest.h>

#include "engine/nodes/WKParallaxLayer.h"
#include "engine/nodes/WKScene.h"
#include "game/gameplay/GamePlayScene.h"
#include "game/screens/AEStoreMenu.h"
#include "game/screens/GameMenu.h"
#include "game/screens/GameModeSelectionScreen.h"
#include "tests/support/DirectorTestEnv.h"

using SceneFactoryTest = DirectorTestEnv;

// The screens reach each other only through these factories.
TEST_F(SceneFactoryTest, EveryScreenBuildsItsScene) {
    typedef wick::WKScene* (*Factory)();
    const Factory factories[] = {&GameMenu::scene, &AEStoreMenu::scene, &GameModeSelectionScreen::scene};
    for (Factory factory : factories) {
        wick::WKScene* scene = factory();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getChildrenCount(), 1u);
    }
}

TEST_F(SceneFactoryTest, GameplaySceneHasHudBackgroundAndRunLayers) {
    wick::WKScene* scene = GamePlayScene::scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 3u);
    // The gameplay layer pointers are read only after scene() has run, since building the scene
    // fills them.
    EXPECT_EQ(gameplay::hudLayer->getParent(), scene);
    EXPECT_EQ(gameplay::hudLayer->getZOrder(), 1);
    EXPECT_EQ(gameplay::backgroundLayer->getZOrder(), -1);
}
