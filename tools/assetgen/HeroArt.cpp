/*
 * Draws every animation frame of the hero from a jointed figure instead of stored pictures. One
 * pose function per animation turns a frame index into a Pose of angles, offsets and effects, and
 * draw() renders that Pose on a fresh canvas by calling the part painters from the farthest part
 * to the nearest. The part painters work in body coordinates with the hip at the origin, x forward
 * and y down, and rely on draw() having set the transform. No state passes between frames, so
 * smooth motion depends entirely on the formulas meeting at the ends of each loop.
 */
#include "tools/assetgen/HeroArt.h"

#include <cmath>

#include "tools/assetgen/FrameNames.h"
#include "tools/assetgen/Painter.h"
#include "tools/assetgen/Palette.h"

namespace assetgen {

namespace {

const double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }

// At swing 90 a limb points level forward, at -90 level back, and near 180 or -180 straight up.
// Legs subtract the bend and arms add it, so a positive bend folds a knee backward and an elbow
// forward.
struct Limb {
    double swing = 0;  // degrees from straight down, forward positive
    double bend = 0;   // knee or elbow bend, degrees
};

enum class Face { kHappy, kDetermined, kSurprised, kDizzy, kCheer };

// The defaults are a complete figure, so a pose function sets only what differs. As y grows
// downward, a negative y lifts him. Zero is a valid star angle, which is why "none" is a negative
// number.
struct Pose {
    double x = 0, y = 0;  // body offset from the standing place
    double lean = 8;      // degrees forward
    double spin = 0;      // whole figure, about the chest, degrees
    double scale = 1;
    Limb frontLeg, backLeg, frontArm, backArm;
    double headTilt = 0;
    double cape = 0.5;  // 0 hanging .. 1 streaming
    Face face = Face::kHappy;
    bool jetpack = false;
    double flame = 0;  // jet flame length
    double glow = 0;   // spark in the front hand, 0..1
    double stars = -1;  // angle of the dizzy stars ring, degrees; < 0 none
    double alpha = 1;
    double puff = 0;  // smoke puff growth 0..1
};

// Hip position on the canvas. A straight leg puts the ankle at 76 + 12 + 12 = 100 and the foot
// reaches 7.2 lower, to about 107 of 112. Changing the hip height or a leg length moves the soles
// off the ground line.
const double kHipX = 44, kHipY = 76;
const double kThigh = 12, kShin = 12;
const double kUpperArm = 10, kForearm = 9;

struct Point {
    double x, y;
};

// Zero degrees is straight down, so sine feeds x and cosine feeds y. From (0, 0), 90 degrees and
// length 12 give (12, 0), a point straight ahead.
Point along(Point from, double degrees, double length) {
    return Point{from.x + length * std::sin(rad(degrees)), from.y + length * std::cos(rad(degrees))};
}

// Finds knee and ankle by chaining along(), then paints from the foot end of the shin upward so
// that the breeches cover the knee joint. shadeAmount is the factor for darker(): draw() passes
// 0.84 for the far leg and 1 for the near one.
void drawLeg(Painter& p, Point hip, const Limb& leg, double shadeAmount) {
    const Point knee = along(hip, leg.swing, kThigh);
    const double shinAngle = leg.swing - leg.bend;
    const Point ankle = along(knee, shinAngle, kShin);
    const Rgb skin = palette::kSkin.darker(shadeAmount);
    // Shin, then the breeches over the thigh and knee.
    p.capsule(knee.x, knee.y, ankle.x, ankle.y, 3.6);
    p.fillToon(skin, 2.5, 1.5);
    p.capsule(hip.x, hip.y, knee.x, knee.y, 5.2);
    p.fillToon(palette::kTrousers.darker(shadeAmount), 2.5, 2);
    // The big bare foot, toes forward, with a tuft of hair on top.
    const double footAngle = -shinAngle * 0.6;
    // The foot follows 60% of the shin's angle, so it stays flatter than the leg. The sign flips
    // because limb angles grow toward the front while rotate() turns the other way: a shin at 30
    // gives a foot at -18.
    p.save();
    p.translate(ankle.x, ankle.y);
    p.rotate(footAngle);
    p.ellipse(4.5, 2.6, 8.5, 4.6);
    p.fillToon(skin, 2.5, 1.8);
    p.ellipse(3.5, -1.2, 4, 2.2);
    p.fillFlat(palette::kHair.darker(shadeAmount), 0);
    p.restore();
}

// Builds the arm like drawLeg(), but adds the bend at the elbow. The sleeve is painted after the
// forearm to hide the joint.
void drawArm(Painter& p, Point shoulder, const Limb& arm, double shadeAmount, double glow) {
    const Point elbow = along(shoulder, arm.swing, kUpperArm);
    const Point hand = along(elbow, arm.swing + arm.bend, kForearm);
    p.capsule(elbow.x, elbow.y, hand.x, hand.y, 3.2);
    p.fillToon(palette::kSkin.darker(shadeAmount), 2.5, 1.5);
    p.capsule(shoulder.x, shoulder.y, elbow.x, elbow.y, 4.3);
    p.fillToon(palette::kShirt.darker(shadeAmount), 2.5, 1.8);
    if (glow > 0) {
        // The spark he throws: a soft halo and a bright star.
        p.circle(hand.x, hand.y, 6 + 12 * glow);
        p.fillRadial(hand.x, hand.y, 6 + 12 * glow, palette::kMagic, 0.9, palette::kSkyBlue, 0);
        p.star(hand.x, hand.y, 4 + 7 * glow, 1.8 + 2.5 * glow, 4, 45 * glow);
        p.fillFlat(palette::kWhite, 0);
    }
    // The hand comes last, so it covers the wrist and the middle of the spark, which then seems to
    // burst from behind the fist.
    p.circle(hand.x, hand.y, 4.4);
    p.fillToon(palette::kSkin.darker(shadeAmount), 2.5, 1.5);
}

// Only the tip depends on flap: it moves from (-17, 4) at 0 to (-30, -12) at 1, and the control
// points near it are relative to it so the hem keeps its shape.
void drawCape(Painter& p, double flap) {
    // From the shoulders, streaming back and down, with a gold clasp.
    const double tipX = -17 - 13 * flap, tipY = 4 - 16 * flap;
    p.moveTo(0, -24);
    p.curveTo(-10, -22, tipX + 4, tipY - 14, tipX, tipY);
    p.curveTo(tipX + 3, tipY + 2, tipX + 6, tipY + 6, tipX + 8, tipY + 3);
    p.curveTo(tipX + 10, tipY + 8, -4, 6, -2, -4);
    p.closePath();
    p.fillToon(palette::kCape, 2.5, 2.5, 1.5);
}

// The flames start at y 0 and the tanks end at y 1, so painting the flames first hides their flat
// roots.
void drawJetpack(Painter& p, double flame) {
    if (flame > 0) {
        for (int side = 0; side < 2; ++side) {
            const double x = -17 + side * 7;
            p.moveTo(x - 3.5, 0);
            p.curveTo(x - 4, 8 + flame * 0.6, x - 1, 8 + flame, x, 10 + flame);
            p.curveTo(x + 1, 8 + flame, x + 4, 8 + flame * 0.6, x + 3.5, 0);
            p.closePath();
            p.fillFlat(palette::kOrange, 2);
            // The bright core has a tip at 6 + 0.6 * flame against 10 + flame for the outer flame:
            // with flame 9, that is 11.4 inside 19.
            p.moveTo(x - 1.8, 1);
            p.curveTo(x - 2, 5 + flame * 0.4, x, 5 + flame * 0.6, x, 6 + flame * 0.6);
            p.curveTo(x, 5 + flame * 0.6, x + 2, 5 + flame * 0.4, x + 1.8, 1);
            p.closePath();
            p.fillFlat(palette::kGoldLight, 0);
        }
    }
    // Two copper tanks strapped to the back.
    p.roundRect(-22, -26, 9, 27, 4);
    p.fillToon(palette::kGoldDark, 2.5, 2, 1.5);
    p.roundRect(-15, -24, 9, 25, 4);
    p.fillToon(palette::kGold, 2.5, 2, 1.5);
    p.roundRect(-23, -6, 18, 4, 1.5);
    p.fillFlat(palette::kWoodDark, 2);
}

void drawTorso(Painter& p) {
    // Breeches, the waistcoat with a white collar, then the belt.
    p.roundRect(-9, -6, 19, 10, 4);
    p.fillToon(palette::kTrousers, 2.5, 2);
    p.moveTo(-8, -22);
    p.curveTo(-12, -14, -11, -4, -8, -1);
    p.lineTo(10, -1);
    p.curveTo(14, -6, 13, -16, 8, -23);
    p.curveTo(4, -25, -4, -25, -8, -22);
    p.closePath();
    p.fillToon(palette::kVest, 2.5, 2.5, 1.5);
    p.moveTo(-3, -24);
    p.lineTo(9, -23);
    p.lineTo(5, -17);
    p.closePath();
    p.fillToon(palette::kShirt, 2, 1.2);
    p.circle(8, -14, 1.4);
    p.fill(palette::kWoodDark);
    p.circle(8.6, -8.5, 1.4);
    p.fill(palette::kWoodDark);
    p.roundRect(-9.5, -4, 20, 4, 1.5);
    p.fillFlat(palette::kWoodDark, 2);
    p.roundRect(3, -4.5, 4, 5, 1);
    p.fillFlat(palette::kGold, 1.5);
}

// look shifts the pupil forward, in pixels. The dizzy and cheering faces replace the whole eye
// with strokes and return early, so look has no effect on them.
void drawEye(Painter& p, double x, double y, double rx, double ry, Face face, double look) {
    if (face == Face::kDizzy) {
        // Crossed-out eyes.
        p.moveTo(x - rx, y - ry * 0.7);
        p.lineTo(x + rx, y + ry * 0.7);
        p.moveTo(x + rx, y - ry * 0.7);
        p.lineTo(x - rx, y + ry * 0.7);
        p.stroke(palette::kOutline, 2.2);
        return;
    }
    if (face == Face::kCheer) {
        // Happy closed eyes.
        p.moveTo(x - rx, y + 1);
        p.curveTo(x - rx * 0.5, y - ry, x + rx * 0.5, y - ry, x + rx, y + 1);
        p.stroke(palette::kOutline, 2.2);
        return;
    }
    p.ellipse(x, y, rx, ry);
    p.fillFlat(palette::kWhite, 1.8);
    const double pr = face == Face::kSurprised ? 0.4 : 0.58;
    p.ellipse(x + look, y + 0.6, rx * pr, ry * pr);
    p.fill(palette::kOutline);
    p.circle(x + look + rx * 0.2, y - ry * 0.25, rx * 0.2);
    p.fill(palette::kWhite);
}

// Moves the origin to the middle of the head, relative to the hip, so that tilt turns hair, face
// and features together. The restore at the end is needed because draw() still paints the near arm
// and the stars in body coordinates.
void drawHead(Painter& p, Face face, double tilt) {
    p.save();
    p.translate(3, -40);
    p.rotate(tilt);
    // Back curls, the ear, the face, then the fringe.
    p.circle(-11, -8, 8);
    p.circle(-4, -13, 8.5);
    p.circle(5, -14.5, 8);
    p.circle(12, -11, 6.5);
    p.circle(-15, 1, 7);
    p.circle(-13, 9, 6);
    p.fillBlob(palette::kHair, 2.5, 2.5, 1.5);
    p.ellipse(1.5, 1, 16.5, 16);
    p.fillToon(palette::kSkin, 2.5, 2.5, 1.5);
    // Pointed ear.
    p.moveTo(-6, -2);
    p.curveTo(-12, -10, -15, -8, -14, -4);
    p.curveTo(-13, 2, -9, 6, -5, 5);
    p.closePath();
    p.fillToon(palette::kSkin, 2.5, 1.8);
    p.moveTo(-8, 0);
    p.curveTo(-11, -4, -12, -2, -10, 2);
    p.stroke(palette::kSkinShade, 1.5);
    p.circle(-3, -13, 5.5);
    p.circle(4, -15, 5.5);
    p.circle(11, -12.5, 4.5);
    p.fillBlob(palette::kHair, 2.5, 2, 1.5);
    // Cheek, eyes, brows, nose, mouth.
    p.ellipse(6, 7.5, 3.5, 2.2);
    p.fill(palette::kPink, 0.45);
    const double look = face == Face::kSurprised ? 0 : 1.4;
    // The far eye is narrower and its pupil moves only 60% as far, which turns the face to a
    // three-quarter view.
    drawEye(p, 15.5, -1, 2.6, 4.6, face, look * 0.6);
    drawEye(p, 8, -1.5, 4, 5.4, face, look);
    if (face == Face::kDetermined) {
        p.moveTo(4, -9.5);
        p.lineTo(11.5, -7);
        p.moveTo(14, -7);
        p.lineTo(18, -8.5);
        p.stroke(palette::kHair.darker(0.6), 2.2);
    } else {
        p.moveTo(4.5, -9);
        p.curveTo(6.5, -11, 9.5, -11, 11.5, -9.5);
        p.moveTo(14, -9);
        p.curveTo(15.5, -10.5, 17, -10.5, 18, -9);
        p.stroke(palette::kHair.darker(0.6), 2);
    }
    p.circle(19, 4, 3.3);
    p.fillToon(palette::kSkin.darker(0.96), 2.2, 1.2);
    switch (face) {
        case Face::kSurprised:
        case Face::kDizzy:
            p.ellipse(11.5, 10, 2.6, 3.2);
            p.fillFlat(palette::kRed.darker(0.6), 2);
            break;
        case Face::kCheer:
            p.moveTo(7, 8);
            p.curveTo(9, 14.5, 15, 14.5, 16.5, 8.5);
            p.closePath();
            p.fillFlat(palette::kRed.darker(0.7), 2);
            break;
        case Face::kDetermined:
            p.moveTo(8, 10);
            p.curveTo(10.5, 11.5, 13.5, 11.5, 16, 9.5);
            p.stroke(palette::kOutline, 2.2);
            break;
        case Face::kHappy:
            p.moveTo(8, 8.5);
            p.curveTo(10, 12.5, 14, 12.5, 16.5, 8.5);
            p.stroke(palette::kOutline, 2.2);
            break;
    }
    p.restore();
}

// Three stars, 120 degrees apart, ride a flat ellipse above the head, 19 wide and 5 high each way
// from its centre. At angle 0 the first one is at (22, -58).
void drawStars(Painter& p, double angle) {
    for (int i = 0; i < 3; ++i) {
        const double a = rad(angle + i * 120);
        const double x = 3 + 19 * std::cos(a), y = -58 + 5 * std::sin(a);
        p.star(x, y, 5.5, 2.4, 5, angle * 0.5);
        p.fillToon(palette::kGold, 1.8, 1.2);
    }
}

// Growth 0 to 1 takes the base radius from 6 to 20, and the outline thins from 2.5 to 1.25 so the
// smoke softens as it spreads.
void drawPuff(Painter& p, double growth) {
    const double r = 6 + 14 * growth;
    p.circle(-r * 0.8, -18, r * 0.8);
    p.circle(r * 0.7, -20, r * 0.75);
    p.circle(0, -18 - r * 0.7, r * 0.85);
    p.circle(0, -14, r);
    p.fillBlob(palette::kCloudShade, 2.5 * (1 - growth * 0.5), 2.5, 1.5);
}

// Composes one frame: transform, body parts, then the effects that need the finished bitmap. Near
// parts must be painted after far ones, since nothing but the order decides what covers what.
Bitmap draw(const Pose& pose) {
    Painter p(HeroArt::kWidth, HeroArt::kHeight);
    p.translate(kHipX + pose.x, kHipY + pose.y);
    // Spin and scale act about a point 20 above the hip, roughly the chest, which is why the
    // origin moves there and back. The lean comes after that and so pivots on the hip.
    p.translate(0, -20);
    p.rotate(pose.spin);
    p.scale(pose.scale, pose.scale);
    p.translate(0, 20);
    p.rotate(pose.lean);
    const Point shoulderBack{-2, -19}, shoulderFront{4, -19};
    const Point hipBack{-3, 0}, hipFront{3, 0};
    if (pose.jetpack) {
        drawJetpack(p, pose.flame);
    }
    drawCape(p, pose.cape);
    drawArm(p, shoulderBack, pose.backArm, 0.84, 0);
    drawLeg(p, hipBack, pose.backLeg, 0.84);
    drawTorso(p);
    // The cape's clasp waits until here because the waistcoat would cover it.
    p.circle(1, -22, 2.6);
    p.fillToon(palette::kGold, 1.8, 1);
    drawLeg(p, hipFront, pose.frontLeg, 1.0);
    drawHead(p, pose.face, pose.headTilt);
    drawArm(p, shoulderFront, pose.frontArm, 1.0, pose.glow);
    if (pose.stars >= 0) {
        drawStars(p, pose.stars);
    }
    Bitmap out = p.bitmap();
    if (pose.alpha < 1) {
        out.fade(pose.alpha);
    }
    if (pose.puff > 0) {
        // The puff stays solid while he fades, and thins out only at the end.
        Painter smoke(HeroArt::kWidth, HeroArt::kHeight);
        // A separate canvas is needed because fade() works on a whole bitmap. Spin, scale and lean
        // are left out, so the smoke stays upright at full size while he shrinks.
        smoke.translate(kHipX, kHipY + pose.y);
        drawPuff(smoke, pose.puff);
        Bitmap cloud = smoke.bitmap();
        // The value stays capped at 1 up to puff 4/7 (frame 27), then drops to about 0.73, 0.41
        // and finally 0.1 in frame 30.
        cloud.fade(std::min(1.0, 2.2 * (1 - pose.puff) + 0.1));
        out = Bitmap::over(cloud, out);
    }
    return out;
}

// One full cycle of two strides in 12 frames; index 12 would equal index 0, so the loop closes.
// The body rises once per stride, because |sin| peaks twice per cycle, from y 1.5 up to -2.
Pose runPose(int i) {
    const double t = 2 * kPi * i / 12.0;
    Pose pose;
    pose.lean = 10;
    pose.y = 1.5 - 3.5 * std::fabs(std::sin(t));
    // Cosine is positive while the leg swings forward, so the knee folds up to 74 degrees then and
    // keeps only 12 on the way back. At q = 0 the passing leg has swing 0 and bend 74.
    auto leg = [](double q) {
        Limb l;
        l.swing = 38 * std::sin(q);
        l.bend = 12 + 62 * std::max(0.0, std::cos(q));
        return l;
    };
    pose.frontLeg = leg(t);
    pose.backLeg = leg(t + kPi);
    // Each arm swings against the leg on its own side, as in a natural run.
    pose.frontArm = Limb{-42 * std::sin(t), 75};
    pose.backArm = Limb{42 * std::sin(t), 75};
    pose.cape = 0.55 + 0.25 * std::sin(2 * t);
    pose.headTilt = 2 * std::sin(2 * t);
    return pose;
}

// Front knee tucked high and the back arm nearly overhead; both legs sway in the same phase, so
// the leap holds its shape.
Pose jumpPose(int i) {
    const double t = 2 * kPi * i / 6.0;
    Pose pose;
    pose.lean = 4;
    pose.y = -4;
    pose.frontLeg = Limb{62 + 4 * std::sin(t), 100};
    pose.backLeg = Limb{-8 + 4 * std::sin(t), 75};
    pose.frontArm = Limb{80 + 8 * std::sin(t), -20};
    pose.backArm = Limb{-140 + 10 * std::sin(t), -30};
    pose.cape = 0.2 + 0.15 * std::sin(t);
    pose.face = Face::kCheer;
    return pose;
}

// Here the legs sway in opposite phase, half a cycle apart, which makes him paddle as he falls.
Pose landPose(int i) {
    const double t = 2 * kPi * i / 6.0;
    Pose pose;
    pose.lean = 2;
    pose.y = -2;
    pose.frontLeg = Limb{24 + 8 * std::sin(t), 35};
    pose.backLeg = Limb{-14 + 8 * std::sin(t + kPi), 45};
    pose.frontArm = Limb{95 + 10 * std::sin(t), 20};
    pose.backArm = Limb{-150 + 14 * std::sin(t + kPi), -25};
    pose.cape = 0.85 + 0.1 * std::sin(t);
    pose.face = Face::kSurprised;
    return pose;
}

Pose flyPose(int i) {
    const double t = 2 * kPi * i / 8.0;
    Pose pose;
    pose.lean = 18;
    pose.y = -3 + 1.5 * std::sin(t);
    pose.jetpack = true;
    // The odd and even frames differ by 5 to make the flame flicker: 9 at index 0, about 15.4 at
    // index 1. The frame count must stay even for the flicker to alternate across the loop.
    pose.flame = 9 + 5 * (i % 2) + 2 * std::sin(t);
    pose.frontLeg = Limb{-22 + 7 * std::sin(t), 30};
    pose.backLeg = Limb{-34 + 7 * std::sin(t + 1.3), 22};
    pose.frontArm = Limb{95 + 6 * std::sin(t), -20};
    pose.backArm = Limb{-40, 60};
    pose.cape = 0.9 + 0.1 * std::sin(2 * t);
    pose.face = Face::kCheer;
    return pose;
}

// The index goes straight into six-entry tables, so it must be 0 to 5. The arm winds up behind
// him, is level and straight with the brightest spark at index 2, then drops.
Pose firePose(int i) {
    Pose pose;
    pose.lean = 4;
    pose.frontLeg = Limb{24, 14};
    pose.backLeg = Limb{-22, 18};
    pose.backArm = Limb{-30, 50};
    pose.face = Face::kDetermined;
    static const double swing[6] = {-40, 60, 95, 92, 70, 30};
    static const double bend[6] = {-90, -20, 0, 0, 20, 60};
    static const double glow[6] = {0, 0.45, 1.0, 0.7, 0.3, 0};
    pose.frontArm = Limb{swing[i], bend[i]};
    pose.glow = glow[i];
    pose.cape = 0.5 + 0.08 * i;
    return pose;
}

// Takes the 1-based frame number, unlike the other pose functions. Each stage starts with the
// height and spin that the one before ended on: -12 and -22 after frame 6, -6 and -50 after frame
// 16. Change one end and the other must follow.
Pose diePose(int n) {
    Pose pose;
    pose.face = Face::kSurprised;
    pose.frontArm = Limb{70, 30};
    pose.backArm = Limb{-125, -30};
    pose.frontLeg = Limb{30, 60};
    pose.backLeg = Limb{-20, 50};
    if (n <= 6) {
        // Knocked back and up.
        const double k = n / 6.0;
        pose.y = -12 * k;
        pose.spin = -22 * k;
        pose.lean = 0;
        pose.cape = 0.3 + 0.5 * k;
    } else if (n <= 16) {
        // Tumbling to a dazed float.
        const double k = (n - 6) / 10.0;
        pose.y = -12 + 6 * k;
        pose.spin = -22 - 28 * k;
        pose.lean = 0;
        pose.face = n < 10 ? Face::kSurprised : Face::kDizzy;
        pose.frontArm = Limb{70 + 15 * k, 30 + 20 * k};
        pose.backArm = Limb{-125 + 45 * k, -30};
        pose.cape = 0.8 - 0.4 * k;
        if (n >= 12) {
            pose.stars = 0;
        }
    } else {
        // Dazed: stars circle the head. Frames 17 to 23 form one loop, so the
        // repeated pass continues without a jump.
        const int loop = std::min(n, 24) - 17;
        // Seven steps make a full turn, so frame 23 leads back into frame 17. Frames from 24 on
        // are held at step 7, the same phase as step 0, so the fade starts from the loop's opening
        // pose.
        const double t = 2 * kPi * loop / 7.0;
        pose.y = -6 + 1.5 * std::sin(t);
        pose.spin = -50 + 3 * std::sin(t);
        pose.lean = 0;
        pose.face = Face::kDizzy;
        pose.frontArm = Limb{90 + 6 * std::sin(t), 60};
        pose.backArm = Limb{-80 - 6 * std::sin(t), -30};
        pose.cape = 0.4 + 0.1 * std::sin(t);
        pose.stars = 360.0 * loop / 7.0;
        if (n >= 24) {
            // Fading into a puff of smoke.
            const double k = (n - 23) / 7.0;
            // k runs from 1/7 in frame 24 to 1 in frame 30, where the figure is gone and only
            // faint smoke is left.
            pose.alpha = 1 - k;
            pose.scale = 1 - 0.35 * k;
            pose.puff = k;
            pose.stars = -1;
        }
    }
    return pose;
}

}  // namespace

// Names count from 1 while the looped poses count from 0, hence i - 1 in every call but the one
// for diePose().
std::vector<NamedPicture> HeroArt::frames() {
    std::vector<NamedPicture> out;
    for (int i = 1; i <= 12; ++i) {
        out.push_back({FrameNames::numbered("Hobbit_Run", i), draw(runPose(i - 1))});
    }
    for (int i = 1; i <= 6; ++i) {
        out.push_back({FrameNames::numbered("Hobbit_Jump", i), draw(jumpPose(i - 1))});
    }
    for (int i = 1; i <= 6; ++i) {
        out.push_back({FrameNames::numbered("Hobbit_Land", i), draw(landPose(i - 1))});
    }
    for (int i = 1; i <= 8; ++i) {
        out.push_back({FrameNames::numbered("Hobbit_Fly", i), draw(flyPose(i - 1))});
    }
    for (int i = 1; i <= 6; ++i) {
        out.push_back({FrameNames::numbered("Hobbit_Fire", i), draw(firePose(i - 1))});
    }
    for (int i = 1; i <= 30; ++i) {
        out.push_back({FrameNames::numbered("Hobbit_Die", i), draw(diePose(i))});
    }
    return out;
}

}  // namespace assetgen
