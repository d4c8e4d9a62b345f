#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/WADefinitions.h"
#include "audio/WickAudioEngine.h"
#include "engine/platform/linux/wick_linux.h"
#include "extensions/gui/base/TouchGroup.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/gui/GUIReader.h"
#include "tests/extensions/gui/GuiTestEnv.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"

// The code docs/core-calls.md shows, compiled and run as written. The lines
// between a "README:" marker and "README: end" must be the page's code
// block of that name, word for word: the wick_docs_core_calls test compares
// them.

using namespace wick;
using namespace wick::extension;

namespace {

// OpenAL plays to its null output here, never to a sound card; a driver
// chosen from outside is kept.
struct NullAudioOutput {
    NullAudioOutput() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    }
} s_nullAudioOutput;

// README: scheduling
class Spawner : public WKLayer {
public:
    static Spawner* create() {
        Spawner* layer = new Spawner();
        if (layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        scheduleUpdate();                                    // update(dt) once a frame
        schedule(schedule_selector(Spawner::spawn), 1.0f);   // spawn(dt) once a second
        return true;
    }

    void update(float dt) override {
        // The first update after a long frame gets all of it: clamp
        // before integrating motion.
        dt = std::min(dt, 1.0f / 20);
        distance += speed * dt;
    }

    void spawn(float /*dt*/) { ++spawned; }

    float speed = 60.0f;
    float distance = 0.0f;
    int spawned = 0;
};
// README: end

// README: time
class Glider : public WKLayer {
public:
    static Glider* create() {
        Glider* layer = new Glider();
        if (layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        scheduleFixedUpdate();   // fixedUpdate(step) once per step of the world
        scheduleUpdate();        // update(dt) once a frame, for drawing
        return true;
    }

    // From a key, a button or a touch handler: taken at the next step.
    void jump() { jumpAsked = true; }

    void fixedUpdate(float step) override {
        previousX = x;
        if (jumpAsked) {
            jumpAsked = false;
            ++jumps;
        }
        x += speed * step;       // ten seconds move 600 points at any frame rate
    }

    void update(float /*dt*/) override {
        // Drawn between the last two steps.
        const float alpha = WKDirector::sharedDirector()->getFixedStepAlpha();
        shownX = previousX + (x - previousX) * alpha;
    }

    float speed = 60.0f;
    float x = 0.0f;
    float previousX = 0.0f;
    float shownX = 0.0f;
    bool jumpAsked = false;
    int jumps = 0;
};
// README: end

// README: touches
class Pad : public WKLayer {
public:
    static Pad* create() {
        Pad* layer = new Pad();
        if (layer->init()) {
            layer->setTouchMode(kWKTouchesOneByOne);
            layer->setTouchEnabled(true);   // registered while the layer is in the running scene
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    // True claims the touch: its moves and its end come here too.
    bool touchBegan(WKTouch* touch, WKEvent* /*event*/) override {
        start = touch->getLocation();       // design points, y up
        return true;
    }
    void touchEnded(WKTouch* touch, WKEvent* /*event*/) override { end = touch->getLocation(); }

    WKPoint start;
    WKPoint end;
};
// README: end

// README: keys
class Walker : public WKLayer {
public:
    static Walker* create(WKSprite* sprite) {
        Walker* layer = new Walker();
        if (layer->init()) {
            layer->sprite = sprite;
            layer->addChild(sprite);
            layer->setKeyboardEnabled(true);   // registered while the layer is in the running scene
            layer->scheduleUpdate();
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    // Polling, once a frame: the arrows move the sprite while held.
    void update(float dt) override {
        WKPoint step(0, 0);
        if (WKKeyboard::isDown(kWKKeyLeft)) step.x -= 1;
        if (WKKeyboard::isDown(kWKKeyRight)) step.x += 1;
        if (WKKeyboard::isDown(kWKKeyDown)) step.y -= 1;
        if (WKKeyboard::isDown(kWKKeyUp)) step.y += 1;
        sprite->setPosition(sprite->getPosition() + step * (speed * dt));
        // Pressed since the frame before: a tap shorter than a frame counts too.
        if (WKKeyboard::wasPressed(kWKKeyX)) ++shots;
    }

    // An event, once per press however long the key is held.
    void keyPressed(WKKeyCode code) override {
        if (code == kWKKeySpace) {
            ++jumps;
        }
    }

    WKSprite* sprite = nullptr;
    float speed = 100.0f;   // points a second
    int jumps = 0;
    int shots = 0;
};
// README: end

// README: mouse
class Aimer : public WKLayer {
public:
    static Aimer* create(WKSprite* gun) {
        Aimer* layer = new Aimer();
        if (layer->init()) {
            layer->gun = gun;
            layer->addChild(gun);
            layer->setMouseEnabled(true);       // registered while the layer is in the running scene
            WKMouse::setCursor(kWKSystemCursorCrosshair);
            layer->scheduleUpdate();
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    // Polling, once a frame: the gun turns towards the mouse, no button needed.
    void update(float /*dt*/) override {
        const WKPoint to = WKMouse::position() - gun->getPosition();
        gun->setRotation(-atan2f(to.y, to.x) * 180.0f / 3.14159265f);   // degrees, clockwise
    }

    void mousePressed(WKMouseButton button, WKPoint at) override {
        if (button == kWKMouseButtonRight) {
            ++shots;
            lastShot = at;
            shiftHeld = (WKKeyboard::modifiers() & kWKModifierShift) != 0;
        }
    }

    // A notch away from the user zooms in by a tenth.
    void mouseWheel(float /*dx*/, float dy) override {
        zoom = std::max(0.25f, std::min(4.0f, zoom * powf(1.1f, dy)));
        setScale(zoom);
    }

    // Held for a camera: the pointer hidden and kept in the window, and
    // the mouse heard by how far it moves (also WKMouse::delta()).
    static void holdTheMouse(bool hold) {
        WKMouse::setRelativeMode(hold);
    }
    void mouseMovedBy(WKPoint by) override {
        if (WKMouse::isRelativeMode()) turned += by.x;
    }
    // A pointer drawn from an image, pointing with its pixel (8, 8).
    static void drawnPointer() {
        WKMouse::setCursorImage("crosshair.png", WKPoint(8, 8));
    }

    WKSprite* gun = nullptr;
    int shots = 0;
    WKPoint lastShot;
    bool shiftHeld = false;
    float zoom = 1.0f;
    float turned = 0.0f;
};
// README: end

// README: text typed
class NameEntry : public WKLayer {
public:
    static NameEntry* create() {
        NameEntry* layer = new NameEntry();
        if (layer->init()) {
            layer->setTextInputEnabled(true);   // the text typed, while in the running scene
            layer->setKeyboardEnabled(true);    // Backspace and Return, as keys
            WKKeyboard::setRepeatEnabled(true); // Backspace held erases on
            layer->hint = "press " + wkKeyCodePrintedName(kWKKeyW) + " to jump";
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    void textEntered(const char* utf8) override {
        if (name.size() < 16) {
            name += utf8;
        }
    }

    void keyPressed(WKKeyCode code) override {
        if (code == kWKKeyBackspace) {
            eraseOne();
        } else if (code == kWKKeyReturn) {
            done = true;
        }
    }
    void keyRepeated(WKKeyCode code) override {
        if (code == kWKKeyBackspace) {
            eraseOne();
        }
    }

    // The last character, however many bytes it takes.
    void eraseOne() {
        while (!name.empty() && (name.back() & 0xC0) == 0x80) {
            name.pop_back();
        }
        if (!name.empty()) {
            name.pop_back();
        }
    }

    std::string name;
    std::string hint;
    bool done = false;
};
// README: end

// README: pads
class PadReader : public WKLayer {
public:
    static PadReader* create() {
        PadReader* layer = new PadReader();
        if (layer->init()) {
            layer->setGamepadEnabled(true);    // registered while the layer is in the running scene
            WKGamepads::setDeadZone(0.25f);    // every pad: a stick nearer its rest than this reads 0
            layer->scheduleUpdate();
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    void gamepadConnected(int pad) override { WKLog("pad %d plugged in", pad); }
    void gamepadButtonPressed(int /*pad*/, WKGamepadButton button) override {
        if (button == kWKGamepadButtonA) {
            ++jumps;
        }
    }

    // Polling, once a frame: pad 0's left stick, and its d-pad.
    void update(float /*dt*/) override {
        stickX = WKGamepads::axis(0, kWKGamepadAxisLeftX);
        if (WKGamepads::isDown(0, kWKGamepadButtonDpadLeft)) {
            stickX = -1;
        }
    }

    int jumps = 0;
    float stickX = 0;
};
// README: end

// README: pad-extras
void setUpPads() {
    // A stick SDL does not know: its id, its name, then what each button and axis is.
    WKGamepads::addMappings("03000000de280000ff11000001000000,Arcade Stick,a:b0,b:b1,leftx:a0,lefty:a1,");
}

void readPad(int pad) {
    if (WKGamepads::wasPressed(pad, kWKGamepadButtonA)) {       // once per press
        WKLog("%s jumps", WKGamepads::name(pad).c_str());
        WKGamepads::rumble(pad, 0.3f, 0.6f, 0.2f);                     // low, high motor; seconds
    }
}
// README: end

// README: input-actions
// Resources/actions.txt, one action a line:
//     jump: key space, key up, pad a
//     left: key left, key a, pad dpleft, pad leftx-
//     right: key right, key d, pad dpright, pad leftx+
class Runner : public WKLayer, public WKInputActionsDelegate {
public:
    static Runner* create() {
        Runner* layer = new Runner();
        if (layer->init()) {
            layer->actions.load();              // actions.txt, then the player's own over it
            layer->actions.setDelegate(layer);  // actionPressed and actionReleased as they come
            layer->scheduleUpdate();
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    // An event, once per press of the action whichever binding took it.
    void actionPressed(const std::string& action) override {
        if (action == "jump") {
            ++jumps;
        }
    }

    // Polling, once a frame: a key reads 1, a stick its part of the way.
    void update(float dt) override {
        x += (actions.value("right") - actions.value("left")) * speed * dt;
    }

    WKInputActions actions;   // leaves the dispatchers when the layer goes
    float x = 0;
    float speed = 100.0f;     // points a second
    int jumps = 0;
};
// README: end

// README: window
class WindowedGame : public WKApplication {
public:
    bool applicationDidFinishLaunching() override {
        WKDirector* director = WKDirector::sharedDirector();
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        director->setOpenGLView(view);
        view->setDesignResolutionSize(480, 320, kResolutionShowAll);   // whole, at one scale, bars around
        director->runWithScene(WKScene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    // A new size, in pixels: the view has already fitted the design into it.
    void applicationScreenSizeChanged(int width, int height) override {
        WKLog("the window is now %d x %d", width, height);
    }

    // F11, say, from a layer's keyPressed.
    static void toggleFullscreen() {
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        view->setFullscreen(!view->isFullscreen());
    }

    // The title, the icon and vertical sync change at any time.
    static void showLevel(int level) {
        WKEGLView* view = WKEGLView::sharedOpenGLView();
        view->setTitle(("Windowed Game, level " + std::to_string(level)).c_str());
        view->setIcon("icon.png");       // a PNG, scaled down to 256 a side
        view->setVsync(true);
    }
};

void chooseWindow(WKLaunchOptions& options) {
    options.title = "Windowed Game";
    options.icon = "icon.png";       // a PNG, found as any file is
    options.resizable = true;        // the user may resize the window
    options.vsync = true;            // the swap waits for the display's refresh
    // options.fullscreen = true;    // or --fullscreen on the command line
}
// README: end

// README: actions
class Field : public WKLayer {
public:
    static Field* create() {
        Field* layer = new Field();
        if (layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    void launch(WKSprite* ball) {
        // Move for 1 s, fade out for 0.5 s, then call back; the list ends in nullptr.
        ball->runAction(WKSequence::create(WKMoveTo::create(1.0f, WKPoint(200, 100)), WKFadeOut::create(0.5f),
                                           WKCallFuncN::create(this, callfuncN_selector(Field::gone)), nullptr));
        ball->runAction(WKRepeatForever::create(WKRotateBy::create(2.0f, 360)));
        // ball->stopAllActions() would end both.
    }

    void gone(WKNode* ball) { ball->removeFromParentWithCleanup(true); }
};
// README: end

void lifetime(WKScene* scene) {
    // README: lifetime
    // create functions return autoreleased objects: released at the end of
    // this frame unless something keeps them.
    WKSprite* ball = WKSprite::createWithFile("ball.png");   // null if it cannot be loaded (logged)
    if (!ball) {
        WKLog("no ball: put ball.png in the resource folder");
        return;
    }
    scene->addChild(ball);                                   // the parent keeps it ...
    ball->removeFromParentWithCleanup(true);                  // ... until it is removed

    WKArray* bullets = WKArray::create();
    bullets->retain();                                       // kept past this frame by hand ...
    bullets->addObject(WKSprite::createWithFile("ball.png")); // containers keep their elements
    // ... and let go when done (in the owner's destructor, say)
    bullets->release();
    // README: end
}

void spriteSheets(WKScene* scene) {
    // README: sprite-sheets
    WKSpriteFrameCache* frames = WKSpriteFrameCache::sharedSpriteFrameCache();
    frames->addSpriteFramesWithFile("runner.plist");         // every frame of the sheet, by name
    WKSprite* runner = WKSprite::createWithSpriteFrameName("run0.png");
    if (!runner) {
        WKLog("no frame run0.png: is runner.plist in the resource folder?");
        return;
    }
    WKAnimation* run = WKAnimation::create();
    for (const char* name : {"run0.png", "run1.png", "run2.png", "run3.png"}) {
        run->addSpriteFrame(frames->spriteFrameByName(name));
    }
    run->setDelayPerUnit(0.1f);                              // each frame shows for 0.1 s
    runner->runAction(WKRepeatForever::create(WKAnimate::create(run)));
    runner->setPosition(WKPoint(64, 64));
    scene->addChild(runner);
    // README: end
}

void tileMaps(WKScene* scene) {
    // README: tile-maps
    WKTMXTiledMap* level = WKTMXTiledMap::create("level.tmx");
    if (!level) {
        WKLog("no level: level.tmx cannot be read (the line above says why)");
        return;
    }
    scene->addChild(level);                                   // drawn from its bottom-left corner
    WKTMXLayer* ground = level->layerNamed("ground");
    const WKPoint cell(2, 7);                                 // third column, eighth row from the top
    if (ground && ground->tileGIDAt(cell) != 0) {
        ground->removeTileAt(cell);                           // a hole in the ground
    }
    // README: end
}

void shaders(WKScene* scene) {
    // README: shaders
    WKGLProgram* glow = WKGLProgram::createWithFragmentFile("glow.fsh");   // never null
    glow->setUniform("u_amount", 0.5f);                  // every sprite drawing with it
    WKShaderCache::sharedShaderCache()->addProgram(glow, "glow");          // found again by key
    for (int i = 0; i < 3; ++i) {
        WKSprite* coin = WKSprite::createWithFile("coin.png");
        if (!coin) {
            return;
        }
        coin->setShaderProgram(WKShaderCache::sharedShaderCache()->programForKey("glow"));
        coin->setPosition(WKPoint(40 + 60 * i, 60));
        if (i == 2) {
            coin->setUniform("u_amount", 1.0f);          // this coin's own: a run of its own
        }
        scene->addChild(coin);
    }
    // README: end
}

int levelReader = 0;

void takingFilesAgain() {
    // README: taking-files-again
    // launcher.options().watchResources = true;  before launcher.run: as --watch does
    WKResourceWatcher* watcher = WKResourceWatcher::sharedResourceWatcher();
    levelReader = watcher->addReader([](const std::string& path) {
        return path.size() > 6 && path.compare(path.size() - 6, 6, ".level") == 0;  // true: taken
    });
    // later: watcher->removeReader(levelReader);
    // README: end
}

void particles(WKScene* scene) {
    // README: particles
    WKParticleSystemQuad* sparks = new WKParticleSystemQuad();
    if (!sparks->initWithTotalParticles(200)) {              // room for 200 at once
        sparks->unscheduleUpdate();                           // a failed init may have scheduled it
        sparks->release();
        return;
    }
    sparks->autorelease();
    sparks->setTexture(WKTextureCache::sharedTextureCache()->addImage("spark.png"));
    sparks->setEmitterMode(kWKParticleModeGravity);          // fly out, pulled by gravity
    sparks->setDuration(kWKParticleDurationInfinity);        // until sparks->stopSystem()
    sparks->setLife(1.0f);                                    // seconds each spark lives
    sparks->setEmissionRate(200 / 1.0f);                      // per second: total / life keeps it full
    sparks->setAngle(90);                                     // upwards ...
    sparks->setAngleVar(30);                                  // ... give or take 30 degrees
    sparks->setSpeed(120);
    sparks->setGravity(WKPoint(0, -200));
    sparks->setStartSize(8);
    sparks->setEndSize(2);
    sparks->setStartColor(wkc4f(1.0f, 0.8f, 0.2f, 1.0f));
    sparks->setEndColor(wkc4f(1.0f, 0.2f, 0.0f, 0.0f));       // fades out as it dies
    sparks->setPosition(WKPoint(128, 40));
    scene->addChild(sparks);
    // README: end
}

// README: gui-files
class Title : public WKLayer {
public:
    static Title* create() {
        Title* layer = new Title();
        if (layer->init()) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    bool init() override {
        if (!WKLayer::init()) {
            return false;
        }
        ui::Widget* root = GUIReader::getInstance()->widgetFromJsonFile("ui/title.json");
        if (!root) {
            return false;                                 // the reader has logged why
        }
        ui::TouchGroup* gui = ui::TouchGroup::create();
        gui->addWidget(root);
        addChild(gui);
        ui::Widget* play = root->getChildByName("play");  // the widget's "name" in the file
        if (!play) {
            WKLog("ui/title.json has no widget named play");
            return false;
        }
        play->setTouchEventListener(this, widgetevent_selector(Title::pressed));
        return true;
    }

    void pressed(WKObject* /*sender*/, int type) {
        if (type == ui::kWidgetTouchEnded) {              // released on the button
            ++plays;
        }
    }

    int plays = 0;
};
// README: end

void saveBest(int score) {
    // README: saved-data
    WKUserDefault* saved = WKUserDefault::sharedUserDefault();
    const int best = saved->getIntegerForKey("best", 0);      // 0 until one is saved
    if (score > best) {
        saved->setIntegerForKey("best", score);              // saved off the frame, by the store's thread
    }
    // README: end
}

void drawIntoTexture(WKScene* scene, WKNode* level) {
    // README: render-texture
    WKRenderTexture* snapshot = WKRenderTexture::create(128, 96);  // points; null (logged) past GL's limits
    if (!snapshot) {
        return;
    }
    snapshot->beginWithClear(0, 0, 0, 0);      // transparent; what is visited now lands in the texture
    level->visit();                            // laid out as on the screen, (0, 0) at the bottom left
    snapshot->end();                           // drawing goes back to the screen
    snapshot->setPosition(WKPoint(200, 180));  // a node: placed by its centre, scaled, rotated
    snapshot->setScale(0.5f);
    scene->addChild(snapshot);
    snapshot->saveToFile("snapshot.png");      // false (logged) when it cannot be written
    // README: end
}

WKDrawNode* drawShapes(WKScene* scene) {
    // README: shapes
    WKDrawNode* shapes = WKDrawNode::create();
    const wkColor4F gold = {1.0f, 0.8f, 0.2f, 1.0f};
    const wkColor4F none = {0, 0, 0, 0};
    shapes->drawCircle(WKPoint(60, 60), 30, gold, 0, none);                // filled, no border
    shapes->drawRect(WKPoint(120, 30), WKPoint(220, 90), none, 2, gold);   // a 2-point outline
    shapes->drawSegment(WKPoint(20, 140), WKPoint(230, 140), 3, gold);     // 3 points wide
    shapes->drawDot(WKPoint(128, 200), 8, gold);
    shapes->drawEllipse(WKPoint(60, 200), 40, 15, none, 2, gold);
    const WKPoint path[] = {WKPoint(150, 170), WKPoint(180, 220), WKPoint(210, 170)};
    shapes->drawPolyline(path, 3, 2, gold);
    scene->addChild(shapes);                                              // all of them: one draw call
    // README: end
    return shapes;
}

WKCamera2D* followWithCamera(WKScene* scene, WKPoint* aimed) {
    // README: camera
    WKCamera2D* camera = WKCamera2D::create();
    scene->addChild(camera);                                   // the world goes under it
    WKLayerColor* ship = WKLayerColor::createWithColorSize(wkc4(255, 200, 0, 255), 8, 8);
    ship->setPosition(WKPoint(300, 40));
    camera->addChild(ship);
    camera->setPosition(WKPoint(128, 128));
    camera->follow(ship);
    camera->setDeadZone(WKRect(-40, -30, 80, 60));            // free inside this box around the centre
    camera->setSmoothing(0.1f);                                // seconds, at any frame rate
    camera->setLimits(WKRect(0, 0, 1000, 400));                // never shows outside the level
    camera->setShakeSeed(42);
    camera->shake(8, 0.5f);                                    // 8 points, gone in half a second
    WKParallaxLayer* far = WKParallaxLayer::create(camera, WKPoint(0.2f, 0.2f));
    far->addChild(WKLayerColor::createWithColorSize(wkc4(40, 40, 90, 255), 32, 256));
    far->setRepeat(WKSize(64, 0));                             // a stripe every 64 points, across
    scene->addChildWithZ(far, -1);
    const WKPoint aim = camera->mouseWorldPosition();          // touches: touchWorldPosition(touch)
    // README: end
    *aimed = aim;
    return camera;
}

std::string screenshotAndPixels(WKScene* scene) {
    // README: screenshot
    const std::string path = WKDirector::sharedDirector()->saveScreenshot("shot.png");  // "" (logged) on failure
    unsigned char checker[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
        const unsigned char v = (i + i / 4) % 2 ? 255 : 40;
        checker[i * 4 + 0] = v;
        checker[i * 4 + 1] = v;
        checker[i * 4 + 2] = v;
        checker[i * 4 + 3] = 255;
    }
    WKTexture2D* pixels = WKTexture2D::createWithPixels(checker, 4, 4);  // autoreleased
    pixels->setAliasTexParameters();                                     // crisp when scaled up
    WKSprite* board = WKSprite::createWithTexture(pixels);
    board->setScale(16);
    scene->addChild(board);
    // README: end
    board->setPosition(WKPoint(128, 128));
    return path;
}

int frameStatistics(WKFrameStatsReport* read) {
    // README: frame-statistics
    WKDirector* director = WKDirector::sharedDirector();
    director->setShowsFrameStats(true);                         // the panel over the scene
    const WKFrameStatsReport stats = director->getFrameStats();
    const WKFrameFigures& last = stats.frame;                   // the last frame drawn
    WKLog("%.2f ms (cpu %.2f), update %.2f ms, %u draws, %u quads, %u GL calls, %u fixed steps", last.wallMs,
          last.cpuMs, last.phaseMs[kWKFramePhaseUpdate], last.draws, last.quads, last.glCalls, last.fixedSteps);
    WKLog("mean %.2f ms, worst %.2f ms of %u frames; %u textures in %llu bytes", stats.mean.wallMs,
          stats.worst.wallMs, stats.windowFrames, stats.state.textures, stats.state.textureBytes);
    const int watch = WKFrameStats::addListener([](const WKFrameFigures& f) {  // each frame as it ends
        if (f.wallMs > 20.0) {
            WKLog("frame %u slow in %s", f.frame, wkFramePhaseName(f.slowestPhase()));
        }
    });
    // README: end
    *read = stats;
    return watch;
}

// The first indented block after `heading` in a page of docs/, as a file
// written from it would hold it.
std::string docsBlock(const std::string& page, const std::string& heading) {
    std::ifstream in(std::string(WICK_SOURCE_DIR) + "/docs/" + page);
    std::string line;
    bool found = false;
    std::string block;
    while (std::getline(in, line)) {
        if (!found) {
            found = line == heading;
        } else if (line.compare(0, 4, "    ") == 0) {
            block += line.substr(4) + "\n";
        } else if (!block.empty()) {
            break;
        }
    }
    return block;
}

// A short, quiet mono WAV file.
std::vector<uint8_t> silentWav() {
    const uint32_t samples = 800;
    const uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> bytes;
    auto text = [&](const char* s) { bytes.insert(bytes.end(), s, s + 4); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    text("RIFF");
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    text("data");
    u32(dataBytes);
    bytes.resize(bytes.size() + dataBytes, 0);
    return bytes;
}

class CoreCallsDoc : public GuiTestEnv {
protected:
    void TearDown() override {
        GuiTestEnv::TearDown();
        wick::AudioEngine::end();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    void putBall() { putPNG("ball.png", 4, 4, std::vector<uint32_t>(16, 0xFF0000FFu)); }
};

}  // namespace

TEST_F(CoreCallsDoc, ObjectLifetime) {
    putBall();
    const unsigned int children = scene->getChildrenCount();
    LogCapture log;
    lifetime(scene);
    EXPECT_EQ(log.count("no ball"), 0u);
    EXPECT_EQ(scene->getChildrenCount(), children);  // added, then removed
    frame();
}

// Each block that loads a file says so and adds nothing when the file is
// missing, where adding the null it was given would crash.
TEST_F(CoreCallsDoc, BlocksWithoutTheirFilesSayWhatIsMissing) {
    const struct {
        void (*block)(WKScene*);
        const char* line;
    } cases[] = {
        {lifetime, "no ball: put ball.png in the resource folder"},
        {spriteSheets, "no frame run0.png: is runner.plist in the resource folder?"},
        {tileMaps, "no level: level.tmx cannot be read (the line above says why)"},
    };
    for (const auto& c : cases) {
        const unsigned int children = scene->getChildrenCount();
        LogCapture log;
        c.block(scene);
        EXPECT_EQ(log.countExactly(c.line), 1) << c.line;
        EXPECT_EQ(scene->getChildrenCount(), children) << c.line;
    }
    frame();
}

TEST_F(CoreCallsDoc, SpriteSheetsAndAnimations) {
    // Four 8 x 8 frames in a row: red, green, blue, white.
    std::vector<uint32_t> texels(32 * 8);
    const uint32_t colours[] = {guitest::kRed, guitest::kGreen, guitest::kBlue, guitest::kWhite};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x) {
            texels[static_cast<size_t>(y * 32 + x)] = colours[x / 8];
        }
    }
    putPNG("runner.png", 32, 8, texels);
    std::string entries;
    for (int i = 0; i < 4; ++i) {
        entries += "<key>run" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" +
                  std::to_string(8 * i) +
                  ",0},{8,8}}</string><key>offset</key><string>{0,0}</string>"
                  "<key>sourceSize</key><string>{8,8}</string></dict>";
    }
    const std::string sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>runner.png</string></dict>"
        "<key>frames</key><dict>" + entries + "</dict></dict></plist>\n";
    wktest::writeFile(m_root + "runner.plist", std::vector<uint8_t>(sheet.begin(), sheet.end()));

    spriteSheets(scene);
    // The colour under the runner, frame by frame, for 0.5 s: each of the
    // four shows in turn, and the animation starts over.
    std::vector<uint32_t> shown;
    for (int i = 0; i < 30; ++i) {
        frame();
        if (shown.empty() || shown.back() != pixel(64, 64)) {
            shown.push_back(pixel(64, 64));
        }
    }
    const std::vector<uint32_t> expected = {guitest::kRed, guitest::kGreen, guitest::kBlue, guitest::kWhite,
                                            guitest::kRed};
    EXPECT_EQ(shown, expected);
}

TEST_F(CoreCallsDoc, TileMaps) {
    putPNG("tiles.png", 8, 8, guitest::solid(8, 8, guitest::kGreen));
    std::string cells;
    for (int i = 0; i < 64; ++i) {
        cells += i ? ",1" : "1";
    }
    const std::string map =
        "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"8\" height=\"8\" "
        "tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" name=\"ground\" tilewidth=\"8\" "
        "tileheight=\"8\"><image source=\"tiles.png\"/></tileset><layer name=\"ground\" width=\"8\" "
        "height=\"8\"><data encoding=\"csv\">" + cells + "</data></layer></map>";
    wktest::writeFile(m_root + "level.tmx", std::vector<uint8_t>(map.begin(), map.end()));

    tileMaps(scene);
    frame();
    // The map covers 64 x 64 points from the origin; the cell of the third
    // column in the bottom row is a hole, its neighbours are ground.
    EXPECT_EQ(pixel(19, 3), guitest::kBlack);
    EXPECT_EQ(pixel(11, 3), guitest::kGreen);
    EXPECT_EQ(pixel(27, 3), guitest::kGreen);
    EXPECT_EQ(pixel(19, 11), guitest::kGreen);
    EXPECT_EQ(inkBox().size.width, 64.0f);
}

// The page's glow.fsh on three white coins: two at half brightness, in one
// draw call, the third at full by its own value, in a second.
TEST_F(CoreCallsDoc, Shaders) {
    putPNG("coin.png", 4, 4, guitest::solid(4, 4, guitest::kWhite));
    std::ofstream(m_root + "glow.fsh") << docsBlock("core-calls.md", "The file `glow.fsh`:");
    shaders(scene);
    frame();
    const unsigned int before = g_uNumberOfDraws;
    scene->visit();
    EXPECT_EQ(g_uNumberOfDraws - before, 2u);
    frame();
    const uint32_t half = pixel(40, 60);
    EXPECT_NEAR(static_cast<int>(half >> 24), 128, 2);
    EXPECT_EQ(pixel(100, 60), half);
    EXPECT_EQ(pixel(160, 60), guitest::kWhite);
}

// A reader of one's own hears of the files it reads; the engine's caches
// pass over them.
TEST_F(CoreCallsDoc, TakingFilesAgain) {
    takingFilesAgain();
    WKResourceWatcher* watcher = WKResourceWatcher::sharedResourceWatcher();
    EXPECT_TRUE(watcher->takeFile(m_root + "first.level"));
    EXPECT_FALSE(watcher->takeFile(m_root + "first.png"));
    watcher->removeReader(levelReader);
    EXPECT_FALSE(watcher->takeFile(m_root + "first.level"));
}

TEST_F(CoreCallsDoc, Particles) {
    putPNG("spark.png", 4, 4, guitest::solid(4, 4, guitest::kWhite));
    particles(scene);
    WKParticleSystemQuad* sparks = nullptr;
    WKArray* children = scene->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
        sparks = sparks ? sparks : dynamic_cast<WKParticleSystemQuad*>(children->objectAtIndex(i));
    }
    ASSERT_NE(sparks, nullptr);
    frames(30);
    EXPECT_GT(sparks->getParticleCount(), 0u);
    EXPECT_LE(sparks->getParticleCount(), 200u);
    // Sparks show, born at the emitter and flying upwards.
    const WKRect ink = inkBox();
    EXPECT_GT(ink.size.height, 8.0f);
    EXPECT_GT(ink.origin.y + ink.size.height, 48.0f);
    EXPECT_LT(ink.origin.x, 128.0f);
    EXPECT_GT(ink.origin.x + ink.size.width, 128.0f);
}

// The file gui-file-keys.md shows, read as the GUI block reads it: its
// button is pressed by a tap, and without "touchAble" it never is.
TEST_F(CoreCallsDoc, GuiFiles) {
    const std::string shown = docsBlock("gui-file-keys.md", "A minimal file with one button:");
    const std::string touchAble = ", \"touchAble\": true";
    ASSERT_NE(shown.find(touchAble), std::string::npos) << shown;
    std::string untouchable = shown;
    untouchable.erase(untouchable.find(touchAble), touchAble.size());
    ::mkdir((m_root + "ui").c_str(), 0755);
    putPNG("ui/play.png", 32, 32, guitest::solid(32, 32, guitest::kGreen));
    putPNG("ui/play-down.png", 32, 32, guitest::solid(32, 32, guitest::kBlue));

    const struct {
        const std::string* file;
        int plays;
    } cases[] = {{&shown, 1}, {&untouchable, 0}};
    for (const auto& c : cases) {
        wktest::writeFile(m_root + "ui/title.json", std::vector<uint8_t>(c.file->begin(), c.file->end()));
        Title* title = Title::create();
        ASSERT_NE(title, nullptr);
        scene->addChild(title);
        frame();
        // The button is drawn either way: a corner of it, clear of its
        // title, whose glyphs depend on the face the machine has.
        EXPECT_EQ(pixel(225, 145), guitest::kGreen);
        touch('b', 240, 160);
        frame();
        touch('e', 240, 160);
        frame();
        EXPECT_EQ(title->plays, c.plays);
        title->removeFromParentWithCleanup(true);
    }
}

TEST_F(CoreCallsDoc, SavedData) {
    TempDir folders;
    setenv("WICK_DATA_DIR", (folders.path() + "data/").c_str(), 1);
    setenv("WICK_CACHE_DIR", (folders.path() + "cache/").c_str(), 1);
    WKUserDefault::purgeSharedUserDefault();
    saveBest(120);
    saveBest(90);  // not a new best
    // Read back by a new store, as the next run reads it.
    WKUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(WKUserDefault::sharedUserDefault()->getIntegerForKey("best"), 120);
    WKUserDefault::purgeSharedUserDefault();
    unsetenv("WICK_DATA_DIR");
    unsetenv("WICK_CACHE_DIR");
}

// A red square at the texture's bottom left, drawn into it, shows at half
// size at the snapshot's place; the saved file is there.
TEST_F(CoreCallsDoc, DrawingIntoATexture) {
    TempDir folders;
    setenv("WICK_DATA_DIR", (folders.path() + "data/").c_str(), 1);
    WKFileUtils::purgeFileUtils();
    putBall();
    WKSprite* ball = WKSprite::createWithFile("ball.png");
    ASSERT_NE(ball, nullptr);
    ball->setAnchorPoint(WKPointZero);
    ball->setScale(8);  // 32 x 32 at the bottom left
    drawIntoTexture(scene, ball);
    frame();
    // The snapshot spans 168..232 x 156..204; the ball its bottom left 16 x 16.
    EXPECT_EQ(pixel(170, 158), guitest::kRed);
    EXPECT_EQ(pixel(183, 171), guitest::kRed);
    EXPECT_EQ(pixel(185, 173), guitest::kBlack);
    EXPECT_EQ(pixel(10, 10), guitest::kBlack);  // not drawn on the screen itself
    struct stat st;
    EXPECT_EQ(::stat((folders.path() + "data/snapshot.png").c_str(), &st), 0);
    unsetenv("WICK_DATA_DIR");
    WKFileUtils::purgeFileUtils();
}

// Every shape where the block puts it, all drawn in one call.
TEST_F(CoreCallsDoc, Shapes) {
    WKDrawNode* shapes = drawShapes(scene);
    frame();
    const unsigned int draws = g_uNumberOfDraws;
    shapes->visit();
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);
    for (const WKPoint& p : {WKPoint(60, 60), WKPoint(120, 60), WKPoint(170, 30), WKPoint(100, 140),
                             WKPoint(128, 200), WKPoint(100, 200), WKPoint(60, 215), WKPoint(180, 219)}) {
        EXPECT_NE(pixel(static_cast<int>(p.x), static_cast<int>(p.y)), guitest::kBlack) << p.x << "," << p.y;
    }
    for (const WKPoint& p : {WKPoint(95, 60), WKPoint(170, 60), WKPoint(100, 145), WKPoint(60, 200)}) {
        EXPECT_EQ(pixel(static_cast<int>(p.x), static_cast<int>(p.y)), guitest::kBlack) << p.x << "," << p.y;
    }
}

// The ship, off to the right and below, is chased into the dead zone: the
// view stops at the limits' bottom edge, shaken no more after a second; the
// far stripes show around it.
TEST_F(CoreCallsDoc, Camera) {
    WKPoint aim;
    WKCamera2D* camera = followWithCamera(scene, &aim);
    EXPECT_NEAR(aim.x, camera->screenToWorld(WKMouse::position()).x, 1e-3);
    frames(90);
    EXPECT_FALSE(camera->isShaking());
    EXPECT_EQ(camera->getPosition().y, 128.0f);  // the limits' bottom: half the view above y 0
    const WKPoint ship = camera->worldToScreen(WKPoint(304, 44));
    EXPECT_NEAR(ship.x, 128 + 40 + 4, 0.5);  // its left edge on the dead zone's right one
    EXPECT_EQ(pixel(static_cast<int>(ship.x), static_cast<int>(ship.y)), 0xFFC800FFu);
    EXPECT_EQ(pixel(0, 250), 0x28285AFFu);
    EXPECT_EQ(pixel(20, 250), guitest::kBlack);  // between two stripes
}

// The screenshot is saved where the path says, and the 4 x 4 pixels show,
// each a 16 x 16 square.
TEST_F(CoreCallsDoc, ScreenshotAndPixels) {
    TempDir folders;
    setenv("WICK_DATA_DIR", (folders.path() + "data/").c_str(), 1);
    WKFileUtils::purgeFileUtils();
    const std::string path = screenshotAndPixels(scene);
    EXPECT_EQ(path, folders.path() + "data/shot.png");
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    frame();
    // The board spans 96..160 both ways; its top left square is dark.
    EXPECT_EQ(pixel(100, 156), 0x282828FFu);
    EXPECT_EQ(pixel(116, 156), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(100, 140), 0xFFFFFFFFu);
    unsetenv("WICK_DATA_DIR");
    WKFileUtils::purgeFileUtils();
}

// The figures read are the frames': the shapes' one draw and the panel
// shown after, its own draws left out; the listener hears each frame.
TEST_F(CoreCallsDoc, FrameStatistics) {
    drawShapes(scene);
    frame();
    frame();
    WKFrameStatsReport stats;
    const int watch = frameStatistics(&stats);
    EXPECT_EQ(stats.frame.draws, 1u);
    EXPECT_EQ(stats.frame.frame, WKDirector::sharedDirector()->getTotalFrames());
    EXPECT_GE(stats.windowFrames, 2u);
    unsigned int heard = 0;
    const int count = WKFrameStats::addListener([&heard](const WKFrameFigures& f) { heard = f.frame; });
    frame();
    EXPECT_EQ(heard, WKDirector::sharedDirector()->getTotalFrames());
    EXPECT_EQ(WKFrameStats::lastFrame().draws, 1u) << "the panel's draws are not the scene's";
    EXPECT_TRUE(WKDirector::sharedDirector()->isShowingFrameStats());
    WKFrameStats::removeListener(count);
    WKFrameStats::removeListener(watch);
    WKDirector::sharedDirector()->setShowsFrameStats(false);
}

// The pixel-perfect policy in a frame smaller than the design: shown at
// half its size (the smallest whole divisor that fits), centred with bars.
TEST_F(CoreCallsDoc, PixelPerfectPolicy) {
    scene->addChild(WKLayerColor::createWithColor(wkc4(0, 0, 255, 255)));
    // README: pixel-perfect
    WKDirector::sharedDirector()->getOpenGLView()->setDesignResolutionSize(320, 180, kResolutionPixelPerfect);
    // README: end
    frame();
    EXPECT_EQ(glView->getScaleX(), 0.5f);  // 160 x 90 at (48, 83)
    EXPECT_EQ(pixel(128, 128), guitest::kBlue);
    EXPECT_EQ(pixel(128, 80), guitest::kBlack);  // the bar below the picture
    EXPECT_EQ(pixel(45, 128), guitest::kBlack);  // and the one left of it
    glView->setDesignResolutionSize(kSize, kSize, kResolutionExactFit);
}

TEST_F(CoreCallsDoc, ScenesAndTransitions) {
    // README: scenes
    WKScene* next = WKScene::create();
    next->addChild(WKLayerColor::createWithColor(wkc4(20, 30, 60, 255)));
    // The running scene fades out to black and the next one in, over 0.5 s.
    WKDirector::sharedDirector()->replaceScene(WKTransitionFade::create(0.5f, next));
    // README: end
    frames(40);
    EXPECT_EQ(WKDirector::sharedDirector()->getRunningScene(), next);
}

TEST_F(CoreCallsDoc, Scheduling) {
    Spawner* spawner = Spawner::create();
    scene->addChild(spawner);
    frames(70);  // a little over a second of frames: one spawn
    EXPECT_EQ(spawner->spawned, 1);
    EXPECT_NEAR(spawner->distance, 70.0f, 0.5f);
    frame(2.0);  // a long frame: the update moves by 1/20 s only
    EXPECT_NEAR(spawner->distance, 73.0f, 0.5f);
}

// Ten seconds of frames move the glider as far at 30, 144 and 240 frames a
// second as at 60; a jump asked within a frame is taken once, at a step.
TEST_F(CoreCallsDoc, Time) {
    for (int fps : {30, 60, 144, 240}) {
        SCOPED_TRACE(fps);
        Glider* runner = Glider::create();
        scene->addChild(runner);
        frame(1.0 / fps);  // the runner enters the running scene
        const float start = runner->x;
        runner->jump();
        for (int i = 0; i < 10 * fps; ++i) {
            frame(1.0 / fps);
            EXPECT_GE(runner->shownX, runner->previousX);
            EXPECT_LE(runner->shownX, runner->x);
        }
        EXPECT_NEAR(runner->x - start, 600.0f, 0.01f);
        EXPECT_EQ(runner->jumps, 1);
        runner->removeFromParentWithCleanup(true);
    }
}

TEST_F(CoreCallsDoc, Actions) {
    putBall();
    WKSprite* ball = WKSprite::createWithFile("ball.png");
    ball->setPosition(WKPoint(20, 100));
    Field* field = Field::create();
    scene->addChild(field);
    field->addChild(ball);
    field->launch(ball);
    ball->retain();
    frames(31);
    EXPECT_NEAR(ball->getPositionX(), 110.0f, 4.0f);
    frames(70);
    EXPECT_EQ(ball->getParent(), nullptr);
    ball->release();
}

TEST_F(CoreCallsDoc, Touches) {
    Pad* pad = Pad::create();
    scene->addChild(pad);
    frame();
    touch('b', 40, 50);
    touch('e', 60, 70);
    EXPECT_NEAR(pad->start.x, 40, 0.5f);
    EXPECT_NEAR(pad->start.y, 50, 0.5f);
    EXPECT_NEAR(pad->end.x, 60, 0.5f);
    EXPECT_NEAR(pad->end.y, 70, 0.5f);
}

// A held arrow moves the sprite every frame; space counts once however
// long it is held. Keys go in as the window's do, through the host events.
TEST_F(CoreCallsDoc, Keys) {
    putBall();
    Walker* walker = Walker::create(WKSprite::createWithFile("ball.png"));
    ASSERT_NE(walker, nullptr);
    walker->sprite->setPosition(WKPoint(100, 100));
    scene->addChild(walker);
    frame();
    hostEvents.push(HostEvent::keyDown(kWKKeyRight));
    hostEvents.push(HostEvent::keyDown(kWKKeySpace));
    hostEvents.push(HostEvent::keyDown(kWKKeySpace, true));  // the keyboard's auto-repeat
    pumpHostEvents();
    frames(60);
    hostEvents.push(HostEvent::keyUp(kWKKeyRight));
    hostEvents.push(HostEvent::keyUp(kWKKeySpace));
    pumpHostEvents();
    frames(10);
    EXPECT_NEAR(walker->sprite->getPositionX(), 200.0f, 4.0f);
    EXPECT_NEAR(walker->sprite->getPositionY(), 100.0f, 0.01f);
    EXPECT_EQ(walker->jumps, 1);
    // X tapped between two frames: seen by the next frame's poll, once.
    hostEvents.push(HostEvent::keyDown(kWKKeyX));
    hostEvents.push(HostEvent::keyUp(kWKKeyX));
    pumpHostEvents();
    frames(5);
    EXPECT_EQ(walker->shots, 1);
}

// A pad plugged in, its A pressed, its stick pushed past the dead zone and
// then within it, and pulled out with the stick held: centred again.
TEST_F(CoreCallsDoc, Pads) {
    PadReader* reader = PadReader::create();
    scene->addChild(reader);
    frame();
    LogCapture log;
    hostEvents.push(HostEvent::gamepad(HostEvent::kGamepadConnected, 0));
    hostEvents.push(HostEvent::gamepadButton(true, 0, kWKGamepadButtonA));
    hostEvents.push(HostEvent::gamepadAxis(0, kWKGamepadAxisLeftX, 1.0f));
    pumpHostEvents();
    frames(2);
    EXPECT_EQ(log.count("pad 0 plugged in"), 1u);
    EXPECT_EQ(reader->jumps, 1);
    EXPECT_FLOAT_EQ(reader->stickX, 1.0f);
    hostEvents.push(HostEvent::gamepadAxis(0, kWKGamepadAxisLeftX, 0.2f));
    pumpHostEvents();
    frames(2);
    EXPECT_FLOAT_EQ(reader->stickX, 0.0f);
    hostEvents.push(HostEvent::gamepadButton(true, 0, kWKGamepadButtonDpadLeft));
    hostEvents.push(HostEvent::gamepadAxis(0, kWKGamepadAxisLeftX, 0.9f));
    pumpHostEvents();
    frames(2);
    EXPECT_FLOAT_EQ(reader->stickX, -1.0f);
    hostEvents.push(HostEvent::gamepad(HostEvent::kGamepadDisconnected, 0));
    pumpHostEvents();
    frames(2);
    EXPECT_FLOAT_EQ(reader->stickX, 0.0f);
    WKGamepads::setDeadZone(WKGamepadDispatcher::kDefaultDeadZone);
}

// The mouse moves with no button held, the right button shoots with Shift
// held, the wheel zooms; the left button still makes a touch. Everything
// goes in as a window's events do.
TEST_F(CoreCallsDoc, Mouse) {
    putBall();
    Aimer* aimer = Aimer::create(WKSprite::createWithFile("ball.png"));
    ASSERT_NE(aimer, nullptr);
    aimer->gun->setPosition(WKPoint(100, 100));
    scene->addChild(aimer);
    frame();
    EXPECT_EQ(WKMouse::cursor(), kWKSystemCursorCrosshair);
    // Pixels, y down: the view maps its pixels onto the design area.
    const float scale = static_cast<float>(host->height()) / kSize;
    hostEvents.push(HostEvent::mouseMoved(100 * scale, (kSize - 200) * scale));
    pumpHostEvents();
    frames(2);
    EXPECT_NEAR(WKMouse::position().x, 100.0f, 0.5f);
    EXPECT_NEAR(WKMouse::position().y, 200.0f, 0.5f);
    EXPECT_NEAR(aimer->gun->getRotation(), -90.0f, 0.5f);
    hostEvents.push(HostEvent::modifiers(kWKModifierShift));
    hostEvents.push(HostEvent::mouseButton(true, kWKMouseButtonRight, 100 * scale, (kSize - 200) * scale));
    hostEvents.push(HostEvent::mouseButton(false, kWKMouseButtonRight, 100 * scale, (kSize - 200) * scale));
    hostEvents.push(HostEvent::modifiers(0));
    hostEvents.push(HostEvent::mouseWheel(0.0f, 2.0f));
    pumpHostEvents();
    frame();
    EXPECT_EQ(aimer->shots, 1);
    EXPECT_TRUE(aimer->shiftHeld);
    EXPECT_NEAR(aimer->lastShot.y, 200.0f, 0.5f);
    EXPECT_NEAR(aimer->zoom, 1.21f, 0.001f);
    EXPECT_TRUE(WKMouse::wasPressed(kWKMouseButtonRight));
    EXPECT_NEAR(WKMouse::wheelThisFrame().y, 2.0f, 0.001f);
    frame();
    EXPECT_FALSE(WKMouse::wasPressed(kWKMouseButtonRight));
    EXPECT_EQ(WKMouse::wheelThisFrame().y, 0.0f);
    WKMouse::setCursor(kWKSystemCursorArrow);
}

// A name typed as text, one character erased by Backspace and two more by
// its repeats, then Return; the hint names the key by what it types.
TEST_F(CoreCallsDoc, TextTyped) {
    NameEntry* entry = NameEntry::create();
    ASSERT_NE(entry, nullptr);
    scene->addChild(entry);
    frame();
    EXPECT_TRUE(hostEvents.isTextInputActive());
    hostEvents.push(HostEvent::insertText("Zoë"));
    hostEvents.push(HostEvent::insertText("ka"));
    hostEvents.push(HostEvent::keyDown(kWKKeyBackspace));
    hostEvents.push(HostEvent::keyDown(kWKKeyBackspace, true));
    hostEvents.push(HostEvent::keyDown(kWKKeyBackspace, true));
    hostEvents.push(HostEvent::keyUp(kWKKeyBackspace));
    hostEvents.push(HostEvent::keyDown(kWKKeyReturn));
    pumpHostEvents();
    frame();
    EXPECT_EQ(entry->name, "Zo");
    EXPECT_TRUE(entry->done);
    EXPECT_EQ(entry->hint, "press w to jump");
    entry->removeFromParent();
    EXPECT_FALSE(hostEvents.isTextInputActive());
    WKKeyboard::setRepeatEnabled(false);
}

TEST_F(CoreCallsDoc, PadExtras) {
    HeadlessGamepads pads;
    HostGamepadControl::setCurrent(&pads);
    setUpPads();
    hostEvents.push(HostEvent::gamepad(HostEvent::kGamepadConnected, 0));
    hostEvents.push(HostEvent::gamepadButton(true, 0, kWKGamepadButtonA));
    pumpHostEvents();
    frame();
    LogCapture log;
    readPad(0);
    readPad(0);
    EXPECT_EQ(log.count("Virtual pad jumps"), 2u);  // the same frame: pressed this frame still
    frame();
    readPad(0);
    EXPECT_EQ(log.count("jumps"), 2u);
    hostEvents.push(HostEvent::gamepad(HostEvent::kGamepadDisconnected, 0));
    pumpHostEvents();
    HostGamepadControl::setCurrent(nullptr);
}

static void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The program's actions and the player's over them: a held key moves the
// runner, a stick half way moves it half as fast, and jump is where the
// player put it.
TEST_F(CoreCallsDoc, InputActions) {
    TempDir folders;
    setenv("WICK_DATA_DIR", (folders.path() + "data/").c_str(), 1);
    WKFileUtils::purgeFileUtils();
    writeText(m_root + "actions.txt",
              "jump: key space, key up, pad a\n"
              "left: key left, key a, pad dpleft, pad leftx-\n"
              "right: key right, key d, pad dpright, pad leftx+\n");
    HostPaths::makeDirectories(folders.path() + "data/");
    writeText(folders.path() + "data/actions.txt", "jump: key j\n");
    Runner* runner = Runner::create();
    scene->addChild(runner);
    frame();
    hostEvents.push(HostEvent::keyDown(kWKKeyD));
    pumpHostEvents();
    frames(60);
    EXPECT_NEAR(runner->x, 100.0f, 2.0f);
    hostEvents.push(HostEvent::keyUp(kWKKeyD));
    hostEvents.push(HostEvent::gamepad(HostEvent::kGamepadConnected, 0));
    hostEvents.push(HostEvent::gamepadAxis(0, kWKGamepadAxisLeftX, -0.6f));   // half way past the dead zone
    pumpHostEvents();
    frames(60);
    EXPECT_NEAR(runner->x, 50.0f, 2.0f);
    for (WKKeyCode key : {kWKKeySpace, kWKKeyJ}) {
        hostEvents.push(HostEvent::keyDown(key));
        hostEvents.push(HostEvent::keyUp(key));
    }
    hostEvents.push(HostEvent::gamepad(HostEvent::kGamepadDisconnected, 0));
    pumpHostEvents();
    frame();
    EXPECT_EQ(runner->jumps, 1);
    runner->removeFromParentWithCleanup(true);
    unsetenv("WICK_DATA_DIR");
    WKFileUtils::purgeFileUtils();
}

// The window's block on a launcher of its own (headless: full screen is
// the notional desktop), not the suite's shared surface.
TEST(CoreCallsDocWindow, TheWindow) {
    WKDirectorCaller::destroy();
    wkTestGLHost();
    wktest::purgeDirector();
    const std::string programName = HostPaths::programName();
    {
        WKLauncher launcher("core-calls-window");
        chooseWindow(launcher.options());
        launcher.options().mode = WKLaunchOptions::kModeHeadless;
        launcher.options().width = 480;
        launcher.options().height = 320;
        launcher.options().frames = 2;
        WindowedGame game;
        ASSERT_EQ(launcher.run(game), 0);
        EXPECT_EQ(launcher.options().title, "Windowed Game");
        LogCapture log;
        WindowedGame::toggleFullscreen();
        WKDirectorCaller* driver = WKDirectorCaller::sharedDirectorCaller();
        driver->setFrameLimit(1);
        driver->runLoop();
        // 480 x 320 at 3.375: 1620 wide, bars of 150 at the sides.
        EXPECT_EQ(launcher.lastFrameWidth(), 1920);
        EXPECT_EQ(launcher.lastFramePixel(100, 540), 0x000000FFu);
        EXPECT_FLOAT_EQ(WKEGLView::sharedOpenGLView()->getViewPortRect().origin.x, 150.0f);
        WindowedGame::toggleFullscreen();
        driver->runLoop();
        std::string heard;
        for (const std::string& line : log.lines()) {
            heard += line + "\n";
        }
        EXPECT_NE(heard.find("the window is now 1920 x 1080\n"), std::string::npos) << heard;
        EXPECT_NE(heard.find("the window is now 480 x 320\n"), std::string::npos) << heard;
        launcher.close();
    }
    // The suite's saved data goes back where it was.
    HostPaths::setProgramName(programName);
    WKUserDefault::followDataFolder();
    WKDirectorCaller::destroy();
    HostClock::setCurrent(nullptr);
}

TEST_F(CoreCallsDoc, Labels) {
    // README: labels
    WKLabelTTF* score = WKLabelTTF::create("Score: 0", "sans-serif", 16);  // a system font by name
    score->setPosition(WKPoint(128, 230));
    scene->addChild(score);
    score->setString("Score: 10");                                         // made again at the next draw
    // README: end
    frame();
    EXPECT_STREQ(score->getString(), "Score: 10");
    EXPECT_GT(score->getContentSize().width, 0.0f);
}

TEST_F(CoreCallsDoc, Text) {
    // README: text
    WKLabelTTF* mixed = WKLabelTTF::create("office \u0633\u0644\u0627\u0645 12", "sans-serif", 24);
    scene->addChild(mixed);                                     // "ffi" one glyph, the Arabic joined
    WKLabelTTF* haiku = WKLabelTTF::create("\u53e4\u6c60\u3084\u86d9\u98db\u3073\u8fbc\u3080\u6c34\u306e\u97f3", "sans-serif", 16,
                                           WKSize(80, 0), 0);   // wraps between ideographs within 80 points
    scene->addChild(haiku);
    WKTextRenderer renderer;
    renderer.init("Nimbus Sans", 100);
    std::vector<WKTextGlyph> glyphs = renderer.layOut("AVATAR", 0);  // kerned: 368 pixels wide, not 401
    WKTextFieldTTF* name = WKTextFieldTTF::create("Name", "sans-serif", 20);
    scene->addChild(name);
    name->attachWithIME();                                      // its caret shows; Left and Right move it
    name->insertText("abc \u0633\u0644\u0627\u0645", 12);
    name->moveCaret(-1);                                        // one character left as seen: after "c"
    name->extendSelection(-1);                                  // Shift+Left: "c" selected, drawn behind it
    std::string picked = name->getSelectedText();               // "c"
    name->insertText("C", 1);                                   // typing replaces it, Backspace would delete it
    name->setSelection(0, 2);                                   // "ab" selected, the caret after it
    // README: end
    frame();
    EXPECT_GT(mixed->getContentSize().width, 0.0f);
    EXPECT_LE(haiku->getContentSize().width, 80.0f);
    EXPECT_GT(haiku->getContentSize().height, 40.0f);  // more than two lines of 16
    ASSERT_EQ(glyphs.size(), 6u);
    EXPECT_NEAR(renderer.calculateStringSize("AVATAR", 0, 0).width, 368.0f, 2.0f);
    // The text's end is drawn where the space meets the Arabic word: one
    // step left of it stands after "c".
    EXPECT_EQ(picked, "c");
    EXPECT_STREQ(name->getString(), "abC \u0633\u0644\u0627\u0645");
    EXPECT_EQ(name->getSelectedText(), "ab");
    EXPECT_EQ(name->getCaretOffset(), 2u);
    name->detachWithIME();
}

// Headless, a point is a pixel.
TEST_F(CoreCallsDoc, ScreenDensity) {
    // README: screen-density
    WKEGLView* view = WKEGLView::sharedOpenGLView();
    float scale = view->pixelsPerPoint();            // 2 on a 2x display, 1 offscreen
    WKSize points = view->getWindowSizeInPoints();   // the window's size as the desktop gives it
    WKSize pixels = view->getFrameSize();            // points x scale: what is drawn
    HostNotificationCenter::defaultCenter()->addObserver(view, kScreenScaleChangedNotification,
        [](const std::string&, void*) {
            WKLog("now %g pixels to the point", WKEGLView::sharedOpenGLView()->pixelsPerPoint());
        });
    // README: end
    EXPECT_EQ(HostNotificationCenter::defaultCenter()->observerCount(kScreenScaleChangedNotification), 1u);
    HostNotificationCenter::defaultCenter()->removeObserver(view);
    EXPECT_EQ(scale, 1.0f);
    EXPECT_GT(pixels.width, 0.0f);
    EXPECT_EQ(points.width * scale, pixels.width);
    EXPECT_EQ(points.height * scale, pixels.height);
}

TEST_F(CoreCallsDoc, Sound) {
    ::mkdir((m_root + "sfx").c_str(), 0755);
    wktest::writeFile(m_root + "sfx/click.wav", silentWav());
    // README: sound
    WickAudio::AudioEngine* audio = WickAudio::AudioEngine::sharedEngine();
    audio->preloadEffect("sfx/click.wav");                     // decoded now, not at the first play
    unsigned int click = audio->playEffect("sfx/click.wav");  // kWAPlayRefused when it cannot play
    audio->stopEffect(click);
    audio->playEffect("sfx/click.wav", false, 1.5f, -0.5f, 0.8f);  // pitch, pan, gain
    WickAudio::Sound hit = audio->playAt("sfx/click.wav", WKPoint(40, 120));  // heard from the left
    hit.setVolumeDb(-6);                                        // or setVolume(0.5f)
    hit.setFilter(WickAudio::Filter::lowPass(1000));
    audio->setBusVolume("music", WickAudio::AudioEngine::volumeForLevel(0.7f));
    audio->setBusReverb("effects", 0.3f);                       // a send the bus's effects feed
    hit.fadeTo(0, 0.5f, true);                                  // fades out, then ends
    // Music streams: WickAudio::Sound music = audio->playMusic("music/theme.ogg"); loops it.
    // README: end
    EXPECT_NE(hit.id(), 0u);
    EXPECT_NEAR(audio->busVolume("music"), std::pow(10.0f, -0.6f), 1e-4f);  // level 0.7: 12 dB down
    audio->setBusVolume("music", 1.0f);
    EXPECT_NE(click, wick::kWAPlayRefused);
}
