/*
 * Composes the full-screen pictures from landscapes, sprites, wooden panels and captions. Most
 * painters take a pixel size and derive s, the height over 640, so strokes, text and sprites grow
 * with the height while horizontal positions mostly follow the width; that lets one function serve
 * several screen shapes. Sprites come from the prop, hero and enemy lists by file name, and the
 * order of the drawing calls decides what covers what. ScreenArt::screens fixes the sizes and
 * output names.
 */
#include "tools/assetgen/ScreenArt.h"

#include <cmath>
#include <string>

#include "tools/assetgen/BackgroundArt.h"
#include "tools/assetgen/EnemyArt.h"
#include "tools/assetgen/HeroArt.h"
#include "tools/assetgen/Icons.h"
#include "tools/assetgen/Painter.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/PropArt.h"

namespace assetgen {

namespace {

// Returns a reference into the given list, which must outlive its use. An unknown name yields the
// first picture rather than an error, so a renamed sprite shows up as a wrong image; the list must
// not be empty.
const Bitmap& find(const std::vector<NamedPicture>& pictures, const std::string& name) {
    for (const NamedPicture& n : pictures) {
        if (n.name == name) {
            return n.picture;
        }
    }
    return pictures.front().picture;
}

// The meadow the menu's characters stand on: grass over dirt, bottom strip.
void meadow(Painter& p, double top) {
    const double w = p.width(), h = p.height(), s = h / 640.0;
    // The outline runs 4 pixels beyond the left, right and bottom edges, so only the wavy top
    // shows as an edge.
    p.moveTo(-4, h + 4);
    p.lineTo(-4, top + 10 * s);
    p.curveTo(w * 0.3, top - 14 * s, w * 0.6, top + 16 * s, w + 4, top);
    p.lineTo(w + 4, h + 4);
    p.closePath();
    p.fillToon(palette::kGrass, 4 * s, 6 * s, 4 * s);
    // The same curve as the grass, moved down by 36 * s at every point, which leaves a grass band
    // of even height above the dirt.
    p.moveTo(-4, h + 4);
    p.lineTo(-4, top + 46 * s);
    p.curveTo(w * 0.3, top + 22 * s, w * 0.6, top + 52 * s, w + 4, top + 36 * s);
    p.lineTo(w + 4, h + 4);
    p.closePath();
    p.fillToon(palette::kDirt, 3 * s, 5 * s, 0);
}

Bitmap mainMenu(int w, int h) {
    Painter p(w, h);
    BackgroundArt::landscape(p, w);
    const double s = h / 640.0;
    const auto props = PropArt::props();
    const auto hero = HeroArt::frames();
    const auto enemies = EnemyArt::frames();
    const double ground = h * 0.8;
    // A sprite's y is the ground minus its scaled height, plus a few units to sink it: the tree is
    // 244 * 1.5 = 366 high at s = 1 and ends 24 below the ground line. It is drawn before the
    // meadow, so the grass hides its foot, while the props after it stand in front.
    p.drawBitmap(find(props, "tree_New.png"), -30 * s, ground - 244 * 1.5 * s + 24 * s, 1.5 * s);
    meadow(p, ground);
    p.drawBitmap(find(props, "mushroom_New.png"), w * 0.56, ground - 96 * s + 18 * s, 1.1 * s);
    p.drawBitmap(find(props, "sun_flower_New.png"), w * 0.5, ground - 156 * 1.2 * s + 20 * s, 1.2 * s);
    p.drawBitmap(find(props, "bush_New.png"), w * 0.68, ground - 84 * s + 16 * s, 1.0 * s);
    // The hero leaping, a bug waiting for him.
    p.drawBitmap(find(hero, "Hobbit_Jump0002.png"), w * 0.1, ground - 112 * 2.2 * s - 30 * s, 2.2 * s);
    p.drawBitmap(find(enemies, "MayBug_Move0001.png"), w * 0.38, ground - 72 * 1.4 * s + 28 * s, 1.4 * s);
    // Title.
    p.caption("Tumblewick", 104 * s, w * 405.0 / 960.0, h * 0.2, palette::kGoldLight, palette::kGoldDark, 8 * s);
    p.caption("a forest run", 32 * s, w * 405.0 / 960.0, h * 0.31, palette::kWhite, palette::kCream, 4 * s);
    return p.bitmap();
}

Bitmap pauseVeil(int w, int h) {
    Painter p(w, h);
    const double s = h / 640.0;
    p.roundRect(0, 0, w, h, 0);
    // At 0.92 the veil is not quite opaque, so a little of what lies behind it can still show
    // through. The blue glow added next fades to nothing at its rim.
    p.fill(palette::kShadow, 0.92);
    p.ellipse(w / 2.0, h / 2.0, w * 0.45, h * 0.35);
    p.fillRadial(w / 2.0, h / 2.0, w * 0.45, palette::kBlue.darker(0.5), 0.8, palette::kShadow, 0);
    p.caption("Paused", 84 * s, w / 2.0, h * 0.26, palette::kWhite, palette::kSkyBlue, 7 * s);
    return p.bitmap();
}

void woodPanel(Painter& p, double x, double y, double w, double h, double r, double s) {
    // The drop shadow is the panel's own shape moved down by 8 * s, and has to come first so that
    // the wood covers all but its lower edge.
    p.roundRect(x, y + 8 * s, w, h, r);
    p.fill(palette::kOutline, 0.35);
    p.roundRect(x, y, w, h, r);
    p.fillToon(palette::kWood, 4 * s, 6 * s, 4 * s);
    for (int i = 1; i < 6; ++i) {
        const double yy = y + h * i / 6.0;
        p.moveTo(x + 14 * s, yy);
        p.lineTo(x + w - 14 * s, yy);
        p.stroke(palette::kWoodDark, 2 * s, 0.45);
    }
    // The inner corners follow the outer ones: a radius of 30 at s = 1 becomes 18. The floor of 4
    // stops a small radius from reaching zero or going negative.
    p.roundRect(x + 16 * s, y + 16 * s, w - 32 * s, h - 32 * s, std::max(4.0, r - 12 * s));
    p.fillToon(palette::kParchment, 3 * s, 0, 0);
}

Bitmap finishScreen(int w, int h) {
    Painter p(w, h);
    const double s = h / 640.0;
    BackgroundArt::landscape(p, w);
    // Only the landscape is dimmed. The meadow, hero and panels are painted afterwards and keep
    // their full colours.
    p.roundRect(0, 0, w, h, 0);
    p.fill(palette::kShadow, 0.45);
    // The hero sits dazed on the meadow in the corner, stars round his head.
    const double ground = h * 0.9;
    meadow(p, ground);
    // The frames here are a temporary list. The reference from find stays valid because the list
    // lives until the whole drawBitmap statement has finished.
    p.drawBitmap(find(HeroArt::frames(), "Hobbit_Die0020.png"), w * 0.02, ground - 112 * 1.6 * s + 26 * s, 1.6 * s);
    // The banner ad covers the top 50 points of the run at every size, and
    // this picture is drawn at the design size, a pixel a point: the title
    // sits below the banner, and the score board below the title (the game
    // lowers its rows on the board by the same 44 points).
    const double banner = 50;
    // At 960 x 640 the board runs from y 127.2 to 287.2. The 44 is in plain pixels and is not
    // multiplied by s, just as the banner's 50 is not.
    woodPanel(p, w * 0.01, h * 0.13 + 44, w * 0.98, h * 0.25, 24 * s, s);
    p.roundRect(w * 0.18, h * 0.55, w * 0.64, h * 0.2, 30 * s);
    p.fill(palette::kShadow, 0.4);
    p.caption("Game Over", 64 * s, w / 2.0, banner + 36 * s, palette::kGoldLight, palette::kOrange, 6 * s);
    return p.bitmap();
}

Bitmap storeBoard(int w, int h) {
    Painter p(w, h);
    const double s = h / 640.0;
    woodPanel(p, 6 * s, 6 * s, w - 12 * s, h - 12 * s, 30 * s, s);
    // The header band with the shop's name.
    p.roundRect(22 * s, 22 * s, w - 44 * s, 96 * s, 18 * s);
    p.fillToon(palette::kWoodDark, 3 * s, 4 * s, 2 * s);
    p.caption("Shop", 58 * s, w * 0.12, 70 * s, palette::kGoldLight, palette::kGold, 5 * s);
    p.save();
    // The word is measured so that the shell's origin lands 36 * s past its right end, whatever
    // the text size. Save and restore confine the shift and the scale to the shell.
    p.translate(w * 0.12 + Painter::textWidth("Shop", 58 * s) / 2 + 36 * s, 70 * s);
    p.scale(0.5 * s, 0.5 * s);
    Icons::shell(p);
    p.restore();
    return p.bitmap();
}

Bitmap modePanel() {
    Painter p(640, 420);
    // The panel ends at y 408 and its shadow at 416, which still fits the 420-pixel canvas.
    woodPanel(p, 6, 6, 628, 402, 30, 1);
    p.caption("Choose a mode", 46, 320, 64, palette::kGoldLight, palette::kGold, 5);
    return p.bitmap();
}

}  // namespace

// The menu, veil and finish pictures are repainted for each shape instead of being stretched, so
// their proportions hold.
std::vector<NamedPicture> ScreenArt::screens() {
    std::vector<NamedPicture> out;
    out.push_back({"NewBg480x320.png", BackgroundArt::runBackground(480, 320)});
    out.push_back({"NewBg854x480.png", BackgroundArt::runBackground(854, 480)});
    out.push_back({"NewBg2048x640.png", BackgroundArt::runBackground(2048, 640)});
    out.push_back({"NewBg2048x786.png", BackgroundArt::runBackground(2048, 786)});
    out.push_back({"mainMenuBackground.png", mainMenu(960, 640)});
    out.push_back({"mainMenuBackground-ipad.png", mainMenu(1024, 768)});
    out.push_back({"mainMenuBackground_iphone5.png", mainMenu(1136, 640)});
    out.push_back({"menubackground.png", pauseVeil(1024, 768)});
    out.push_back({"menubackground_iphone5.png", pauseVeil(1136, 640)});
    out.push_back({"FinishScreen.png", finishScreen(960, 640)});
    out.push_back({"FinishScreen-ipad.png", finishScreen(1024, 768)});
    out.push_back({"FinishScreen_iphone5.png", finishScreen(1136, 640)});
    out.push_back({"Store_480x320.png", storeBoard(480, 320)});
    out.push_back({"Store_1024x640.png", storeBoard(1024, 640)});
    out.push_back({"STORE_BG_Ipad.png", storeBoard(1024, 768)});
    // Despite its name this is the mode panel; the store's boards are the three entries before it.
    out.push_back({"STORE_BG.png", modePanel()});
    return out;
}

Bitmap ScreenArt::appIcon(int size) {
    Painter p(size, size);
    p.roundRect(0, 0, size, size, 0);
    p.fillVertical(palette::kSkyTop, palette::kSkyLow, 0, size);
    // The shell inside the middle 60 %, where any launcher's mask keeps it.
    p.translate(size / 2.0, size / 2.0);
    // A hundred drawing units come out as 0.6 of the side: about 307 pixels of a 512-pixel icon.
    p.scale(size * 0.006, size * 0.006);
    Icons::shell(p);
    return p.bitmap();
}

}  // namespace assetgen
