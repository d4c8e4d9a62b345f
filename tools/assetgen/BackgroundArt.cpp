/*
 * Paints a forest landscape that repeats horizontally, working from back to front: sky, sun,
 * clouds, far hills, middle trees and hills, near trees and hills, and a dark band at the bottom.
 * Sizes are designed for a height of 640 and scaled by h / 640, while positions across are
 * fractions of the period. Hills repeat because their waves make whole numbers of cycles, and
 * single items repeat because wrapped() draws copies a period apart. runBackground() then makes
 * the join exact by copying columns.
 */
#include "tools/assetgen/BackgroundArt.h"

#include <cmath>
#include <functional>

#include "tools/assetgen/Painter.h"
#include "tools/assetgen/Palette.h"

namespace assetgen {

namespace {

const double kPi = 3.14159265358979323846;

// A hill line: a base height and waves whose whole numbers of cycles fit
// the period.
struct Ridge {
    double base;  // fraction of the height
    // Amplitudes are pixels at a height of 640 and phases are radians; y grows downwards, so a
    // larger base puts the ridge lower in the picture.
    double amp1;
    int cycles1;
    double phase1;
    double amp2;
    int cycles2;
    double phase2;
};

// Adding one period to x adds a whole number of turns to both sines, so the height is the same
// again. For the far ridge at h = 320, s is 0.5: the line lies around 0.56 * 320 = 179.2 and
// strays at most (34 + 16) * 0.5 = 25 pixels from it.
double ridgeY(const Ridge& r, double x, double period, double h) {
    const double s = h / 640.0;
    return h * r.base + s * (r.amp1 * std::sin(2 * kPi * r.cycles1 * x / period + r.phase1) +
                             r.amp2 * std::sin(2 * kPi * r.cycles2 * x / period + r.phase2));
}

// The shape reaches past the canvas at the left, right and bottom, so its outline shows only along
// the ridge. With steps of 4 the last ridge point always lies beyond w, which keeps the closing
// edge out of sight too.
void fillRidge(Painter& p, const Ridge& r, double period, const Rgb& colour, double outline) {
    const double w = p.width(), h = p.height();
    p.moveTo(-4, h + 4);
    for (double x = -4; x <= w + 4; x += 4) {
        p.lineTo(x, ridgeY(r, x, period, h));
    }
    p.lineTo(w + 4, h + 4);
    p.closePath();
    p.setEvenOdd(false);
    p.fillToon(colour, outline, 5 * h / 640.0, 0);
}

// Draws an item at x and its copies one period either side.
void wrapped(double period, double width, double x, const std::function<void(double)>& draw) {
    for (int k = -1; k <= 1; ++k) {
        const double xx = x + k * period;
        // The margin of 300 keeps copies whose centre is off the canvas but whose edge may reach
        // into it. For w = 480 and period 475 the sun at 370.5 is also drawn at -104.5, while the
        // copy at 845.5 is dropped. An item reaching further than 300 from its centre would be cut
        // at the seam.
        if (xx > -300 && xx < width + 300) {
            draw(xx);
        }
    }
}

void cloud(Painter& p, double x, double y, double s) {
    p.circle(x - 34 * s, y + 6 * s, 22 * s);
    p.circle(x, y - 8 * s, 30 * s);
    p.circle(x + 34 * s, y + 4 * s, 24 * s);
    p.roundRect(x - 52 * s, y + 4 * s, 104 * s, 24 * s, 12 * s);
    p.fillBlob(palette::kCloud, 2.5 * s, 0, 0);
    p.moveTo(x - 48 * s, y + 22 * s);
    p.lineTo(x + 48 * s, y + 22 * s);
    p.stroke(palette::kCloudShade, 5 * s);
}

// The trunk runs from 30 units above groundY to 4 below it, so its foot is sunk in the ground, and
// the crown is painted afterwards to cover its top.
void roundTree(Painter& p, double x, double groundY, double s, const Rgb& leaf) {
    p.roundRect(x - 4 * s, groundY - 30 * s, 8 * s, 34 * s, 2 * s);
    p.fillToon(palette::kBark.mix(leaf, 0.35), 2 * s, 2 * s);
    p.circle(x, groundY - 42 * s, 20 * s);
    p.circle(x - 12 * s, groundY - 30 * s, 13 * s);
    p.circle(x + 12 * s, groundY - 30 * s, 13 * s);
    p.fillBlob(leaf, 2 * s, 3 * s, 1.5 * s);
}

void pineTree(Painter& p, double x, double groundY, double s, const Rgb& leaf) {
    p.polygon({{x, groundY - 70 * s}, {x + 18 * s, groundY - 28 * s}, {x + 10 * s, groundY - 28 * s},
               {x + 24 * s, groundY + 2 * s}, {x - 24 * s, groundY + 2 * s}, {x - 10 * s, groundY - 28 * s},
               {x - 18 * s, groundY - 28 * s}});
    p.fillToon(leaf, 2 * s, 3 * s, 1.5 * s);
}

}  // namespace

// Drawing order is depth order here: each later layer covers the ones before it, so moving a call
// changes what stands in front.
void BackgroundArt::landscape(Painter& p, double period) {
    const double w = p.width(), h = p.height(), s = h / 640.0;
    p.roundRect(-2, -2, w + 4, h + 4, 0);
    p.fillVertical(palette::kSkyTop, palette::kSkyLow, 0, h * 0.62);
    // Sun with a soft glow.
    wrapped(period, w, period * 0.78, [&](double x) {
        p.circle(x, h * 0.17, 110 * s);
        p.fillRadial(x, h * 0.17, 110 * s, palette::kSun.lighter(0.5), 0.6, palette::kSkyLow, 0);
        p.circle(x, h * 0.17, 44 * s);
        p.fillToon(palette::kSun, 3 * s, 0, 0);
    });
    const double clouds[][3] = {{0.08, 0.14, 0.9}, {0.33, 0.24, 0.7}, {0.55, 0.1, 1.0}, {0.9, 0.3, 0.6}};
    for (const auto& c : clouds) {
        wrapped(period, w, period * c[0], [&](double x) { cloud(p, x, h * c[1], c[2] * s * 1.3); });
    }
    const Ridge far{0.56, 34, 2, 0.4, 16, 5, 1.3};
    const Ridge mid{0.67, 28, 3, 2.1, 12, 7, 0.2};
    const Ridge near{0.79, 18, 4, 1.0, 8, 9, 2.5};
    fillRidge(p, far, period, palette::kHillFar, 2.5 * s);
    // Woods on the middle hills.
    const double midTrees[] = {0.04, 0.11, 0.16, 0.29, 0.36, 0.47, 0.52, 0.63, 0.71, 0.77, 0.88, 0.95};
    for (int i = 0; i < 12; ++i) {
        const double f = midTrees[i];
        wrapped(period, w, period * f, [&](double x) {
            // The foot is placed a little below the ridge line, and the hill is filled only after
            // its trees, so the hill hides the foot. Taking the height at the shifted x is fine
            // because the ridge has the same height one period on.
            const double gy = ridgeY(mid, x, period, h) + 8 * s;
            if (i % 3 == 0) {
                pineTree(p, x, gy, 0.9 * s, palette::kHillMid.darker(0.85));
            } else {
                roundTree(p, x, gy, 0.9 * s, palette::kHillMid.mix(palette::kLeaf, 0.3));
            }
        });
    }
    fillRidge(p, mid, period, palette::kHillMid, 2.5 * s);
    const double nearTrees[] = {0.02, 0.09, 0.2, 0.26, 0.41, 0.45, 0.58, 0.67, 0.74, 0.83, 0.92};
    for (int i = 0; i < 11; ++i) {
        const double f = nearTrees[i];
        wrapped(period, w, period * f, [&](double x) {
            const double gy = ridgeY(near, x, period, h) + 10 * s;
            // The kind depends on the tree's index, not on its position, so all copies of a tree
            // look alike on both sides of the seam.
            if (i % 2 == 0) {
                roundTree(p, x, gy, 1.4 * s, palette::kLeaf);
            } else {
                pineTree(p, x, gy, 1.3 * s, palette::kLeafDark);
            }
        });
    }
    fillRidge(p, near, period, palette::kHillNear, 3 * s);
    // The band starts in the near hill's colour and darkens downwards. It stays below the ridge
    // line: at h = 640 the near ridge comes down to 505.6 + 26 = 531.6 at the lowest, and the band
    // begins at 550.4.
    p.roundRect(-2, h * 0.86, w + 4, h * 0.14 + 2, 0);
    p.fillVertical(palette::kHillNear, palette::kForestDeep, h * 0.86, h);
}

Bitmap BackgroundArt::runBackground(int w, int h) {
    // For w = 480 the period is 475, so columns 475 to 479 repeat columns 0 to 4. The painting
    // alone need not match to the pixel there: ridge points lie 4 pixels apart, and 475 is not a
    // multiple of 4.
    const int period = w - 5;
    Painter p(w, h);
    landscape(p, period);
    Bitmap b = p.bitmap();
    // The last five columns repeat the first five exactly.
    b.copyColumns(0, period, 5);
    return b;
}

}  // namespace assetgen
