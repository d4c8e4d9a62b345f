/*
 * Draws the collectable items and their animation frames, each on a fresh Painter, so no path or
 * transform carries over from one picture to the next. Glows are painted first in canvas pixels;
 * only then is the origin moved and scaled for the icon. File names count frames from 1, while the
 * animation phase starts at 0. Looping animations divide by the frame count, so the last frame
 * leads into the first, and one-shot bursts divide by one less, so the last frame reaches the end
 * state.
 */
#include "tools/assetgen/PickupArt.h"

#include <cmath>
#include <string>

#include "tools/assetgen/Icons.h"
#include "tools/assetgen/Painter.h"
#include "tools/assetgen/Palette.h"

namespace assetgen {

namespace {

const double kPi = 3.14159265358979323846;

// A soft halo that marks a power-up as something to take.
void halo(Painter& p, double cx, double cy, double r, const Rgb& colour) {
    // The gradient fades to nothing at r, so the halo has no hard edge. Filling consumes the path,
    // hence the second circle for the ring.
    p.circle(cx, cy, r);
    p.fillRadial(cx, cy, r, palette::kWhite, 0.85, colour, 0.0);
    p.circle(cx, cy, r * 0.86);
    p.stroke(palette::kWhite, 2.5, 0.8);
}

// The halo must come before the transform, or it would be shifted and shrunk along with the icon.
Bitmap powerUp(void (*icon)(Painter&), const Rgb& glow, double iconScale) {
    Painter p(72, 72);
    halo(p, 36, 36, 34, glow);
    p.translate(36, 37);
    p.scale(iconScale, iconScale);
    icon(p);
    return p.bitmap();
}

// These wrappers have the exact signature that powerUp's function pointer expects.
void crate(Painter& p) { Icons::boltCrate(p); }
void hat(Painter& p) { Icons::wizardHat(p); }
void spring(Painter& p) { Icons::spring(p); }
void magnet(Painter& p) { Icons::magnet(p); }

}  // namespace

std::vector<NamedPicture> PickupArt::jewelsSheet() {
    std::vector<NamedPicture> out;
    const struct {
        const char* name;
        Rgb colour;
    } gems[] = {{"redJewel", palette::kRed}, {"greenJewel", palette::kJewelGreen}, {"pinkJewel", palette::kPink}};
    for (const auto& g : gems) {
        for (int i = 1; i <= 15; ++i) {
            Painter p(72, 72);
            // Runs from 0 to 14/15; a phase of 1 would repeat the first frame and make the loop
            // stutter.
            const double k = (i - 1) / 15.0;
            // A glow pulsing around the gem, the gem turning half a turn.
            p.circle(36, 38, 30 + 3 * std::sin(2 * kPi * k));
            // The gradient's radius stays at 33 while the circle breathes between 27 and 33, so
            // the smaller circles cut the glow off early and it seems to pulse.
            p.fillRadial(36, 38, 33, g.colour.lighter(0.6), 0.7, g.colour, 0.0);
            p.translate(36, 37);
            p.scale(0.62, 0.62);
            // Maps phases 0.25 to 0.7 onto 0 to 1, so the glint crosses during frames 5 to 11
            // (0.04 to 0.93); the other frames pass 0.
            const double glint = (k - 0.25) / 0.45;
            Icons::gem(p, g.colour, k, glint > 0 && glint < 1 ? glint : 0);
            out.push_back({std::string(g.name) + std::to_string(i) + ".png", p.bitmap()});
        }
    }
    for (int i = 1; i <= 8; ++i) {
        Painter p(52, 52);
        p.translate(26, 26);
        p.scale(0.48, 0.48);
        Icons::shell(p, (i - 1) / 8.0);
        out.push_back({"Shell_" + std::to_string(i) + ".png", p.bitmap()});
    }
    out.push_back({"MagicHat.png", powerUp(&hat, palette::kPurple, 0.5)});
    out.push_back({"PowerUp.png", powerUp(&spring, palette::kRed, 0.5)});
    out.push_back({"Magnet.png", powerUp(&magnet, palette::kBlue, 0.52)});
    out.push_back({"Powerup_Bullet.png", powerUp(&crate, palette::kSkyBlue, 0.5)});
    return out;
}

Bitmap PickupArt::fuelCan() {
    Painter p(75, 90);
    // The gradient is circular with radius 43, so it fades out fully at the top and bottom but is
    // cut at the sides, where about 0.13 alpha remains.
    p.ellipse(37.5, 46, 36, 43);
    p.fillRadial(37.5, 46, 43, palette::kWhite, 0.8, palette::kOrange, 0.0);
    p.translate(37.5, 46);
    p.scale(0.76, 0.8);
    Icons::fuelCan(p);
    return p.bitmap();
}

std::vector<NamedPicture> PickupArt::magnetAura() {
    std::vector<NamedPicture> out;
    const double size = 128;
    for (int i = 1; i <= 4; ++i) {
        Painter p(static_cast<int>(size), static_cast<int>(size));
        // Each frame moves the rings out by 6 pixels, a quarter of their 24-pixel spacing, so the
        // radii continue evenly when frame 4 wraps to frame 1.
        const double phase = (i - 1) / 4.0;
        // Quarter rings spreading from the bottom-right corner, fading out.
        for (int ring = 0; ring < 4; ++ring) {
            const double r = 30 + (ring + phase) * 24;
            // Falls from 1 at radius 30 to 0.1 at 120, the largest radius reached.
            const double alpha = std::max(0.0, 1 - (r - 30) / 100);
            p.moveTo(size - r, size);
            // One Bezier segment approximates a quarter circle centred on the corner; 0.55 of the
            // radius is the usual handle length for that.
            p.curveTo(size - r, size - r * 0.55, size - r * 0.55, size - r, size, size - r);
            p.stroke(palette::kOutline, 7, alpha * 0.5);
            p.moveTo(size - r, size);
            p.curveTo(size - r, size - r * 0.55, size - r * 0.55, size - r, size, size - r);
            p.stroke(ring % 2 ? palette::kSkyBlue : palette::kPurple.lighter(0.3), 4, alpha);
        }
        for (int s = 0; s < 5; ++s) {
            const double a = kPi * (1.05 + 0.4 * s / 4.0) + phase * 0.6;
            // The remainder wraps sparkles back inwards, keeping them 40 to 110 pixels from the
            // corner: s = 4 at phase 0 gives 40 + 92 mod 70 = 62.
            const double r = 40 + std::fmod(s * 23.0 + phase * 60, 70);
            p.star(size + r * std::cos(a), size + r * std::sin(a), 6, 2, 4, 20 * s);
            p.fill(palette::kWhite, 0.9);
        }
        out.push_back({"magnet_" + std::to_string(i) + ".png", p.bitmap()});
    }
    return out;
}

std::vector<NamedPicture> PickupArt::starEffects() {
    std::vector<NamedPicture> out;
    for (int i = 1; i <= 10; ++i) {
        const double k = (i - 1) / 9.0;
        Painter p(96, 96);
        if (i <= 3) {
            // The flash grows through radii 10, 14.7 and 19.3 while its centre alpha drops from 1
            // to 0.72 and 0.44.
            p.circle(48, 48, 10 + 14 * k * 3);
            p.fillRadial(48, 48, 10 + 14 * k * 3, palette::kWhite, 1 - k * 2.5, palette::kGoldLight, 0);
        }
        for (int s = 0; s < 6; ++s) {
            const double a = 2 * kPi * s / 6 + k * 1.2;
            // The square root makes the stars shoot out quickly and then slow down: a third of the
            // travel is done by frame 2.
            const double r = 8 + 34 * std::sqrt(k);
            const double size = 9 * (1 - 0.6 * k) + 2;
            p.star(48 + r * std::cos(a), 48 + r * std::sin(a), size, size * 0.45, 5, 60 * k + s * 20);
            p.fillToon(s % 2 ? palette::kGold : palette::kGoldLight, 2, 1.2);
        }
        Bitmap b = p.bitmap();
        // Applied to the finished picture, with the factor going from 0.87 at frame 7 to 0.2 at
        // frame 10.
        if (k > 0.6) {
            b.fade(1 - (k - 0.6) / 0.5);
        }
        out.push_back({"Effect_Stars_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png", b});
    }
    for (int i = 1; i <= 8; ++i) {
        const double k = (i - 1) / 7.0;
        Painter p(128, 128);
        // Rays, a ring and sparkles, with the bonus rising.
        for (int r = 0; r < 12; ++r) {
            const double a = 2 * kPi * r / 12 + k * 0.5;
            // Both ends move outwards, the outer one faster, so the rays lengthen from 20 to 34
            // pixels and end at the canvas edge.
            const double r0 = 10 + 20 * k, r1 = 30 + 34 * k;
            p.moveTo(64 + r0 * std::cos(a), 64 + r0 * std::sin(a));
            p.lineTo(64 + r1 * std::cos(a), 64 + r1 * std::sin(a));
            p.stroke(palette::kGoldLight, 5 * (1 - k) + 1, 1 - k * 0.8);
        }
        p.circle(64, 64, 16 + 40 * k);
        // Alpha reaches 0 in the last frame, so the ring is gone there.
        p.stroke(palette::kWhite, 6 * (1 - k) + 1, 1 - k);
        for (int s = 0; s < 8; ++s) {
            const double a = 2 * kPi * s / 8 + 0.4;
            const double r = 20 + 36 * k;
            p.star(64 + r * std::cos(a), 64 + r * std::sin(a), 7 * (1 - 0.5 * k), 2.5, 4, 45 * k);
            p.fill(palette::kWhite, 1 - 0.6 * k);
        }
        if (i >= 2) {
            p.caption("+10", 26, 64, 60 - 22 * k, palette::kGoldLight, palette::kGold, 3);
        }
        Bitmap b = p.bitmap();
        // Starts at frame 6 with a factor of 0.97 and ends at 0.33.
        if (k > 0.7) {
            b.fade(1 - (k - 0.7) / 0.45);
        }
        out.push_back({"Effect_get_jewels" + std::to_string(i) + ".png", b});
    }
    return out;
}

}  // namespace assetgen
