// pixel-art: a 320 x 180 pixel-art scene scaled up crisply in a window. The
// design resolution's pixel-perfect policy draws the whole scene at its own
// size into a texture and shows it at the largest whole factor that fits
// the window (3 in the default 1136 x 640), nearest-filtered and centred
// with black bars, so every art pixel is a solid square, also under a
// sprite that moves by fractions of a pixel or turns. Resize the window: the
// picture takes the new factor and stays crisp. Started through the
// launcher, headless or in a window:
//
//   pixel-art --headless --frames 90 --screenshot shot.png [--size 800x500] [--snapshot NAME] [--watch] [--pan]
//             [--show-all]
//
// The level is three screens wide: a camera follows the hero with a dead
// zone and smoothing, over two layers that move slower than the world (a
// cloud at a quarter, hills at half, repeating), under a sky and a sun that
// stay on the screen. The camera and every layer move by whole pixels of
// the small picture, so nothing shimmers while it pans. The hero walks on
// the world's fixed steps; every half second of them the program prints
// the camera's position, the same at any --fps. --pan starts the hero
// where the camera starts following at once, walking faster.
//
// --snapshot NAME: at the 30th frame the scene is also drawn into a render
// texture of its own size and saved as a PNG named NAME in the program's
// data folder (the path is printed).
//
// The art is made in code, texel by texel. Every sprite draws through a
// shader of the program's own, Resources/scanlines.fsh beside the
// executable: scan lines, every other row of the 320 x 180 picture a
// quarter darker ("u_darkness", set by name). With --watch (a launcher
// option) the file is taken again when it changes: edit it while
// `pixel-art --window --watch` runs and the picture shows the new shader at
// the next frame; a version that does not compile is named with its line
// in the log, and the last good one stays.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/linux/wick_linux.h"

using namespace wick;

namespace {

const WKSize kDesign(320, 180);
// --snapshot's file name; empty when none is asked for.
std::string s_snapshot;
bool s_pan = false;
// --show-all: the picture fitted to the window at any factor (bars on two
// sides), for comparing with the pixel-perfect picture.
bool s_showAll = false;
// The level: three screens wide.
const float kLevelWidth = 960;

// A texture from rows of characters, top row first, each character a texel
// of the palette's colour ('.' transparent), sampled nearest.
WKTexture2D* art(const std::vector<std::string>& rows) {
    struct Entry {
        char key;
        unsigned char r, g, b;
    };
    static const Entry kPalette[] = {
        {'k', 24, 20, 37},   {'w', 244, 244, 236}, {'s', 240, 184, 136}, {'r', 200, 48, 56},
        {'b', 56, 88, 200},  {'y', 252, 216, 64},  {'o', 236, 140, 44},  {'g', 72, 168, 72},
        {'d', 40, 112, 56},  {'m', 140, 92, 52},   {'n', 100, 60, 36},   {'l', 180, 124, 76},
        {'c', 92, 148, 252},
    };
    const int high = static_cast<int>(rows.size());
    const int wide = static_cast<int>(rows[0].size());
    std::vector<unsigned char> pixels(static_cast<size_t>(wide * high * 4), 0);
    for (int y = 0; y < high; ++y) {
        for (int x = 0; x < wide; ++x) {
            for (const Entry& e : kPalette) {
                if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == e.key) {
                    unsigned char* p = &pixels[static_cast<size_t>((y * wide + x) * 4)];
                    p[0] = e.r;
                    p[1] = e.g;
                    p[2] = e.b;
                    p[3] = 255;
                }
            }
        }
    }
    WKTexture2D* texture = new WKTexture2D();
    if (!texture->initWithData(pixels.data(), kWKTexture2DPixelFormat_RGBA8888, static_cast<unsigned int>(wide),
                               static_cast<unsigned int>(high),
                               WKSize(static_cast<float>(wide), static_cast<float>(high)))) {
        texture->release();
        return nullptr;
    }
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

class Meadow : public WKLayer {
public:
    WK_CREATE_FUNC(Meadow);

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        WKTexture2D* sky = art({"c"});
        WKTexture2D* sun = art({"...yyyy...", "..yyyyyy..", ".yyyyyyyy.", "yyyyyyyyyy", "yyyyyyyyyy",
                                "yyyyyyyyyy", "yyyyyyyyyy", ".yyyyyyyy.", "..yyyyyy..", "...yyyy..."});
        WKTexture2D* ground = art({"gggggggggggggggg", "gdggggdggggggdgg", "dddddddddddddddd", "mmmmnmmmmmmmnmmm",
                                   "mmmmmmmmlmmmmmmm", "mnmmmmmmmmmmmmnm", "mmmmmmnmmmmmmmmm", "mmlmmmmmmmmlmmmm"});
        WKTexture2D* hero = art({"...kkkk...", "..krrrrk..", ".krrrrrrk.", ".kkssssk..", ".kswskwsk.",
                                 ".ksssssk..", "..kssssk..", ".kbbbbbbk.", "kbbbbbbbbk", "ksbbbbbbsk",
                                 "kkbbbbbbkk", "..bbkkbb..", "..kk..kk..", ".kkk..kkk."});
        WKTexture2D* crate = art({"nnnnnnnnnnnn", "nllllllllnln", "nlnllllllnln", "nllnllllnlln", "nlllnllnllln",
                                  "nllllnnlllln", "nllllnnlllln", "nlllnllnllln", "nllnllllnlln", "nlnllllllnln",
                                  "nnllllllllnn", "nnnnnnnnnnnn"});
        // Far hills, 64 texels a repeat, and a cloud.
        std::vector<std::string> hillRows(24, std::string(64, '.'));
        for (int x = 0; x < 64; ++x) {
            const int high = 10 + (x < 32 ? x : 63 - x) / 3;
            for (int y = 24 - high; y < 24; ++y) {
                hillRows[static_cast<size_t>(y)][static_cast<size_t>(x)] = y == 24 - high ? 'g' : 'd';
            }
        }
        WKTexture2D* hills = art(hillRows);
        WKTexture2D* cloud = art({"....wwwwww..........", "..wwwwwwwwwww..www..", ".wwwwwwwwwwwwwwwwww.",
                                  "wwwwwwwwwwwwwwwwwwww", ".wwwwwwwwwwwwwwwwww.", "...wwwwwwwwwwwwww..."});
        if (!sky || !sun || !ground || !hero || !crate || !hills || !cloud) {
            return false;
        }

        // One program of the program's own for every sprite: the engine's
        // sprite vertex stage and the fragment stage in scanlines.fsh.
        // Sprites sharing it still draw together, a call for each texture.
        // A file that does not build is named in the log with its line, and
        // the sprites draw as on the engine's own program.
        m_pScanLines = WKGLProgram::createWithFragmentFile("scanlines.fsh");
        m_pScanLines->setUniform("u_darkness", 0.25f);
        std::printf("pixel-art: scan lines from scanlines.fsh%s\n",
                    m_pScanLines->lastBuildFailed() ? " did not build (see the log)" : "");
        std::fflush(stdout);

        // The camera: the world is its children. It looks at the screen's
        // centre first and follows the hero once it walks past the dead
        // zone's right edge, 20 pixels right of the centre, easing in over a
        // time constant of 0.4 s, never showing outside the level.
        m_pCamera = WKCamera2D::create();
        m_pCamera->setPosition(WKPoint(kDesign.width / 2, kDesign.height / 2));
        m_pCamera->setDeadZone(WKRect(-150, -90, 170, 180));
        m_pCamera->setSmoothing(0.4f);
        m_pCamera->setLimits(WKRect(0, 0, kLevelWidth, kDesign.height));
        // The hero is drawn where its steps put it: so is the view.
        m_pCamera->setDrawnBetweenSteps(false);

        // On the screen: the sky, one texel stretched over the picture, and
        // the sun.
        WKSprite* skySprite = WKSprite::createWithTexture(sky);
        skySprite->setAnchorPoint(WKPointZero);
        skySprite->setScaleX(kDesign.width);
        skySprite->setScaleY(kDesign.height);
        place(skySprite, this);
        WKSprite* sunSprite = WKSprite::createWithTexture(sun);
        sunSprite->setPosition(WKPoint(268, 148));
        place(sunSprite, this);
        // A cloud at a quarter of the camera's motion, hills at half of it,
        // repeated across the screen.
        WKParallaxLayer* clouds = WKParallaxLayer::create(m_pCamera, WKPoint(0.25f, 0.25f));
        WKSprite* cloudSprite = WKSprite::createWithTexture(cloud);
        cloudSprite->setAnchorPoint(WKPointZero);
        cloudSprite->setPosition(WKPoint(120, 120));
        place(cloudSprite, clouds);
        addChild(clouds);
        WKParallaxLayer* far = WKParallaxLayer::create(m_pCamera, WKPoint(0.5f, 0.5f));
        far->setRepeat(WKSize(64, 0));
        WKSprite* hillSprite = WKSprite::createWithTexture(hills);
        hillSprite->setAnchorPoint(WKPointZero);
        hillSprite->setPosition(WKPoint(0, 16));
        place(hillSprite, far);
        addChild(far);
        addChild(m_pCamera);
        // The ground: 60 tiles of 16 x 8, scaled twice high, along the level.
        for (int i = 0; i < 60; ++i) {
            WKSprite* tile = WKSprite::createWithTexture(ground);
            tile->setAnchorPoint(WKPointZero);
            tile->setScaleY(2);
            tile->setPosition(WKPoint(16.0f * i, 0));
            place(tile);
        }
        // A crate that turns: nearest samples in the small picture keep its
        // pixels whole at any angle.
        m_pCrate = WKSprite::createWithTexture(crate);
        m_pCrate->setPosition(WKPoint(220, 26));
        m_pCrate->setRotation(20);
        place(m_pCrate);
        // The hero walks by fractions of a pixel a frame.
        m_pHero = WKSprite::createWithTexture(hero);
        m_pHero->setAnchorPoint(WKPoint(0.5f, 0));
        m_pHero->setPosition(WKPoint(s_pan ? 170.0f : 40.0f, 16));
        m_pHero->setScale(2);
        place(m_pHero);
        m_pCamera->follow(m_pHero);
        scheduleUpdate();
        scheduleFixedUpdate();
        return true;
    }

    // A sprite of the scene, drawn through the scan lines: in the world
    // unless a parent is given.
    void place(WKSprite* sprite, WKNode* parent = nullptr) {
        sprite->setShaderProgram(m_pScanLines);
        (parent ? parent : m_pCamera)->addChild(sprite);
    }

    void update(float dt) override {
        if (++m_nFrames == 30 && !s_snapshot.empty()) {
            snapshot();
        }
        m_pCrate->setRotation(m_pCrate->getRotation() + 33.3f * dt);
    }

    // The hero walks by fractions of a pixel a step, back to the start at
    // the level's end.
    void fixedUpdate(float step) override {
        const float x = m_pHero->getPositionX() + (s_pan ? 60.0f : 23.7f) * step;
        m_pHero->setPositionX(x > kLevelWidth ? 0.0f : x);
        if (++m_nSteps % 30 == 0) {
            const WKPoint at = m_pCamera->getPosition();
            std::printf("pixel-art: step %d camera %.4f %.4f\n", m_nSteps, at.x, at.y);
            std::fflush(stdout);
        }
    }

private:
    // The scene as it stands, drawn into a texture and saved.
    void snapshot() {
        WKRenderTexture* picture = WKRenderTexture::create(static_cast<int>(kDesign.width),
                                                           static_cast<int>(kDesign.height));
        if (!picture) {
            return;  // logged
        }
        picture->beginWithClear(0, 0, 0, 1);
        visit();
        picture->end();
        if (picture->saveToFile(s_snapshot.c_str())) {
            std::printf("pixel-art: saved %s%s\n", WKFileUtils::sharedFileUtils()->getWritablePath().c_str(),
                        s_snapshot.c_str());
            std::fflush(stdout);
        }
    }

    int m_nFrames = 0;
    int m_nSteps = 0;
    WKCamera2D* m_pCamera = nullptr;
    WKGLProgram* m_pScanLines = nullptr;
    WKSprite* m_pHero = nullptr;
    WKSprite* m_pCrate = nullptr;
};

class PixelArtApp : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        // The one call the crisp picture needs.
        view->setDesignResolutionSize(kDesign.width, kDesign.height,
                                      s_showAll ? kResolutionShowAll : kResolutionPixelPerfect);
        director->setAnimationInterval(1.0 / 60);
        const WKSize frame = view->getFrameSize();
        if (s_showAll) {
            std::printf("pixel-art: %.0f x %.0f shown all at %.3gx in %.0f x %.0f\n", kDesign.width, kDesign.height,
                        static_cast<double>(view->getScaleX()), frame.width, frame.height);
        } else {
            std::printf("pixel-art: %.0f x %.0f shown at %dx in %.0f x %.0f\n", kDesign.width, kDesign.height,
                        view->getPixelPerfectFactor(), frame.width, frame.height);
        }
        std::fflush(stdout);

        Meadow* meadow = Meadow::create();
        if (!meadow) {
            return false;
        }
        WKScene* scene = WKScene::create();
        scene->addChild(meadow);
        director->runWithScene(scene);
        started = true;
        return true;
    }
    void applicationDidEnterBackground() override { WKDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { WKDirector::sharedDirector()->startAnimation(); }

    bool started = false;
};

}  // namespace

int main(int argc, char** argv) {
    WKLauncher launcher("pixel-art");
    launcher.options().title = "Pixel art";
    launcher.options().width = 1136;
    launcher.options().height = 640;
    launcher.addOption("--pan", nullptr, "start the hero where the camera follows it at once, walking faster",
                       [](const char*, std::string*) {
                           s_pan = true;
                           return true;
                       });
    launcher.addOption("--show-all", nullptr, "fit the picture to the window at any factor instead of a whole one",
                       [](const char*, std::string*) {
                           s_showAll = true;
                           return true;
                       });
    launcher.addOption("--snapshot", "NAME", "save the scene at the 30th frame as NAME in the data folder",
                       [](const char* name, std::string*) {
                           s_snapshot = name;
                           return true;
                       });
    if (!launcher.parseArguments(argc, argv)) {
        return launcher.parseStatus();
    }
    PixelArtApp app;
    const int status = launcher.run(app);
    return app.started ? status : 1;
}
