/*
 * Draws the walk and death frames of four enemies and returns them as one list of named pictures.
 * Each enemy has a draw function that paints one pose from a few numbers, and a frame function
 * that turns a frame number into those numbers, starts a new Painter for it and stores the bitmap.
 * Walk poses come from sines of an angle that covers one full turn, so the last frame leads back
 * into the first. Death frames paint the body while it is still there, then smoke or droplets over
 * it. Nothing is carried from one frame to the next.
 */
#include "tools/assetgen/EnemyArt.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/FrameNames.h"
#include "tools/assetgen/Painter.h"
#include "tools/assetgen/Palette.h"

namespace assetgen {

namespace {

const double kPi = 3.14159265358979323846;

// look shifts the pupil sideways; a positive value turns it right, the way the enemies face. The
// offsets scale with r, so the same code serves radii from 3 to 5. The angry brow slopes down
// towards the right for the same reason.
void eye(Painter& p, double x, double y, double r, double look, bool angry) {
    p.ellipse(x, y, r, r * 1.15);
    p.fillFlat(palette::kWhite, 1.8);
    p.circle(x + look, y + r * 0.15, r * 0.52);
    p.fill(palette::kOutline);
    p.circle(x + look + r * 0.2, y - r * 0.15, r * 0.18);
    p.fill(palette::kWhite);
    if (angry) {
        p.moveTo(x - r * 1.1, y - r * 1.25);
        p.lineTo(x + r * 0.9, y - r * 0.75);
        p.stroke(palette::kOutline, 2.2);
    }
}

// Both bars go into one path, so a single stroke draws the cross. r is half its width: 3.2 gives
// bars spanning 6.4 pixels.
void deadEye(Painter& p, double x, double y, double r) {
    p.moveTo(x - r, y - r);
    p.lineTo(x + r, y + r);
    p.moveTo(x + r, y - r);
    p.lineTo(x - r, y + r);
    p.stroke(palette::kOutline, 2.2);
}

// A puff of smoke growing over k (0..1), centred at (x, y).
void puff(Painter& p, double x, double y, double k, double size) {
    // At k = 0 the puff already has 0.35 of its size, so its first frame is visible: size 20 gives
    // r = 7, and k = 1 gives r = 20. The circles are placed and sized by r, so the cloud keeps its
    // shape as it grows.
    const double r = size * (0.35 + 0.65 * k);
    p.circle(x - r * 0.7, y, r * 0.7);
    p.circle(x + r * 0.7, y - r * 0.1, r * 0.65);
    p.circle(x, y - r * 0.55, r * 0.75);
    p.circle(x, y + r * 0.1, r * 0.8);
    p.fillBlob(palette::kCloudShade, 2.5, 2.5, 1.5);
}

// Fades a finished death frame.
Bitmap faded(Painter& p, double alpha) {
    Bitmap b = p.bitmap();
    // An alpha of 1 leaves the picture alone. The callers pass less only for the last frame of a
    // death: 0.55 for the bubble, 0.5 for the others.
    if (alpha < 1) {
        b.fade(alpha);
    }
    return b;
}

// ---- May bug: 88 x 72, feet on row 56.
const int kBugW = 88, kBugH = 72;

void drawBug(Painter& p, double t, bool dead, double flip) {
    // flip: 1 upright, -1 on its back.
    const double cx = 42, cy = 38;
    // With the origin at the middle of the body, flip mirrors the bug about its own centre line.
    // Values between 1 and -1 squash it vertically, which looks like rolling over. An upright foot
    // ends 17 below the origin, on row 38 + 17 = 55. The matching restore hands the caller's
    // transform back.
    p.save();
    p.translate(cx, cy);
    p.scale(1, flip);
    // Legs: three pairs stepping in turn.
    for (int i = 0; i < 3; ++i) {
        // 2.1 is close to a third of a turn (2.094), which spreads the three legs evenly over the
        // step.
        const double phase = t + i * 2.1;
        const double x0 = -12 + i * 12;
        // In death the phase is tripled, so the 2.1 between legs becomes 6.3, almost a full turn,
        // and the legs kick nearly together.
        const double swing = dead ? 6 * std::sin(phase * 3) : 5 * std::sin(phase);
        // The foot moves forward while the cosine is positive, and only then is it lifted, by up
        // to 3 pixels. On the way back it stays down, as if pushing the ground.
        const double lift = dead ? 0 : std::max(0.0, std::cos(phase)) * 3;
        p.moveTo(x0, 8);
        p.lineTo(x0 + swing * 0.5 - 3, 13 - lift);
        p.lineTo(x0 + swing, 17 - lift);
        p.stroke(palette::kOutline, 3.4);
    }
    // Wing cases with stripes and a soft buzz of wings behind.
    const double buzz = dead ? 0 : 0.5 + 0.5 * std::sin(t * 2);
    p.ellipse(-6, -10 - 2 * buzz, 16, 7);
    p.fill(palette::kWhite, 0.45);
    p.ellipse(-4, -1, 22, 11.5);
    p.fillToon(palette::kBeetle, 2.8, 2.5, 1.8);
    for (int i = 0; i < 3; ++i) {
        p.moveTo(-20 + i * 2, -4 + i * 4.5);
        p.curveTo(-10, -6 + i * 4.5, 2, -6 + i * 4.5, 12, -5 + i * 4.5);
        p.stroke(palette::kBeetle.darker(0.7), 1.6);
    }
    p.moveTo(-3, -11.5);
    p.curveTo(-4, -3, -4, 6, -3, 13.5);
    p.stroke(palette::kOutline, 2);
    p.ellipse(-10, -5, 4, 2);
    p.fill(palette::kWhite, 0.55);
    // Head with fan antennae.
    p.circle(19, 1, 10);
    p.fillToon(palette::kBeetleHead, 2.8, 2, 1.5);
    const double wiggle = dead ? 0 : 3 * std::sin(t * 2 + 1);
    for (int i = 0; i < 2; ++i) {
        // The two antennae sway in opposite directions by half the wiggle. The stalk ends near tip
        // and the fan is then drawn around that point, so both move together.
        const double ax = 21 + i * 5, tip = -16 - i * 2 + wiggle * (i ? -1 : 1) * 0.5;
        p.moveTo(ax, -7);
        p.curveTo(ax + 1, -10, ax + 3, -13, ax + 4, tip + 3);
        p.stroke(palette::kOutline, 2.2);
        p.save();
        p.translate(ax + 4.5, tip);
        p.rotate(20 + wiggle * 4);
        p.moveTo(0, 3);
        p.curveTo(-5, -3, -2, -7, 0, -6);
        p.curveTo(2, -7, 6, -3, 0, 3);
        p.closePath();
        p.fillToon(palette::kGoldDark, 1.8, 1);
        p.restore();
    }
    if (dead) {
        deadEye(p, 22, -1, 3.2);
    } else {
        eye(p, 22, -1, 4, 1.2, true);
    }
    p.restore();
}

std::vector<NamedPicture> bugFrames() {
    std::vector<NamedPicture> out;
    for (int i = 1; i <= 8; ++i) {
        Painter p(kBugW, kBugH);
        // The body rises by at most one pixel, twice per loop: frames 2 and 6 are highest, frames
        // 4 and 8 lowest.
        p.translate(0, -std::fabs(std::sin(kPi * i / 4.0)));
        drawBug(p, 2 * kPi * i / 8.0, false, 1);
        out.push_back({FrameNames::numbered("MayBug_Move", i), p.bitmap()});
    }
    for (int i = 1; i <= 6; ++i) {
        const double k = (i - 1) / 5.0;
        Painter p(kBugW, kBugH);
        if (i <= 4) {
            // Hops and flips onto its back, legs kicking.
            p.translate(0, -8 * std::sin(kPi * std::min(1.0, k * 1.6)));
            // The factor 1.6 finishes the roll early: frames 1 to 4 give flip values of about 1,
            // 0.54, -0.43 and -0.99. The hop above uses the same progress, so the bug is highest
            // near the middle of the roll and almost down again at the end.
            drawBug(p, i * 1.7, true, std::cos(kPi * std::min(1.0, k * 1.6)));
        }
        if (i >= 3) {
            // The smoke starts in frame 3 at k = 0 and is full size in frame 6. It overlaps the
            // body for two frames, which hides its disappearance after frame 4.
            puff(p, 42, 44, (i - 3) / 3.0, 20);
        }
        out.push_back({FrameNames::numbered("MayBug_Die", i), faded(p, i == 6 ? 0.5 : 1)});
    }
    return out;
}

// ---- Bubble and worm: 84 x 84, feet on row 68.
const int kBlobW = 84, kBlobH = 84;
const double kBlobGround = 68;

// Width and height change in opposite directions, and the centre follows the height so that the
// base stays on the ground row. A squash of 1 gives rx = 25.52, ry = 18.48 and cy = 49.52, so the
// bottom is still at 68. Negative values make the ball tall and thin.
void drawBubble(Painter& p, double squash, bool dead) {
    // A wobbly slime ball, squashed and stretched about its base.
    const double rx = 22 * (1 + 0.16 * squash), ry = 22 * (1 - 0.16 * squash);
    const double cx = 42, cy = kBlobGround - ry;
    p.moveTo(cx - rx, cy + ry * 0.15);
    p.curveTo(cx - rx, cy - ry * 0.8, cx - rx * 0.45, cy - ry * 1.08, cx + rx * 0.1, cy - ry);
    p.curveTo(cx + rx * 0.8, cy - ry * 0.95, cx + rx * 1.02, cy - ry * 0.3, cx + rx, cy + ry * 0.2);
    p.curveTo(cx + rx * 0.98, cy + ry * 0.75, cx + rx * 0.6, cy + ry, cx, cy + ry);
    p.curveTo(cx - rx * 0.6, cy + ry, cx - rx, cy + ry * 0.7, cx - rx, cy + ry * 0.15);
    p.closePath();
    p.fillToon(palette::kSlime, 2.8, 3.5, 2);
    p.ellipse(cx - rx * 0.45, cy - ry * 0.5, rx * 0.22, ry * 0.14);
    p.fill(palette::kWhite, 0.85);
    p.circle(cx - rx * 0.15, cy - ry * 0.68, 2.2);
    p.fill(palette::kWhite, 0.85);
    if (dead) {
        deadEye(p, cx + 6, cy - 2, 3.5);
        deadEye(p, cx + 16, cy - 2, 3);
    } else {
        // The face sits at fixed distances from the centre, so it rides up and down with the
        // wobble but is not itself squashed.
        eye(p, cx + 6, cy - 3, 5, 1.6, false);
        eye(p, cx + 16, cy - 3, 4.2, 1.4, false);
        p.moveTo(cx + 5, cy + 7);
        p.curveTo(cx + 9, cy + 11, cx + 14, cy + 11, cx + 18, cy + 6);
        p.stroke(palette::kOutline, 2.2);
    }
}

std::vector<NamedPicture> bubbleFrames() {
    std::vector<NamedPicture> out;
    for (int i = 1; i <= 8; ++i) {
        Painter p(kBlobW, kBlobH);
        // Counting from i - 1 makes frame 1 the resting shape, with a squash of 0.
        const double t = 2 * kPi * (i - 1) / 8.0;
        drawBubble(p, std::sin(t), false);
        out.push_back({FrameNames::numbered("Bubble_move", i), p.bitmap()});
    }
    for (int i = 1; i <= 6; ++i) {
        const double k = (i - 1) / 5.0;
        Painter p(kBlobW, kBlobH);
        if (i <= 2) {
            // The squash is -1 in frame 1 and -1.4 in frame 2, so the ball stretches upward just
            // before it bursts. Frame 2 shows both the ball and the first droplets.
            drawBubble(p, -0.6 - 0.4 * i, true);
        }
        // Droplets flying outward.
        if (i >= 2) {
            for (int d = 0; d < 8; ++d) {
                const double a = d * kPi / 4 + 0.3;
                const double r = 10 + 26 * k;
                // Droplets shrink as they fly out: from k = 0.2 to k = 1 the distance grows from
                // 15.2 to 36 while the half-width falls from 6.65 to 1.05. Using 1.15 rather than
                // 1 keeps the last frame's droplets from vanishing.
                p.ellipse(42 + r * std::cos(a), 50 + r * std::sin(a) * 0.8, 7 * (1.15 - k), 5.5 * (1.15 - k));
                p.fillToon(palette::kSlime, 2.4, 1.5);
            }
        }
        out.push_back({FrameNames::numbered("Bubble_Die", i), faded(p, i == 6 ? 0.55 : 1)});
    }
    return out;
}

void drawWorm(Painter& p, double t, bool dead, double curl) {
    // Segments along an inching arch; the head at the right.
    const int n = 6;
    // Arch and length move against each other, as in an inching caterpillar: at sin(t) = 1 the
    // arch is 17 high and the body 38 long, at sin(t) = -1 they are 1 and 54. A dead worm lies
    // nearly flat.
    const double arch = dead ? 2 : 9 + 8 * std::sin(t);
    const double length = 46 - (dead ? 0 : 8 * std::sin(t));
    // The body is centred on column 38 instead of 42, which leaves room for the larger head on the
    // right.
    const double x0 = 42 - length / 2 - 4;
    for (int i = 0; i < n; ++i) {
        const double u = i / double(n - 1);
        double x = x0 + u * length;
        double y = kBlobGround - 9 - arch * std::sin(kPi * u);
        if (curl > 0) {
            const double a = -kPi / 2 + u * 2 * kPi * curl;
            x = 42 + (14 - 6 * u) * std::cos(a) * curl + (x - 42) * (1 - curl);
            y = (kBlobGround - 20) + (14 - 6 * u) * std::sin(a) * curl + y * (1 - curl) - (kBlobGround - 20) * (1 - curl) + 0;
        }
        // Segments are painted from tail to head, so each one overlaps the one before it and the
        // head ends up on top.
        const double r = i == n - 1 ? 11 : 8.5 + 1.0 * std::sin(kPi * u);
        p.circle(x, y, r);
        p.fillToon(i % 2 ? palette::kWorm : palette::kWorm.mix(palette::kGrassDark, 0.18), 2.6, 2.2, 1.5);
        if (i < n - 1) {
            p.ellipse(x + 1, y + r * 0.45, r * 0.55, r * 0.3);
            p.fill(palette::kWormBelly, 0.9);
        }
        if (i == n - 1) {
            // Head: antennae, eyes and a grin.
            p.moveTo(x + 1, y - 9);
            p.curveTo(x, y - 15, x - 2, y - 17, x - 3, y - 19);
            p.moveTo(x + 6, y - 8);
            p.curveTo(x + 8, y - 14, x + 10, y - 16, x + 12, y - 17);
            p.stroke(palette::kOutline, 2);
            p.circle(x - 3, y - 19, 2.2);
            p.circle(x + 12, y - 17, 2.2);
            p.fill(palette::kRed);
            if (dead) {
                deadEye(p, x + 3, y - 2, 2.8);
            } else {
                eye(p, x + 3, y - 2, 4.2, 1.5, true);
                p.moveTo(x + 2, y + 5);
                p.curveTo(x + 5, y + 8, x + 8, y + 7, x + 10, y + 4);
                p.stroke(palette::kOutline, 2);
            }
        }
    }
}

std::vector<NamedPicture> wormFrames() {
    std::vector<NamedPicture> out;
    for (int i = 1; i <= 8; ++i) {
        Painter p(kBlobW, kBlobH);
        drawWorm(p, 2 * kPi * (i - 1) / 8.0, false, 0);
        out.push_back({FrameNames::numbered("Worm_Move", i), p.bitmap()});
    }
    for (int i = 1; i <= 6; ++i) {
        Painter p(kBlobW, kBlobH);
        if (i <= 4) {
            // The dead pose is the same in all four frames; the change comes from the smoke, which
            // covers it from frame 3 on.
            drawWorm(p, 0, true, 0);
        }
        if (i >= 3) {
            puff(p, 42, 56, (i - 3) / 3.0, 20);
        }
        out.push_back({FrameNames::numbered("Worm_Die", i), faded(p, i == 6 ? 0.5 : 1)});
    }
    return out;
}

// ---- Orc: 104 x 116, feet on row 100.
const int kOrcW = 104, kOrcH = 116;

// The numbers that change between orc frames. The defaults describe an upright, living orc
// standing still, so a caller sets only what differs.
struct OrcPose {
    double frontLeg = 0, backLeg = 0;  // degrees forward
    double bob = 0;
    double club = 0;  // club swing, degrees
    double lean = 0;
    bool dead = false;
};

// Draws one leg about its hip at (hx, hy). The angle is negated so that a positive swing carries
// the foot forward, to the right. The caller passes a darker skin for the leg on the far side.
void orcLeg(Painter& p, double hx, double hy, double swing, const Rgb& skin) {
    p.save();
    p.translate(hx, hy);
    p.rotate(-swing);
    p.roundRect(-6, -2, 12, 20, 5);
    p.fillToon(palette::kOrcArmour.darker(0.9), 2.6, 2);
    p.roundRect(-5.5, 16, 11, 9, 4);
    p.fillToon(skin, 2.6, 1.8);
    p.ellipse(3, 27, 10, 5);
    p.fillToon(palette::kWoodDark, 2.6, 2);
    p.restore();
}

void drawOrc(Painter& p, const OrcPose& o) {
    const Rgb skin = palette::kOrcSkin;
    p.save();
    // The origin is at hip height, and the lean turns the whole figure about it. Parts are painted
    // from back to front, so changing their order changes what covers what.
    p.translate(50, 70 + o.bob);
    p.rotate(o.lean);
    // Back leg, back arm, body, front leg, head, front arm with the club.
    orcLeg(p, -6, 2, o.backLeg, skin.darker(0.85));
    p.capsule(-14, -20, -20, -2, 6);
    p.fillToon(skin.darker(0.85), 2.6, 2);
    p.moveTo(-18, -26);
    p.curveTo(-22, -10, -20, 4, -12, 8);
    p.lineTo(14, 8);
    p.curveTo(22, 2, 22, -14, 16, -26);
    p.curveTo(8, -32, -10, -32, -18, -26);
    p.closePath();
    p.fillToon(skin, 2.8, 3, 2);
    // Leather jerkin and belt.
    p.moveTo(-17, -20);
    p.curveTo(-20, -8, -18, 4, -12, 8);
    p.lineTo(14, 8);
    p.curveTo(19, 2, 20, -8, 17, -18);
    p.curveTo(6, -13, -6, -13, -17, -20);
    p.closePath();
    p.fillToon(palette::kOrcArmour, 2.6, 2.5, 1.5);
    p.roundRect(-19, -1, 38, 6, 2);
    p.fillFlat(palette::kWoodDark, 2.2);
    p.roundRect(-3, -2, 7, 8, 1.5);
    p.fillFlat(palette::kStone, 2);
    orcLeg(p, 6, 2, o.frontLeg, skin);
    // Head: low brow, big jaw, tusks, small ears.
    p.save();
    p.translate(6, -34);
    p.moveTo(-14, -2);
    p.curveTo(-22, -6, -22, -12, -18, -12);
    p.curveTo(-16, -10, -14, -8, -12, -6);
    p.closePath();
    p.fillToon(skin, 2.4, 1.5);
    p.moveTo(-14, -10);
    p.curveTo(-14, -22, 14, -24, 17, -10);
    p.curveTo(21, -4, 22, 8, 14, 12);
    p.curveTo(6, 15, -8, 15, -13, 8);
    p.curveTo(-16, 2, -15, -4, -14, -10);
    p.closePath();
    p.fillToon(skin, 2.8, 3, 2);
    p.moveTo(2, -10);
    p.curveTo(8, -13, 14, -12, 19, -8);
    p.stroke(palette::kOutline, 3.5);
    if (o.dead) {
        deadEye(p, 8, -4, 3.2);
        deadEye(p, 16, -4, 2.6);
    } else {
        eye(p, 9, -4, 3.6, 1.2, false);
        eye(p, 16.5, -4, 3, 1.0, false);
    }
    p.ellipse(19.5, 1, 3.5, 3);
    p.fillToon(skin.darker(0.92), 2.2, 1.2);
    p.moveTo(5, 8);
    p.curveTo(9, 10, 14, 10, 18, 7);
    p.stroke(palette::kOutline, 2.4);
    p.polygon({{7, 8.5}, {8.5, 3}, {10.5, 8.8}});
    p.fillFlat(palette::kCream, 1.6);
    p.polygon({{14, 8.3}, {15.5, 2.5}, {17, 7.6}});
    p.fillFlat(palette::kCream, 1.6);
    p.restore();
    // Front arm holding a club over the shoulder.
    p.save();
    // Only the club turns with o.club, about a point by the shoulder and from a resting angle of
    // -40 degrees. The arm and fist come after the restore, so they stay still and lie over the
    // club where they meet.
    p.translate(12, -18);
    p.rotate(-40 + o.club);
    p.moveTo(-3, -8);
    p.curveTo(-8, -30, -2, -40, 6, -42);
    p.curveTo(13, -40, 12, -28, 4, -6);
    p.closePath();
    p.fillToon(palette::kWood, 2.6, 2.5, 1.5);
    for (int k = 0; k < 3; ++k) {
        p.circle(1 + k * 3, -34 + k * 5, 1.6);
        p.fill(palette::kWoodDark);
    }
    p.restore();
    p.capsule(12, -20, 16, -4, 5.5);
    p.fillToon(skin, 2.6, 2);
    p.circle(16, -4, 6);
    p.fillToon(skin, 2.6, 1.8);
    p.restore();
}

std::vector<NamedPicture> orcFrames() {
    std::vector<NamedPicture> out;
    for (int i = 1; i <= 10; ++i) {
        const double t = 2 * kPi * (i - 1) / 10.0;
        OrcPose o;
        o.frontLeg = 22 * std::sin(t);
        o.backLeg = -22 * std::sin(t);
        // The body is raised by 2.5 when the legs pass each other (sin(t) = 0) and lowest when
        // they are 22 degrees apart each way.
        o.bob = -2.5 * std::fabs(std::cos(t));
        o.club = 6 * std::sin(t);
        o.lean = 4;
        Painter p(kOrcW, kOrcH);
        drawOrc(p, o);
        out.push_back({FrameNames::numbered("Orc_move_right", i), p.bitmap()});
    }
    for (int i = 1; i <= 8; ++i) {
        const double k = (i - 1) / 7.0;
        Painter p(kOrcW, kOrcH);
        if (i <= 6) {
            OrcPose o;
            o.dead = i > 1;
            o.club = -50 * std::min(1.0, k * 2);
            o.frontLeg = 20 * k;
            o.backLeg = -10;
            // The two translations put the turning point at the feet, on row 100, so the orc
            // topples backwards instead of spinning about its middle. The tilt reaches its full 38
            // degrees in frame 6, the last one that shows the body. Using 48 against 52 also
            // shifts the figure 4 pixels to the right.
            p.translate(52, 100);
            p.rotate(-38 * std::min(1.0, k * 1.5));
            p.translate(-48, -100 - 4 * std::sin(kPi * k));
            drawOrc(p, o);
        }
        if (i >= 4) {
            // Smoke runs over frames 4 to 8, with r growing from 10.5 to 30.
            puff(p, 52, 78, (i - 4) / 4.0, 30);
        }
        out.push_back({FrameNames::numbered("Orc_die", i), faded(p, i == 8 ? 0.5 : 1)});
    }
    return out;
}

}  // namespace

std::vector<NamedPicture> EnemyArt::frames() {
    std::vector<NamedPicture> out;
    // The order of this list is the order of the result. Each function returns its own vector, so
    // its pictures can be moved out rather than copied.
    for (auto* make : {&bugFrames, &wormFrames, &bubbleFrames, &orcFrames}) {
        for (auto& f : make()) {
            out.push_back(std::move(f));
        }
    }
    return out;
}

}  // namespace assetgen
