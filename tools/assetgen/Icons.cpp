/*
 * Paints the game's pick-ups, trophies and button symbols as vector shapes. Each method draws
 * around the origin in units where an icon is about 100 across, with y down, so the caller places
 * and sizes it through the Painter's transform beforehand. Shapes are layered back to front, and
 * later ones often hide the raw ends of earlier ones, so the order of fills matters. Methods that
 * change the transform or the fill rule put it back, which lets them call one another, as the
 * jet-pack does with the wings.
 */
#include "tools/assetgen/Icons.h"

#include <cmath>

#include "tools/assetgen/Painter.h"

namespace assetgen {

namespace {

const double kPi = 3.14159265358979323846;
const double kLine = 5;  // outline in icon units (100 across)

}  // namespace

// spin counts whole turns. The turn is faked by squeezing the width with the cosine, and the
// darker back shows between 0.25 and 0.75, where the cosine is negative.
void Icons::shell(Painter& p, double spin) {
    const double c = std::cos(2 * kPi * spin);
    const bool back = c < 0;
    // The floor of 0.12 keeps an edge-on shell visible and the scale away from zero, which would
    // collapse the transform.
    const double sx = std::max(0.12, std::fabs(c));
    p.save();
    p.scale(sx, 1);
    // Partly makes up for the squeeze: at a width of 0.25 the line becomes 10 instead of 5.
    const double line = kLine / std::sqrt(sx);
    // Fan with scalloped rim and two ears at the hinge.
    p.moveTo(-10, 34);
    p.lineTo(-22, 40);
    p.lineTo(-20, 28);
    p.curveTo(-44, 10, -46, -16, -34, -30);
    const int ribs = 7;
    // Seven scallops run over the top from left to right, from 1.1 to 1.9 pi, as angles past pi
    // point upward here. Each bulges through a control point at its middle angle. The product 0.8
    // * i comes before the division, which keeps it in floating point; i / ribs alone would
    // truncate to 0.
    for (int i = 0; i < ribs; ++i) {
        const double a0 = kPi * (1.1 + 0.8 * i / ribs), a1 = kPi * (1.1 + 0.8 * (i + 1) / ribs);
        const double am = (a0 + a1) / 2;
        p.curveTo(44 * std::cos(am) * 1.02, 44 * std::sin(am) * 0.92 - 6 - 4, 40 * std::cos(a1), 40 * std::sin(a1) * 0.9 - 4,
                  40 * std::cos(a1), 40 * std::sin(a1) * 0.9 - 4);
    }
    p.curveTo(46, -16, 44, 10, 20, 28);
    p.lineTo(22, 40);
    p.lineTo(10, 34);
    p.closePath();
    p.fillToon(back ? palette::kShellDark : palette::kShell, line, 5, back ? 0 : 4);
    // Six ribs fan out from the hinge, spread a little narrower than the rim so that they stay
    // inside it.
    for (int i = 0; i < 6; ++i) {
        const double a = kPi * (1.17 + 0.66 * i / 5);
        p.moveTo(0, 30);
        p.lineTo(34 * std::cos(a), 34 * std::sin(a) * 0.9);
        p.stroke(back ? palette::kShellDark.darker(0.75) : palette::kShellDark, line * 0.55);
    }
    if (!back) {
        p.ellipse(-14, -18, 8, 5);
        p.fill(palette::kWhite, 0.6);
    }
    p.restore();
}

// The half width goes from 46 at spin 0 to 6 at 0.5 and back to 46 at 1, so a spin of 1 closes the
// loop and the added 6 keeps the gem from vanishing. A glint of 0 or less, or 1 or more, draws no
// sparkle.
void Icons::gem(Painter& p, const Rgb& colour, double spin, double glint) {
    const double w = 40 * std::fabs(std::cos(kPi * spin)) + 6;
    const double offset = 14 * std::sin(2 * kPi * spin);
    // Crown and pavilion.
    p.polygon({{-w, -8}, {-w * 0.55, -32}, {w * 0.55, -32}, {w, -8}, {0, 40}});
    p.fillToon(colour, kLine, 6, 4);
    p.moveTo(-w, -8);
    p.lineTo(w, -8);
    // The facet lines slide sideways with offset while the outline stays symmetric, which suggests
    // rotation. The offset is 0 at spin 0, 0.5 and 1, so the loop has no jump.
    p.moveTo(-w * 0.55 + offset * 0.3, -32);
    p.lineTo(-w * 0.2 + offset * 0.5, -8);
    p.lineTo(0, 40);
    p.moveTo(w * 0.55 + offset * 0.3, -32);
    p.lineTo(w * 0.2 + offset * 0.5, -8);
    p.lineTo(0, 40);
    p.stroke(colour.darker(0.55), 2.5);
    p.polygon({{-w * 0.45, -28}, {-w * 0.1, -28}, {-w * 0.3, -12}, {-w * 0.7, -12}});
    p.fill(palette::kWhite, 0.55);
    if (glint > 0 && glint < 1) {
        // The sparkle crosses from the upper left to the right edge and swells to 16 at the
        // halfway point, where it sits at (0, -8), then shrinks again.
        const double gx = -w + 2 * w * glint, gy = -20 + 24 * glint;
        p.star(gx, gy, 16 * std::sin(kPi * glint), 3, 4);
        p.fill(palette::kWhite, 0.95);
    }
}

// Cone, brim, band, stars, in that order: the brim hides the cone's flat base, and the band has to
// follow the brim because its lower edge dips below the brim's top at y 10.
void Icons::wizardHat(Painter& p) {
    p.moveTo(-8, -44);
    p.curveTo(0, -30, 16, -6, 22, 18);
    p.lineTo(-24, 18);
    p.curveTo(-20, -6, -14, -28, -8, -44);
    p.closePath();
    p.fillToon(palette::kPurple, kLine, 6, 4);
    p.ellipse(0, 22, 44, 12);
    p.fillToon(palette::kPurple.darker(0.85), kLine, 4);
    p.moveTo(-24, 12);
    p.curveTo(-8, 18, 8, 18, 22, 12);
    p.lineTo(21, 4);
    p.curveTo(8, 9, -8, 9, -22, 4);
    p.closePath();
    p.fillToon(palette::kGold, kLine * 0.8, 3);
    p.star(-4, -14, 9, 4, 5, 10);
    p.fillToon(palette::kGoldLight, 3, 2);
    p.star(9, -26, 5, 2.2, 5, -8);
    p.fill(palette::kGoldLight);
}

void Icons::spring(Painter& p) {
    // Base plate, coil, and a red pad on top.
    p.roundRect(-30, 26, 60, 12, 5);
    p.fillToon(palette::kStoneDark, kLine, 3);
    // Coils go from the bottom, y 20, up to y -13, so each overlaps the one below. Every ring is
    // traced twice, 9 wide in dark and 4 wide in light, which leaves a dark rim of 2.5 on both
    // sides.
    for (int i = 0; i < 4; ++i) {
        const double y = 20 - i * 11;
        p.ellipse(0, y, 24, 6);
        p.stroke(palette::kOutline, 9);
        p.ellipse(0, y, 24, 6);
        p.stroke(palette::kStone.lighter(0.2), 4);
    }
    p.roundRect(-32, -40, 64, 16, 8);
    p.fillToon(palette::kRed, kLine, 4, 3);
    // Three short strokes above the pad suggest the bounce. They reach y -58, higher than half the
    // nominal 100 units, so the caller has to leave headroom.
    p.moveTo(-40, -46);
    p.lineTo(-46, -54);
    p.moveTo(0, -50);
    p.lineTo(0, -58);
    p.moveTo(40, -46);
    p.lineTo(46, -54);
    p.stroke(palette::kOutline, 4);
}

// The outline runs over the outer arch and back along the inner one as a single closed path. The
// steel tips start at y 20, above the legs' ends at 26, and so cover them.
void Icons::magnet(Painter& p) {
    p.moveTo(-38, 26);
    p.lineTo(-38, -4);
    p.curveTo(-38, -52, 38, -52, 38, -4);
    p.lineTo(38, 26);
    p.lineTo(16, 26);
    p.lineTo(16, -4);
    p.curveTo(16, -24, -16, -24, -16, -4);
    p.lineTo(-16, 26);
    p.closePath();
    p.fillToon(palette::kRed, kLine, 5, 4);
    p.roundRect(-38, 20, 22, 20, 3);
    p.fillToon(palette::kStone.lighter(0.3), kLine, 3);
    p.roundRect(16, 20, 22, 20, 3);
    p.fillToon(palette::kStone.lighter(0.3), kLine, 3);
    p.moveTo(-30, -24);
    p.curveTo(-24, -34, -12, -38, -2, -38);
    p.stroke(palette::kWhite, 4, 0.6);
}

// The cap and spout come after the body and overlap its top edge, so they look attached to it.
void Icons::fuelCan(Painter& p) {
    p.moveTo(-30, -34);
    p.lineTo(14, -34);
    p.lineTo(30, -18);
    p.lineTo(30, 42);
    p.lineTo(-30, 42);
    p.closePath();
    p.fillToon(palette::kRed, kLine, 6, 4);
    p.roundRect(-22, -46, 22, 14, 4);
    p.fillToon(palette::kStoneDark, kLine, 2);
    p.roundRect(12, -48, 12, 16, 3);
    p.fillToon(palette::kGold, kLine * 0.8, 2);
    // A flame on the label.
    p.roundRect(-20, -6, 40, 38, 6);
    p.fillToon(palette::kCream, 4, 2);
    p.moveTo(0, -2);
    p.curveTo(12, 8, 14, 18, 8, 26);
    p.curveTo(2, 30, -6, 30, -10, 24);
    p.curveTo(-14, 16, -6, 12, -4, 4);
    p.curveTo(-2, 10, 2, 10, 0, -2);
    p.closePath();
    p.fillToon(palette::kOrange, 3, 2);
}

// Draws one wing and mirrors it with a scale of -1. The save and restore in each pass matter:
// without them the second wing would inherit the mirroring and land on the first.
void Icons::wings(Painter& p) {
    for (int side = -1; side <= 1; side += 2) {
        p.save();
        p.scale(side, 1);
        p.moveTo(6, 6);
        p.curveTo(20, -30, 44, -40, 50, -34);
        p.curveTo(52, -26, 46, -20, 40, -18);
        p.curveTo(48, -12, 44, -4, 36, -4);
        p.curveTo(42, 2, 36, 10, 28, 8);
        p.curveTo(20, 16, 10, 16, 6, 6);
        p.closePath();
        p.fillToon(palette::kWhite, kLine, 4);
        p.restore();
    }
}

// The wings go first, slightly smaller and raised, so the tanks cover their roots. Each flame
// starts at y 34 and its tank ends at 36, which hides the flame's flat top.
void Icons::jetpack(Painter& p) {
    p.save();
    p.translate(0, -6);
    p.scale(0.9, 0.9);
    wings(p);
    p.restore();
    for (int side = 0; side < 2; ++side) {
        const double x = side ? 4 : -26;
        p.moveTo(x + 4, 34);
        p.curveTo(x + 4, 46, x + 11, 54, x + 11, 56);
        p.curveTo(x + 11, 54, x + 18, 46, x + 18, 34);
        p.closePath();
        p.fillFlat(palette::kOrange, 3.5);
        p.roundRect(x, -30, 22, 66, 10);
        p.fillToon(side ? palette::kGold : palette::kGoldDark, kLine, 5, 4);
        p.roundRect(x + 3, -12, 16, 6, 2);
        p.fill(palette::kWoodDark);
    }
    p.roundRect(-30, 4, 60, 10, 4);
    p.fillToon(palette::kWoodDark, kLine, 2);
}

// The halo's gradient has the ellipse's long radius, 48, so it fades out fully toward the ends but
// is cut by the ellipse above and below.
void Icons::bolt(Painter& p) {
    p.ellipse(0, 0, 48, 22);
    p.fillRadial(0, 0, 48, palette::kMagic, 0.85, palette::kSkyBlue, 0);
    p.moveTo(-40, 0);
    p.curveTo(-20, -12, 20, -14, 40, 0);
    p.curveTo(20, 14, -20, 12, -40, 0);
    p.closePath();
    p.fillToon(palette::kSkyBlue, 4, 3, 3);
    p.star(24, 0, 16, 5, 4);
    p.fillFlat(palette::kWhite, 0);
}

// Uses the same body and star as bolt(), but in plain white without outlines and in a slightly
// larger halo. A change to the shape in one should be made in the other too.
void Icons::lightBolt(Painter& p) {
    p.ellipse(0, 0, 50, 24);
    p.fillRadial(0, 0, 50, palette::kMagic, 0.95, palette::kSkyBlue, 0);
    p.moveTo(-40, 0);
    p.curveTo(-20, -12, 20, -14, 40, 0);
    p.curveTo(20, 14, -20, 12, -40, 0);
    p.closePath();
    p.fill(palette::kWhite, 0.9);
    p.star(24, 0, 16, 5, 4);
    p.fill(palette::kWhite);
}

// The reused bolt is painted after the crate, at three quarters size and raised by 30, so it
// overlaps the crate's top edge at y -24.
void Icons::boltCrate(Painter& p) {
    p.roundRect(-40, -24, 80, 62, 6);
    p.fillToon(palette::kWood, kLine, 6, 4);
    p.moveTo(-40, -4);
    p.lineTo(40, -4);
    p.moveTo(-40, 18);
    p.lineTo(40, 18);
    p.stroke(palette::kWoodDark, 3.5);
    p.save();
    p.translate(0, -30);
    p.scale(0.75, 0.75);
    bolt(p);
    p.restore();
    p.star(0, 8, 14, 6, 5);
    p.fillToon(palette::kGold, 3.5, 2);
}

// Grip, barrel and muzzle come before the body, whose ellipse covers their inner ends.
void Icons::rayGun(Painter& p) {
    // A toy spark-blaster: round body, fins, a glass bulb and a barrel.
    p.roundRect(-8, 4, 18, 36, 7);
    p.fillToon(palette::kWoodDark, kLine, 3);
    p.roundRect(10, -10, 36, 12, 5);
    p.fillToon(palette::kStone, kLine, 3, 2);
    p.ellipse(50, -4, 6, 10);
    p.fillToon(palette::kGold, 4, 2);
    p.ellipse(-8, -4, 28, 18);
    p.fillToon(palette::kBlue, kLine, 5, 4);
    p.polygon({{-30, -14}, {-44, -30}, {-24, -20}});
    p.fillToon(palette::kRed, 4, 2);
    p.polygon({{-30, 6}, {-44, 22}, {-24, 12}});
    p.fillToon(palette::kRed, 4, 2);
    p.circle(-6, -6, 9);
    p.fillRadial(-6, -6, 9, palette::kWhite, 1, palette::kMagic, 1);
    p.circle(-6, -6, 9);
    p.stroke(palette::kOutline, 3.5);
}

void Icons::star(Painter& p, const Rgb& colour) {
    p.star(0, 2, 44, 20, 5);
    p.fillToon(colour, kLine, 5, 4);
}

// The handles are mirrored by multiplying x with side, so no transform is needed. Each is stroked
// dark at 11 and gold at 5, giving a rim of 3, and the cup drawn afterwards hides where they join.
void Icons::trophy(Painter& p) {
    p.roundRect(-26, 30, 52, 14, 4);
    p.fillToon(palette::kWoodDark, kLine, 3);
    p.roundRect(-8, 10, 16, 22, 3);
    p.fillToon(palette::kGoldDark, kLine, 3);
    for (int side = -1; side <= 1; side += 2) {
        p.moveTo(side * 26, -30);
        p.curveTo(side * 46, -30, side * 44, -4, side * 20, 0);
        p.stroke(palette::kOutline, 11);
        p.moveTo(side * 26, -30);
        p.curveTo(side * 46, -30, side * 44, -4, side * 20, 0);
        p.stroke(palette::kGold, 5);
    }
    p.moveTo(-30, -38);
    p.lineTo(30, -38);
    p.curveTo(30, -4, 16, 12, 0, 12);
    p.curveTo(-16, 12, -30, -4, -30, -38);
    p.closePath();
    p.fillToon(palette::kGold, kLine, 6, 4);
    p.star(0, -14, 11, 5, 5);
    p.fill(palette::kGoldLight);
}

// The three blocks share a base at y 40, and their tops at -20, 0 and 10 give the order first,
// second, third from centre to left to right.
void Icons::podium(Painter& p) {
    p.roundRect(-14, -20, 28, 60, 3);
    p.fillToon(palette::kGold, kLine, 4, 3);
    p.roundRect(-42, 0, 28, 40, 3);
    p.fillToon(palette::kStone.lighter(0.2), kLine, 4, 3);
    p.roundRect(14, 10, 28, 30, 3);
    p.fillToon(palette::kOrange, kLine, 4, 3);
    p.star(0, -36, 12, 5, 5);
    p.fillToon(palette::kGoldLight, 4, 2);
}

// Walks 16 equal arcs, with radius 42 on even steps for a tooth and 32 on odd ones for a gap. Step
// 0 spans -11.25 to 11.25 degrees; step 1 starts at that same angle, so the sides of the teeth are
// radial.
void Icons::gear(Painter& p) {
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = (i - 0.5) * kPi / teeth, a1 = (i + 0.5) * kPi / teeth;
        const double r = i % 2 == 0 ? 42 : 32;
        if (i == 0) {
            p.moveTo(r * std::cos(a0), r * std::sin(a0));
        } else {
            p.lineTo(r * std::cos(a0), r * std::sin(a0));
        }
        p.lineTo(r * std::cos(a1), r * std::sin(a1));
    }
    p.closePath();
    p.circle(0, 0, 13);
    // With the even-odd rule the circle inside the outline becomes a hole. The rule is set on the
    // Painter, so it must be switched off again or later fills would use it too.
    p.setEvenOdd(true);
    p.fillToon(palette::kStone.lighter(0.25), kLine, 5, 4);
    p.setEvenOdd(false);
}

// The muted version replaces the sound waves with a cross and returns early.
void Icons::speaker(Painter& p, bool muted) {
    p.polygon({{-36, -12}, {-18, -12}, {4, -32}, {4, 32}, {-18, 12}, {-36, 12}});
    p.fillToon(palette::kWhite, kLine, 4);
    if (muted) {
        p.moveTo(16, -16);
        p.lineTo(40, 16);
        p.moveTo(40, -16);
        p.lineTo(16, 16);
        p.stroke(palette::kOutline, 12);
        p.moveTo(16, -16);
        p.lineTo(40, 16);
        p.moveTo(40, -16);
        p.lineTo(16, 16);
        p.stroke(palette::kRed, 6);
        return;
    }
    // Two waves with radii 16 and 30 open about 46 degrees to either side. Each is traced twice,
    // dark then white, for an even outline.
    for (int i = 0; i < 2; ++i) {
        const double r = 16 + i * 14;
        p.moveTo(8 + r * std::cos(-0.8), r * std::sin(-0.8));
        p.curveTo(8 + r * 0.9, -r * 0.4, 8 + r * 0.9, r * 0.4, 8 + r * std::cos(0.8), r * std::sin(0.8));
        p.stroke(palette::kOutline, 11);
        p.moveTo(8 + r * std::cos(-0.8), r * std::sin(-0.8));
        p.curveTo(8 + r * 0.9, -r * 0.4, 8 + r * 0.9, r * 0.4, 8 + r * std::cos(0.8), r * std::sin(0.8));
        p.stroke(palette::kWhite, 5);
    }
}

// The roof is last because its eaves, at y 0, cover the top of the walls at -6.
void Icons::house(Painter& p) {
    p.roundRect(-28, -6, 56, 42, 4);
    p.fillToon(palette::kWhite, kLine, 4);
    p.roundRect(-8, 12, 16, 24, 3);
    p.fillToon(palette::kWood, 4, 2);
    p.polygon({{-42, 0}, {0, -38}, {42, 0}});
    p.fillToon(palette::kRed, kLine, 4, 3);
}

// The dark stroke, 20 wide, comes first, then the outlined head, then the white stroke, 10 wide.
// Drawing the white last paints over the head's outline where they meet, so shaft and head merge,
// and (20 - 10) / 2 leaves a border of 5, equal to kLine.
void Icons::retryArrow(Painter& p) {
    p.moveTo(28, -14);
    p.curveTo(20, -34, -10, -40, -26, -22);
    p.curveTo(-42, -4, -34, 26, -10, 32);
    p.curveTo(10, 36, 26, 22, 30, 10);
    p.stroke(palette::kOutline, 20);
    p.polygon({{14, -30}, {40, -34}, {34, -6}});
    p.fillFlat(palette::kWhite, kLine);
    p.moveTo(28, -14);
    p.curveTo(20, -34, -10, -40, -26, -22);
    p.curveTo(-42, -4, -34, 26, -10, 32);
    p.curveTo(10, 36, 26, 22, 30, 10);
    p.stroke(palette::kWhite, 10);
}

// Reaches farther right than left because most of the area lies at the left; the corners' average
// x is about -3, close to centre.
void Icons::playTriangle(Painter& p) {
    p.moveTo(-22, -34);
    p.lineTo(34, 0);
    p.lineTo(-22, 34);
    p.closePath();
    p.fillToon(palette::kWhite, kLine, 4);
}

void Icons::pauseBars(Painter& p) {
    p.roundRect(-26, -32, 18, 64, 5);
    p.fillToon(palette::kWhite, kLine, 4);
    p.roundRect(8, -32, 18, 64, 5);
    p.fillToon(palette::kWhite, kLine, 4);
}

// The tail at (-24, 40) is part of the bubble's own outline, so no line separates the two.
void Icons::chatBubble(Painter& p) {
    p.moveTo(-38, -26);
    p.curveTo(-38, -38, -30, -40, -22, -40);
    p.lineTo(24, -40);
    p.curveTo(36, -40, 40, -34, 40, -24);
    p.lineTo(40, 8);
    p.curveTo(40, 18, 34, 22, 24, 22);
    p.lineTo(-6, 22);
    p.lineTo(-24, 40);
    p.lineTo(-20, 22);
    p.curveTo(-32, 22, -38, 16, -38, 6);
    p.closePath();
    p.fillToon(palette::kWhite, kLine, 4);
    for (int i = -1; i <= 1; ++i) {
        p.circle(i * 18, -9, 6);
        p.fill(palette::kBlue);
    }
}

// The cuff is a separate shape; the hand is one path in which the last three curves, down the
// right side, form the folded fingers.
void Icons::thumbsUp(Painter& p) {
    p.roundRect(-40, -6, 20, 44, 4);
    p.fillToon(palette::kWhite, kLine, 3);
    p.moveTo(-16, -4);
    p.lineTo(-2, -30);
    p.curveTo(0, -44, 16, -42, 12, -24);
    p.lineTo(8, -10);
    p.lineTo(30, -10);
    p.curveTo(42, -10, 42, 4, 34, 6);
    p.curveTo(42, 10, 40, 22, 32, 22);
    p.curveTo(38, 28, 34, 38, 26, 38);
    p.lineTo(-16, 38);
    p.closePath();
    p.fillToon(palette::kWhite, kLine, 4);
}

void Icons::moreDots(Painter& p) {
    for (int i = -1; i <= 1; ++i) {
        p.circle(i * 28, 0, 11);
        p.fillToon(palette::kWhite, kLine, 3);
    }
}

// Only the right-pointing arrow is defined. For the left one x is negated, so the tip at (38, 0)
// lands on (-38, 0).
void Icons::arrow(Painter& p, bool right) {
    p.save();
    p.scale(right ? 1 : -1, 1);
    p.polygon({{-30, -16}, {4, -16}, {4, -40}, {38, 0}, {4, 40}, {4, 16}, {-30, 16}});
    p.fillToon(palette::kWhite, kLine, 4);
    p.restore();
}

void Icons::playVideo(Painter& p) {
    p.roundRect(-40, -28, 80, 56, 10);
    p.fillToon(palette::kWhite, kLine, 4);
    p.moveTo(-10, -16);
    p.lineTo(18, 0);
    p.lineTo(-10, 16);
    p.closePath();
    p.fillFlat(palette::kRed, 3);
}

// The cloth starts at x -24, one unit inside the pole's right edge, and is painted over it so no
// gap shows.
void Icons::flag(Painter& p) {
    p.roundRect(-30, -44, 7, 90, 3);
    p.fillToon(palette::kWoodDark, 4, 2);
    p.moveTo(-24, -42);
    p.curveTo(-4, -50, 10, -32, 34, -38);
    p.lineTo(30, -8);
    p.curveTo(8, -2, -6, -18, -24, -10);
    p.closePath();
    p.fillToon(palette::kRed, kLine, 4, 3);
    p.star(4, -25, 8, 3.5, 5);
    p.fill(palette::kGoldLight);
}

}  // namespace assetgen
