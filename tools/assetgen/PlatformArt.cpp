#include "tools/assetgen/PlatformArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/assetgen/NoiseSource.h"
#include "tools/assetgen/Palette.h"

namespace assetgen {

namespace {

const double kPi = 3.14159265358979323846;

struct Colour {
    double r, g, b, a;
};

Colour solid(const Rgb& c) { return Colour{c.r, c.g, c.b, 1}; }

Colour over(const Colour& top, const Colour& under) {
    const double a = top.a + under.a * (1 - top.a);
    if (a <= 0) {
        return Colour{0, 0, 0, 0};
    }
    auto ch = [&](double t, double u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return Colour{ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

double coverage(double signedDistance) { return std::clamp(signedDistance + 0.5, 0.0, 1.0); }

void put(Bitmap& bmp, int x, int y, const Colour& c) {
    uint8_t* p = bmp.pixel(x, y);
    if (c.a <= 0) {
        p[0] = p[1] = p[2] = p[3] = 0;
        return;
    }
    p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0, 1.0) * 255));
    p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0, 1.0) * 255));
    p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0, 1.0) * 255));
    p[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0, 1.0) * 255));
}

// The layers under a walking surface, by depth below it (pixels) and the
// lane's x: dark edge, light lip, grass with a scalloped hem, then fill.
// `period` is the scallop length, chosen so a whole number of scallops
// spans a piece less its overlap.
Colour surfaceLayers(double laneX, double depth, double period, const Colour& fill) {
    // Smooth scallops, flat where pieces meet.
    const double bump = std::sin(kPi * laneX / period);
    const double hem = 13 + 6 * bump * bump;
    Colour c = fill;
    if (depth < hem + 2.5) {
        c = solid(palette::kGrassDark);
    }
    if (depth < hem) {
        c = solid(palette::kGrass);
        // Blades: darker streaks hanging from the lip.
        const double blade = std::fmod(laneX + period / 8 + 1000 * period, period / 4.0) / (period / 4.0);
        if (depth > 7 && blade < 0.18 && depth < hem - 2) {
            c = solid(palette::kGrass.mix(palette::kGrassDark, 0.45));
        }
    }
    if (depth < 6.5) {
        c = solid(palette::kGrassLight);
    }
    if (depth < 3) {
        c = solid(palette::kOutline);
    }
    return c;
}

// Pebbles of a piece: kept at least `margin` pixels from every edge, so that
// nothing they draw meets a neighbouring piece.
struct Pebble {
    double x, y, rx, ry;
    bool light;
};

std::vector<Pebble> scatter(uint32_t seed, int w, int h, double top, int count, double margin) {
    NoiseSource rng(seed);
    std::vector<Pebble> out;
    for (int i = 0; i < count * 8 && static_cast<int>(out.size()) < count; ++i) {
        Pebble p;
        p.rx = rng.range(2.5, 5.5);
        p.ry = p.rx * rng.range(0.55, 0.8);
        p.x = rng.range(margin + p.rx, w - margin - p.rx);
        p.y = rng.range(top + p.ry, h - margin - p.ry);
        p.light = rng.unit() < 0.35;
        if (p.y + p.ry > h - margin || p.y - p.ry < top) {
            continue;
        }
        bool clash = false;
        for (const Pebble& q : out) {
            if (std::hypot(q.x - p.x, q.y - p.y) < q.rx + p.rx + 6) {
                clash = true;
            }
        }
        if (!clash) {
            out.push_back(p);
        }
    }
    return out;
}

Colour pebbleAt(const std::vector<Pebble>& pebbles, double x, double y, const Colour& under) {
    Colour c = under;
    for (const Pebble& p : pebbles) {
        const double dx = (x - p.x) / p.rx, dy = (y - p.y) / p.ry;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r < 1.25) {
            const Rgb base = p.light ? palette::kDirtLight : palette::kDirtDark;
            const Rgb shade = dy > 0.35 ? base.darker(0.85) : base;
            Colour pc = solid(r > 0.95 ? palette::kDirtDark.darker(0.8) : shade);
            pc.a = std::clamp((1.25 - r) * p.rx * 1.2, 0.0, 1.0);
            c = over(pc, c);
        }
    }
    return c;
}

// Ground lane: the scallops repeat 5 times over the 255 pixels a piece
// advances.
const double kGroundPeriod = 51.0;

// A ground piece w x h whose surface lies at image row surfaceY(x) (rows
// above it transparent); laneX0 is the lane x of column 0.
Bitmap groundPiece(int w, int h, double laneX0, const std::function<double(double)>& surfaceY, uint32_t seed,
                   int pebbles) {
    Bitmap bmp(w, h);
    const auto stones = scatter(seed, w, h, 26, pebbles, 5);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double depth = cy - surfaceY(cx);
            Colour c = pebbleAt(stones, cx, cy, solid(palette::kDirt));
            c = surfaceLayers(laneX0 + cx, depth, kGroundPeriod, c);
            c.a *= coverage(depth);
            put(bmp, x, y, c);
        }
    }
    return bmp;
}

// An end column of the ground: the grass and dirt of the lane with a rounded
// rock face on its open side. top is the column's own top row offset (0 for
// the top piece, 59 and 118 below), so the three pieces form one face.
Bitmap groundEnd(bool left, int part, uint32_t seed) {
    const int w = 40, h = 60;
    Bitmap bmp(w, h);
    const double columnY0 = part * 59.0;  // rows of the column above this piece
    const auto stones = scatter(seed, w, h, part == 0 ? 26 : 4, 2, 5);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double colY = columnY0 + cy;  // depth below the surface
            // Distance into the piece from the open side: a gently wavy face
            // with a rounded lip at the top.
            const double wave = 2.2 * std::sin(colY / 9.0) + 1.4 * std::sin(colY / 3.7 + 1.0);
            double face = 9 + wave;
            if (colY < 12) {
                face += 12 - std::sqrt(std::max(0.0, 144 - (12 - colY) * (12 - colY)));
            }
            const double inward = left ? cx - face : (w - cx) - face;
            const double laneX = left ? cx - 39 : 255 + cx;
            Colour c = pebbleAt(stones, cx, cy, solid(palette::kDirt));
            // Rock face: shaded band along the open side.
            if (inward < 7) {
                c = solid(palette::kDirtDark);
            }
            if (inward < 7 && inward > 3.5 && std::fmod(colY + 100, 11.0) < 4) {
                c = solid(palette::kDirtDark.darker(0.85));
            }
            c = surfaceLayers(laneX, colY, kGroundPeriod, c);
            if (inward < 3) {
                c = solid(palette::kOutline);
            }
            c.a *= coverage(inward);
            put(bmp, x, y, c);
        }
    }
    return bmp;
}

// Air lane: scallops fit four times into the 199 pixels a piece advances.
const double kAirPeriod = 199.0 / 4.0;

// The floating ledge band below a surface: grass on a mossy stone slab,
// about 24 pixels deep, with a wavy outlined underside.
Colour ledgeBand(double laneX, double depth, double underside) {
    Colour c = solid(palette::kStone);
    if (depth > underside - 7) {
        c = solid(palette::kStoneDark);
    }
    if (depth > underside - 3) {
        c = solid(palette::kOutline);
    }
    c = surfaceLayers(laneX, depth, kAirPeriod, c);
    c.a *= coverage(underside - depth) * coverage(depth);
    return c;
}

double ledgeUnderside(double laneX) { return 24 + 2.5 * std::fabs(std::sin(kPi * laneX / kAirPeriod + 1.2)); }

Bitmap airPiece(int w, int h, double laneX0, const std::function<double(double)>& surfaceY) {
    Bitmap bmp(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double laneX = laneX0 + cx;
            put(bmp, x, y, ledgeBand(laneX, cy - surfaceY(cx), ledgeUnderside(laneX)));
        }
    }
    return bmp;
}

// A cap: the ledge band ending in a rounded, outlined tip on its open side.
Bitmap airCap(bool left, int h) {
    const int w = 40;
    Bitmap bmp(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double laneX = left ? cx - 39 : 199 + cx;
            const double underside = ledgeUnderside(laneX);
            // The tip: an ellipse over the band's depth, 14 pixels from the
            // open side.
            const double open = left ? cx : w - cx;
            const double half = underside / 2;
            const double dy = (cy - half) / half;
            const double tipX = 15 - 14 * std::sqrt(std::max(0.0, 1 - dy * dy));
            const double inward = open - tipX;
            Colour c = ledgeBand(laneX, cy, underside);
            if (c.a > 0 && inward < 3) {
                c = Colour{palette::kOutline.r, palette::kOutline.g, palette::kOutline.b, c.a};
            } else if (c.a > 0 && inward < 7 && cy > 6) {
                const Rgb base = cy < 14 ? palette::kGrassDark : palette::kStoneDark;
                c = Colour{base.r, base.g, base.b, c.a};
            }
            c.a *= coverage(inward);
            put(bmp, x, y, c);
        }
    }
    return bmp;
}

}  // namespace

std::vector<NamedPicture> PlatformArt::groundPieces() {
    std::vector<NamedPicture> out;
    out.push_back({"Ground.png", groundPiece(256, 60, 0, [](double) { return 0.0; }, 11, 3)});
    out.push_back({"UpGround.png", groundPiece(256, 120, 0, [](double x) { return 60.0 - 60.0 * x / 256.0; }, 12, 5)});
    out.push_back({"DownGround.png", groundPiece(256, 120, 0, [](double x) { return 60.0 * x / 256.0; }, 13, 5)});
    out.push_back({"CentrGround.png", groundPiece(256, 64, 0, [](double) { return -100.0; }, 14, 4)});
    out.push_back({"LeftTopEndPlatform.png", groundEnd(true, 0, 21)});
    out.push_back({"LeftMiddleEndPlatform.png", groundEnd(true, 1, 22)});
    out.push_back({"LeftBottomEndPlatform.png", groundEnd(true, 2, 23)});
    out.push_back({"RightTopEndPlatform.png", groundEnd(false, 0, 24)});
    out.push_back({"RightMiffleEndPlatform.png", groundEnd(false, 1, 25)});
    out.push_back({"RightBottomEndPlatform.png", groundEnd(false, 2, 26)});
    return out;
}

std::vector<NamedPicture> PlatformArt::airPieces() {
    std::vector<NamedPicture> out;
    out.push_back({"1.png", airCap(true, 70)});
    out.push_back({"2.png", airPiece(200, 70, 0, [](double) { return 0.0; })});
    out.push_back({"3.png", airCap(false, 64)});
    out.push_back({"4.png", airPiece(200, 130, 0, [](double x) { return 60.0 - 60.0 * x / 200.0; })});
    out.push_back({"5.png", airPiece(200, 130, 0, [](double x) { return 60.0 * x / 200.0; })});
    out.push_back({"6.png", airPiece(200, 114, 0, [](double x) { return 44.0 * x / 200.0; })});
    out.push_back({"7.png", airPiece(200, 114, 0, [](double x) { return 44.0 - 44.0 * x / 200.0; })});
    out.push_back({"8.png", airCap(false, 70)});
    out.push_back({"9.png", airCap(true, 70)});
    return out;
}

}  // namespace assetgen
