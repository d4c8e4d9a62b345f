/*
 * Lays pictures, sheet frames and font samples out on a tall page, draws the page through the
 * director and saves the used part as a PNG. A page starts with beginPage, collects cells in
 * m_row, and ends with endPage. Cells wait in the row until it is full, a heading comes or the
 * page ends; flushRow then gives them their places, since the tallest cell has to be known first.
 * m_y carries the depth used so far from one row to the next and finally sets the height of the
 * picture.
 */
#include "tools/assetgen-contact/ContactSheet.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKString.h"
#include "engine/director/WKDirector.h"
#include "engine/labels/WKLabelBMFont.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKScene.h"
#include "engine/platform/host/gl/GLHost.h"
#include "engine/platform/host/headless/HeadlessGLHost.h"
#include "engine/sprites/WKSprite.h"
#include "engine/sprites/WKSpriteBatchNode.h"
#include "engine/sprites/WKSpriteFrame.h"
#include "engine/sprites/WKSpriteFrameCache.h"
#include "engine/textures/WKTexture2D.h"
#include "engine/textures/WKTextureCache.h"

using namespace wick;

namespace {

const float kMargin = 16;
const float kGap = 14;
// Strip under each cell kept for its name; flushRow adds it to the row's height, so a larger label
// font needs a larger value here.
const float kLabelHeight = 16;
const wkColor4B kPaper = {236, 240, 244, 255};
const wkColor3B kInk = {40, 44, 52};
const char* const kLabelFont = "DejaVu Sans";

// The anchor is the lower-left corner, so callers place a label by its bottom edge and subtract
// its height when they know only its top.
WKLabelTTF* label(const std::string& text, float size) {
    WKLabelTTF* l = WKLabelTTF::create(text.c_str(), kLabelFont, size);
    l->setColor(kInk);
    l->setAnchorPoint(WKPoint(0, 0));
    return l;
}

}  // namespace

ContactSheet::ContactSheet(HeadlessGLHost* host, const std::string& outputDir)
    : m_host(host), m_outputDir(outputDir) {}

// Must come before any heading or cell: it makes the node they are added to and takes m_y back to
// the top margin, which drops what an earlier page had used.
void ContactSheet::beginPage() {
    m_page = WKNode::create();
    m_page->setPosition(WKPoint(0, static_cast<float>(kMaxHeight)));  // children use y down from the top
    m_row.clear();
    m_y = kMargin;
}

void ContactSheet::heading(const std::string& text) {
    // Cells still waiting belong above this heading, so they are placed first; that also moves m_y
    // below them before the heading reads it.
    flushRow();
    WKLabelTTF* l = label(text, 22);
    l->setPosition(WKPoint(kMargin, -m_y - l->getContentSize().height));
    m_page->addChild(l);
    m_y += l->getContentSize().height + 8;
}

// Queues a node without placing it. w and h are the size as drawn, after scaling, and the node's
// origin must be its lower-left corner, because flushRow sets only a position.
void ContactSheet::cell(const std::string& name, WKNode* node, float w, float h) {
    float used = kMargin;
    for (const Cell& c : m_row) {
        // A cell takes at least 90 points, to leave room for its name. The same minimum is used in
        // flushRow; if the two differed, the wrap test would no longer match the real positions.
        used += std::max(c.w, 90.0f) + kGap;
    }
    // With cells 100 wide, 16 of them use 16 + 16 * 114 = 1840, and a 17th ends at 1940, within
    // 2032. The 18th would end at 2054 and starts a new row. A cell wider than the page still gets
    // placed, alone in its row.
    if (!m_row.empty() && used + std::max(w, 90.0f) > kWidth - kMargin) {
        flushRow();
    }
    m_row.push_back(Cell{name, node, w, h});
}

// Places the waiting cells from left to right and moves m_y below them. An empty row adds no
// height, so headings and endPage can call this freely.
void ContactSheet::flushRow() {
    if (m_row.empty()) {
        return;
    }
    float rowH = 0;
    for (const Cell& c : m_row) {
        rowH = std::max(rowH, c.h);
    }
    float x = kMargin;
    for (const Cell& c : m_row) {
        const float slot = std::max(c.w, 90.0f);
        // A faint box shows the frame's whole (untrimmed) size.
        WKLayerColor* box = WKLayerColor::createWithColorSize(wkColor4B{210, 218, 228, 255}, c.w, c.h);
        // Subtracting the row's full height stands each cell on the same bottom line, so shorter
        // ones leave their space above, and the names line up below.
        box->setPosition(WKPoint(x, -m_y - rowH));
        m_page->addChild(box);
        c.node->setPosition(WKPoint(x, -m_y - rowH));
        m_page->addChild(c.node);
        WKLabelTTF* l = label(c.name, 11);
        l->setPosition(WKPoint(x, -m_y - rowH - kLabelHeight));
        // A name may run into the gap but stops 2 points short of the next slot: in a 90-point
        // slot it is shrunk once it is wider than 102.
        if (l->getContentSize().width > slot + kGap - 2) {
            l->setScale((slot + kGap - 2) / l->getContentSize().width);
        }
        m_page->addChild(l);
        x += slot + kGap;
    }
    m_y += rowH + kLabelHeight + kGap;
    m_row.clear();
}

// Loads the sheet into the frame cache, then reads the list again as a dictionary to get the frame
// names. If that gives no names, the heading stands alone; a frame that makes no sprite is
// skipped. The last cells stay queued until the next heading or endPage.
void ContactSheet::sheetFrames(const std::string& plist, float scale) {
    WKSpriteFrameCache* cache = WKSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(plist.c_str());
    WKDictionary* root = WKDictionary::createWithContentsOfFile(plist.c_str());
    WKDictionary* frames = root ? dynamic_cast<WKDictionary*>(root->objectForKey("frames")) : nullptr;
    WKArray* names = frames ? frames->allKeys() : nullptr;
    heading(plist);
    for (unsigned int i = 0; names && i < names->count(); ++i) {
        const std::string name = static_cast<WKString*>(names->objectAtIndex(i))->getCString();
        WKSprite* s = WKSprite::createWithSpriteFrameName(name.c_str());
        if (!s) {
            continue;
        }
        s->setAnchorPoint(WKPoint(0, 0));
        s->setScale(scale);
        cell(name, s, s->getContentSize().width * scale, s->getContentSize().height * scale);
    }
}

// A picture that cannot be loaded is reported and left out, without failing the page.
void ContactSheet::imageFile(const std::string& name, float scale) {
    WKSprite* s = WKSprite::createWithFile(name.c_str());
    if (!s) {
        std::fprintf(stderr, "assetgen-contact: cannot load %s\n", name.c_str());
        return;
    }
    s->setAnchorPoint(WKPoint(0, 0));
    s->setScale(scale);
    // The content size does not include the sprite's scale, so it is multiplied in for the layout.
    cell(name, s, s->getContentSize().width * scale, s->getContentSize().height * scale);
}

// Draws the page and writes it under the given name. The result is false when the host kept no
// frame or the PNG could not be saved.
bool ContactSheet::endPage(const std::string& name) {
    flushRow();
    // A page holding one row 100 high ends at m_y = 16 + 100 + 16 + 14 = 146 and gives a picture
    // 162 high. Content deeper than kMaxHeight is cut off.
    const int height = std::min(kMaxHeight, static_cast<int>(m_y + kMargin));
    WKScene* scene = WKScene::create();
    scene->addChild(WKLayerColor::createWithColor(kPaper));
    scene->addChild(m_page);
    WKDirector* director = WKDirector::sharedDirector();
    // The first page starts the director; later ones take the place of the scene already running.
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    director->mainLoop();  // enters the scene
    director->mainLoop();  // draws it
    const std::vector<uint8_t>& frame = m_host->lastFrame();
    if (frame.empty()) {
        return false;
    }
    // The top `height` rows of the frame (rows are stored bottom first).
    std::vector<uint8_t> crop(static_cast<size_t>(kWidth) * height * 4);
    // Rows run from the bottom up, so the page's top is at the end of the buffer: for a height of
    // 162 the first 1886 rows are skipped. The copy fills the crop exactly only if the host's
    // frame is kWidth by kMaxHeight.
    const int skip = kMaxHeight - height;
    std::copy(frame.begin() + static_cast<long>(skip) * kWidth * 4, frame.end(), crop.begin());
    const std::string path = m_outputDir + "/" + name + ".png";
    const bool ok = wkSavePixelsAsPNG(path, crop.data(), kWidth, height);
    std::printf("assetgen-contact: %s (%d x %d)\n", path.c_str(), kWidth, height);
    m_page = nullptr;
    return ok;
}

bool ContactSheet::characters() {
    beginPage();
    sheetFrames("Hobbit.plist", 1);
    sheetFrames("EnemyObjects.plist", 1);
    sheetFrames("Orc.plist", 1);
    return endPage("characters");
}

bool ContactSheet::pickups() {
    beginPage();
    sheetFrames("Jewels.plist", 1);
    sheetFrames("Magnet.plist", 1);
    sheetFrames("StarsEffect.plist", 1);
    heading("Image files");
    for (const char* name : {"Fuel Can.png", "Light_bullet.png", "Icon_Store_Bullet.png", "Coin.png", "RecordMark.png"}) {
        imageFile(name, 1);
    }
    return endPage("pickups");
}

bool ContactSheet::world() {
    beginPage();
    sheetFrames("NewBg.plist", 1);
    sheetFrames("PlatformsNew.plist", 1);
    sheetFrames("AirElementNew.plist", 1);
    // The pieces as the run joins them: one-point overlaps, slopes meeting
    // flats, ends after gaps, over the run background.
    heading("Joined in a run");
    flushRow();
    const float stripH = 640 * 0.75f;
    WKNode* strip = WKNode::create();
    WKSprite* bg = WKSprite::createWithFile("NewBg2048x640.png");
    bg->setAnchorPoint(WKPoint(0, 0));
    bg->setScale(0.75f);
    strip->addChild(bg);
    WKSpriteBatchNode* ground = WKSpriteBatchNode::createWithFile("PlatformsNew.png", 40);
    ground->setScale(0.75f);
    strip->addChild(ground);
    WKSpriteBatchNode* air = WKSpriteBatchNode::createWithFile("AirElementNew.png", 40);
    air->setScale(0.75f);
    strip->addChild(air);
    // Adds one piece by its lower-left corner and returns its width for the caller to step on by.
    // The name must be a frame of the sheets loaded at the top of this page.
    auto piece = [](WKSpriteBatchNode* batch, const char* name, float x, float y) {
        WKSprite* s = WKSprite::createWithSpriteFrameName(name);
        s->setAnchorPoint(WKPoint(0, 0));
        s->setPosition(WKPoint(x, y));
        batch->addChild(s);
        return s->getContentSize().width;
    };
    // Ground: flat, rising, flat, falling, flat ending before a gap, then a
    // flat piece with its left end; fillers under every main piece.
    auto mainPiece = [&](const char* name, float x, float y) {
        const float w = piece(ground, name, x, y);
        piece(ground, "CentrGround.png", x, y + 1 - 64);
        piece(ground, "CentrGround.png", x, y + 1 - 64 + 1 - 64);
        return w;
    };
    // Stacks top, middle and bottom pieces at y, y - 59 and y - 118, and returns the width of the
    // bottom one.
    auto endColumn = [&](bool left, float x, float y) {
        piece(ground, left ? "LeftTopEndPlatform.png" : "RightTopEndPlatform.png", x, y);
        piece(ground, left ? "LeftMiddleEndPlatform.png" : "RightMiffleEndPlatform.png", x, y - 60 + 1);
        return piece(ground, left ? "LeftBottomEndPlatform.png" : "RightBottomEndPlatform.png", x, y - 120 + 2);
    };
    // The pieces are placed in unscaled points, as the batch nodes carry the 0.75. The slope up
    // starts at 64 and the flat after it lies at 124; the slope down is placed by its low end, at
    // 64 again.
    float x = 0, base = 64;
    x += mainPiece("Ground.png", x, base) - 1;
    x += mainPiece("UpGround.png", x, base) - 1;
    base += 60;
    x += mainPiece("Ground.png", x, base) - 1;
    x += mainPiece("DownGround.png", x, base - 60) - 1;
    base -= 60;
    x += mainPiece("Ground.png", x, base) - 1;
    x += endColumn(false, x, base) - 1;
    x += 255 - 1;  // a gap
    x += endColumn(true, x, base) - 1;
    mainPiece("Ground.png", x, base);
    // The air row: cap, flat, rising (with its start cap), flat, falling to
    // an end cap.
    float ax = 60, ay = 330;
    ax += piece(air, "1.png", ax, ay) - 1;
    ax += piece(air, "2.png", ax, ay) - 1;
    ax += piece(air, "4.png", ax, ay) - 1;
    ay += 60;
    ax += piece(air, "2.png", ax, ay) - 1;
    piece(air, "3.png", ax, ay + 6);
    // The piece before this did not move ax, so the 240 points count from its left edge.
    ax += 200 + 40;
    ax += piece(air, "9.png", ax, ay) - 1;
    ax += piece(air, "7.png", ax, ay) - 1;
    ay += 44;
    ax += piece(air, "6.png", ax, ay - 44) - 1;
    piece(air, "8.png", ax, ay - 44);
    // The strip is not scaled itself, only its children, so the cell is given the final size, 1536
    // by 480.
    cell("", strip, 2048 * 0.75f, stripH);
    return endPage("world");
}

bool ContactSheet::interface() {
    beginPage();
    sheetFrames("Buttons.plist", 1);
    sheetFrames("menu_Buttons.plist", 1);
    sheetFrames("Store_Items.plist", 1);
    sheetFrames("lots.plist", 1);
    heading("Image files");
    for (const char* name :
         {"btn_twitter_1.png", "btn_twitter_2.png", "Jetpack Fuel.png", "lasergun.png", "free coins twitter2.png",
          "follow on twitter 1.png", "follow on twitter 2.png", "Shoot_button_On.png", "Shoot_ button_Press.png",
          "GotCoins_text.png", "yourScoreIs_text.png", "NewHighscore.png", "Distance_text.png", "Home button.png",
          "Leader board button.png", "Retry button.png", "btn_rate_1.png", "btn_rate_2.png", "play 1.png",
          "play 2.png", "btn_home_rate_1.png", "btn_home_rate_2.png", "single player1.png", "single player2.png",
          "multiplayerButton1.png", "multiplayerButton2.png", "backButton1.png", "backButton2.png",
          "item background.png", "amount of shells.png", "Next_Arrow.png", "Previous_Arrow.png", "playButton1.png",
          "playButton2.png", "freeCoinsButton1.png", "freeCoinsButton2.png"}) {
        imageFile(name, 1);
    }
    return endPage("interface");
}

// Makes two pictures, backgrounds and screens, and does not start the second when the first fails.
bool ContactSheet::screens() {
    beginPage();
    heading("Run backgrounds");
    for (const char* name : {"NewBg2048x640.png", "NewBg2048x786.png"}) {
        // At 0.48 a 2048-wide picture takes 983 points, so two fit side by side, ending at about
        // 1996 of the 2032 allowed.
        imageFile(name, 0.48f);
    }
    for (const char* name : {"NewBg854x480.png", "NewBg480x320.png"}) {
        imageFile(name, 0.6f);
    }
    heading("Main menu");
    for (const char* name : {"mainMenuBackground.png", "mainMenuBackground-ipad.png", "mainMenuBackground_iphone5.png"}) {
        imageFile(name, 0.6f);
    }
    if (!endPage("backgrounds")) {
        return false;
    }
    beginPage();
    heading("Pause, game over, store and mode screens");
    for (const char* name : {"menubackground.png", "menubackground_iphone5.png", "FinishScreen.png",
                             "FinishScreen-ipad.png", "FinishScreen_iphone5.png", "Store_480x320.png",
                             "Store_1024x640.png", "STORE_BG_Ipad.png", "STORE_BG.png"}) {
        WKTexture2D* t = WKTextureCache::sharedTextureCache()->addImage(name);
        // Brings wide pictures to 600 points and caps the scale at 0.6: 1024 pixels give about
        // 0.586, while 480 would give 1.25 and are drawn at 0.6, 288 wide.
        const float scale = t ? 600.0f / static_cast<float>(t->getPixelsWide()) : 0.5f;
        imageFile(name, std::min(scale, 0.6f));
    }
    return endPage("screens");
}

bool ContactSheet::fonts() {
    beginPage();
    const struct {
        const char* font;
        const char* lines[3];
    } samples[] = {{"BigGold_Font.fnt", {"Shells 12345", "x85   Score 99999", " !\"#$%&'()*+,-./0123456789:;<=>?@"}},
                   {"Distance_font.fnt", {"1234 m", " 0 m   -5 m", "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"}}};
    for (const auto& s : samples) {
        heading(s.font);
        for (const char* text : s.lines) {
            WKLabelBMFont* l = WKLabelBMFont::createWithString(text, s.font);
            if (!l) {
                return false;
            }
            l->setAnchorPoint(WKPoint(0, 0));
            // The sample text is also the cell's name, so the plain label below shows which
            // characters the bitmap font was asked to draw.
            cell(text, l, l->getContentSize().width, l->getContentSize().height);
        }
        WKLabelBMFont* lower = WKLabelBMFont::createWithString("abcdefghijklmnopqrstuvwxyz{|}~", s.font);
        lower->setAnchorPoint(WKPoint(0, 0));
        cell("lower case", lower, lower->getContentSize().width, lower->getContentSize().height);
    }
    return endPage("fonts");
}
