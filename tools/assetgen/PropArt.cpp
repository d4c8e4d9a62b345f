#include "tools/assetgen/PropArt.h"

#include <cmath>

#include "tools/assetgen/NoiseSource.h"
#include "tools/assetgen/Painter.h"
#include "tools/assetgen/Palette.h"

namespace assetgen {

namespace {

const double kPi = 3.14159265358979323846;
// A prop's ground line is its height minus this: the tree, 244 high, stands at y 232. Trunks and
// stems run 2 to 4 pixels past that line so that no gap shows above the grass.
const double kBase = 12;  // rows of the base that sink into the ground

// A tuft of grass along the bottom of a prop, from x0 to x1, covering the
// base rows so the prop looks planted.
void grassTuft(Painter& p, double x0, double x1, uint32_t seed) {
    const double bottom = p.height();
    NoiseSource rng(seed);
    p.moveTo(x0, bottom);
    // The tree's tuft, 74 wide, gives 8 steps and so 9 blades, because the loop includes both
    // ends. The minimum of 3 keeps a narrow tuft from thinning out and the division by blades away
    // from zero.
    const int blades = std::max(3, static_cast<int>((x1 - x0) / 9));
    for (int i = 0; i <= blades; ++i) {
        const double x = x0 + (x1 - x0) * i / blades;
        // Tips end 16 to 24 pixels above the bottom edge, while the notches between blades stay at
        // 10, so the base rows are covered almost to the top.
        const double tip = bottom - kBase - rng.range(4, 12);
        const double lean = rng.range(-3, 3);
        p.lineTo(x - 4, bottom - kBase + 2);
        p.lineTo(x + lean, tip);
        p.lineTo(x + 4, bottom - kBase + 2);
    }
    p.lineTo(x1, bottom);
    p.closePath();
    p.fillToon(palette::kGrass, 2.5, 2.5, 1.5);
}

Bitmap tree() {
    Painter p(184, 244);
    const double ground = p.height() - kBase;
    // Trunk with roots, then a canopy of overlapping leaf balls.
    p.moveTo(78, ground + 4);
    // The trunk reaches 120 pixels above the ground, well into the leaf balls, which are painted
    // later and hide its flat top.
    p.curveTo(84, ground - 20, 84, ground - 80, 80, ground - 120);
    p.lineTo(104, ground - 120);
    p.curveTo(100, ground - 80, 100, ground - 20, 108, ground + 4);
    p.closePath();
    p.fillToon(palette::kBark, 3, 4, 2);
    p.moveTo(88, ground - 60);
    p.curveTo(90, ground - 50, 90, ground - 40, 88, ground - 30);
    p.stroke(palette::kBark.darker(0.7), 2.5);
    // Centre x, centre y and radius. The circles are gathered first and filled by one call after
    // the loop, so the canopy is treated as a single shape; the highlights and apples below are
    // filled one by one.
    const double balls[][3] = {{92, 56, 44}, {50, 92, 38}, {134, 90, 40}, {70, 130, 36}, {116, 128, 36},
                               {92, 96, 40}, {40, 60, 28}, {146, 56, 28}};
    for (const auto& b : balls) {
        p.circle(b[0], b[1], b[2]);
    }
    p.fillBlob(palette::kLeaf, 3, 6, 3);
    const double hi[][3] = {{80, 44, 16}, {42, 82, 12}, {126, 78, 12}};
    for (const auto& h : hi) {
        p.circle(h[0], h[1], h[2]);
        p.fill(palette::kGrassLight, 0.45);
    }
    // A few red apples.
    const double apples[][2] = {{66, 70}, {120, 106}, {98, 140}, {146, 70}};
    for (const auto& a : apples) {
        p.circle(a[0], a[1], 6);
        p.fillToon(palette::kRed, 2.2, 1.5, 1);
    }
    grassTuft(p, 56, 130, 7);
    return p.bitmap();
}

Bitmap bush() {
    Painter p(132, 84);
    const double ground = p.height() - kBase;
    // Heights hang on the ground line here, so the bush keeps its footing if the canvas height
    // changes; the tree's canopy uses plain picture coordinates and would not follow.
    const double balls[][3] = {{36, ground - 24, 26}, {66, ground - 36, 32}, {98, ground - 24, 26}, {66, ground - 14, 30}};
    for (const auto& b : balls) {
        p.circle(b[0], b[1], b[2]);
    }
    p.fillBlob(palette::kLeaf.mix(palette::kGrass, 0.3), 3, 5, 3);
    const double berries[][2] = {{40, ground - 30}, {70, ground - 50}, {92, ground - 20}, {58, ground - 18}};
    for (const auto& b : berries) {
        p.circle(b[0], b[1], 4.5);
        p.fillToon(palette::kPink, 2, 1.2);
    }
    grassTuft(p, 12, 120, 8);
    return p.bitmap();
}

Bitmap box() {
    Painter p(76, 84);
    const double ground = p.height() - kBase;
    // The crate spans y 10 to 74, two pixels below the ground line at 72, and the tuft hides that
    // lower edge.
    p.roundRect(6, ground - 62, 64, 64, 4);
    p.fillToon(palette::kWood, 3, 4, 2);
    p.roundRect(12, ground - 56, 52, 52, 2);
    p.stroke(palette::kWoodDark, 3);
    p.moveTo(14, ground - 54);
    p.lineTo(62, ground - 6);
    p.moveTo(62, ground - 54);
    p.lineTo(14, ground - 6);
    p.stroke(palette::kWoodDark, 5);
    for (double x : {11.0, 65.0}) {
        for (double y : {ground - 57, ground - 3}) {
            p.circle(x, y, 2);
            p.fill(palette::kStoneDark);
        }
    }
    grassTuft(p, 2, 74, 9);
    return p.bitmap();
}

Bitmap mushroom() {
    Painter p(84, 96);
    const double ground = p.height() - kBase;
    p.moveTo(32, ground + 2);
    p.curveTo(30, ground - 20, 34, ground - 40, 34, ground - 48);
    p.lineTo(52, ground - 48);
    p.curveTo(52, ground - 40, 56, ground - 20, 54, ground + 2);
    p.closePath();
    p.fillToon(palette::kCream, 3, 3, 2);
    // The cap is painted after the stem and dips to about 40 pixels above the ground, covering the
    // stem's flat top at 48.
    p.moveTo(6, ground - 46);
    p.curveTo(4, ground - 84, 80, ground - 84, 78, ground - 46);
    p.curveTo(60, ground - 40, 24, ground - 40, 6, ground - 46);
    p.closePath();
    p.fillToon(palette::kRed, 3, 5, 3);
    const double spots[][3] = {{26, ground - 62, 6}, {50, ground - 70, 5}, {62, ground - 54, 4.5}, {40, ground - 52, 3.5}};
    for (const auto& s : spots) {
        p.circle(s[0], s[1], s[2]);
        p.fillFlat(palette::kWhite, 0);
    }
    grassTuft(p, 16, 70, 10);
    return p.bitmap();
}

Bitmap sunflower() {
    Painter p(76, 156);
    const double ground = p.height() - kBase;
    // The same curve is traced twice: 8 wide in the outline colour, then 4 wide in green, which
    // leaves a 2-pixel rim on either side.
    p.moveTo(38, ground + 2);
    p.curveTo(34, ground - 40, 42, ground - 80, 38, ground - 100);
    p.stroke(palette::kOutline, 8);
    p.moveTo(38, ground + 2);
    p.curveTo(34, ground - 40, 42, ground - 80, 38, ground - 100);
    p.stroke(palette::kLeafDark, 4);
    // One leaf shape serves both sides, mirrored by a horizontal scale of -1. With side -1 it sits
    // 40 pixels above the ground on the left, with side 1 it sits 64 above on the right.
    for (int side = -1; side <= 1; side += 2) {
        p.save();
        p.translate(38, ground - 40 - (side + 1) * 12);
        p.scale(side, 1);
        p.moveTo(0, 0);
        p.curveTo(10, -14, 24, -14, 28, -6);
        p.curveTo(20, 2, 8, 4, 0, 0);
        p.closePath();
        p.fillToon(palette::kLeaf, 2.5, 2);
        p.restore();
    }
    const double cx = 38, cy = ground - 110;
    // Twelve petals at 30-degree steps make the full circle. Each is placed under its own saved
    // transform, and the fill waits until after the loop so that they share one outline. The dark
    // disc then covers their inner ends.
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(cx, cy);
        p.rotate(i * 30);
        p.ellipse(0, -20, 6.5, 12);
        p.restore();
    }
    p.fillBlob(palette::kGold, 2.5, 2.5, 1.5);
    p.circle(cx, cy, 13);
    p.fillToon(palette::kWoodDark, 2.5, 2.5, 1.5);
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        p.circle(cx + 6 * std::cos(a), cy + 6 * std::sin(a), 1.5);
        p.fill(palette::kOutline, 0.6);
    }
    grassTuft(p, 18, 58, 11);
    return p.bitmap();
}

// A mossy rock of w x h with n lumps.
Bitmap rock(int w, int h, uint32_t seed) {
    Painter p(w, h);
    const double ground = h - kBase;
    NoiseSource rng(seed);
    const int lumps = 3;
    // Lump centres lie at 0.3, 0.5 and 0.7 of the width, give or take 4 pixels. A lump rises 1.75
    // r above the ground: for the 66-high rock r is at most 29.7, so the top stays within the 54
    // rows available, and the 0.25 r below ground, about 7, stays inside the base.
    for (int i = 0; i < lumps; ++i) {
        const double x = w * (0.3 + 0.2 * i) + rng.range(-4, 4);
        const double r = (h - kBase) * rng.range(0.42, 0.55);
        p.ellipse(x, ground - r * 0.75, r * 1.15, r);
    }
    // A low slab ties the lumps together and gives the rock a level foot 4 pixels below the ground
    // line, under the grass.
    p.roundRect(6, ground - (h - kBase) * 0.45, w - 12, (h - kBase) * 0.45 + 4, 8);
    p.fillBlob(palette::kStone, 3, 5, 3);
    p.moveTo(w * 0.35, ground - (h - kBase) * 0.7);
    p.curveTo(w * 0.4, ground - (h - kBase) * 0.5, w * 0.38, ground - (h - kBase) * 0.3, w * 0.42, ground - 6);
    p.stroke(palette::kStoneDark, 2.5);
    // Moss on top.
    p.ellipse(w * 0.45, ground - (h - kBase) * 0.9, w * 0.2, 5);
    p.fillFlat(palette::kMoss, 2);
    grassTuft(p, 4, w - 4, seed + 1);
    return p.bitmap();
}

}  // namespace

// ScreenArt looks up the tree, bush, mushroom and sunflower by these exact names, and its menu
// layout repeats their canvas heights (244, 84, 96 and 156), so a change to either has to be made
// there too.
std::vector<NamedPicture> PropArt::props() {
    std::vector<NamedPicture> out;
    out.push_back({"tree_New.png", tree()});
    out.push_back({"bush_New.png", bush()});
    out.push_back({"box_New.png", box()});
    out.push_back({"mushroom_New.png", mushroom()});
    out.push_back({"sun_flower_New.png", sunflower()});
    out.push_back({"Ocstacle1.png", rock(96, 66, 31)});
    out.push_back({"Ocstacle2.png", rock(76, 52, 32)});
    out.push_back({"Ocstacle3.png", rock(116, 60, 33)});
    return out;
}

}  // namespace assetgen
