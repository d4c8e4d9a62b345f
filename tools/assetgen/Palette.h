/*
 * Holds colours as red, green and blue fractions from 0 to 1 and defines the shared constants that
 * the drawing code picks from. Values are written as packed hex, unpacked at compile time, and
 * then adjusted where they are used through blends that return a new colour and leave the constant
 * untouched. Opacity is not part of a colour: the painting calls take it as a separate argument.
 */
#pragma once

#include <cstdint>

namespace assetgen {

// A colour with components from 0 to 1.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;

    // Takes 0xRRGGBB and ignores bits above the low 24. Dividing by 255.0 keeps the arithmetic in
    // floating point and maps 0xFF to exactly 1. For example, 0xFF9A2E gives 1, 154/255 = 0.604
    // and 46/255 = 0.180.
    static constexpr Rgb hex(uint32_t v) {
        return Rgb{((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
    }
    // Towards black (factor below 1) or white (lighter).
    Rgb darker(double factor) const { return Rgb{r * factor, g * factor, b * factor}; }
    // The amount runs the opposite way to darker's factor: 0 changes nothing and 1 gives white,
    // while darker(1) changes nothing and darker(0) gives black.
    Rgb lighter(double amount) const { return mix(Rgb{1, 1, 1}, amount); }
    // Linear per component, with t = 0 giving this colour and t = 1 the other. Nothing is clamped,
    // so t outside 0 to 1 can push components out of range.
    Rgb mix(const Rgb& other, double t) const {
        return Rgb{r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t};
    }
};

// The one palette of the game: a bright cartoon forest. Every picture takes
// its colours from here so that the sheets, screens and buttons match.
namespace palette {

constexpr Rgb kOutline = Rgb::hex(0x2B1B14);
constexpr Rgb kWhite = Rgb::hex(0xFFFFFF);
constexpr Rgb kCream = Rgb::hex(0xFFF3D6);
constexpr Rgb kShadow = Rgb::hex(0x1E2A38);

// Sky and distance.
constexpr Rgb kSkyTop = Rgb::hex(0x4FB8F0);
constexpr Rgb kSkyLow = Rgb::hex(0xC9EEFB);
constexpr Rgb kCloud = Rgb::hex(0xFFFFFF);
constexpr Rgb kCloudShade = Rgb::hex(0xD5ECF7);
constexpr Rgb kSun = Rgb::hex(0xFFE66B);
constexpr Rgb kHillFar = Rgb::hex(0x9ED9B0);
constexpr Rgb kHillMid = Rgb::hex(0x6CC46E);
constexpr Rgb kHillNear = Rgb::hex(0x45A34C);
constexpr Rgb kForestDeep = Rgb::hex(0x2F7D45);

// Ground.
constexpr Rgb kGrass = Rgb::hex(0x7ED23B);
constexpr Rgb kGrassLight = Rgb::hex(0xB4EA63);
// The ground and ledges stack these by depth: outline, light lip, grass, then this shade as the
// hem's lower edge and, mixed in, as the blades.
constexpr Rgb kGrassDark = Rgb::hex(0x4B9A2B);
constexpr Rgb kDirt = Rgb::hex(0xB57A45);
constexpr Rgb kDirtDark = Rgb::hex(0x8A5631);
constexpr Rgb kDirtLight = Rgb::hex(0xCF9660);
constexpr Rgb kStone = Rgb::hex(0xA3AEB9);
// Shades the lower edge of the floating ledges, just above their outlined underside.
constexpr Rgb kStoneDark = Rgb::hex(0x6E7A86);
constexpr Rgb kMoss = Rgb::hex(0x5DB548);

// Wood and boards.
constexpr Rgb kWood = Rgb::hex(0xC98A4B);
constexpr Rgb kWoodDark = Rgb::hex(0x8E5A2E);
constexpr Rgb kWoodLight = Rgb::hex(0xE3AE6E);
constexpr Rgb kParchment = Rgb::hex(0xFBE9BE);
constexpr Rgb kLeaf = Rgb::hex(0x58B947);
constexpr Rgb kLeafDark = Rgb::hex(0x2F8A3A);
constexpr Rgb kBark = Rgb::hex(0x8B5A34);

// Treasure and effects.
constexpr Rgb kGold = Rgb::hex(0xFFC933);
constexpr Rgb kGoldLight = Rgb::hex(0xFFF1A6);
constexpr Rgb kGoldDark = Rgb::hex(0xE08A12);
constexpr Rgb kShell = Rgb::hex(0xFFB48A);
constexpr Rgb kShellLight = Rgb::hex(0xFFE3CC);
constexpr Rgb kShellDark = Rgb::hex(0xE27C55);
constexpr Rgb kRed = Rgb::hex(0xE8483F);
constexpr Rgb kPink = Rgb::hex(0xFF6FB5);
constexpr Rgb kJewelGreen = Rgb::hex(0x2FD67B);
constexpr Rgb kBlue = Rgb::hex(0x3F9CF2);
constexpr Rgb kSkyBlue = Rgb::hex(0x7FD3FF);
constexpr Rgb kPurple = Rgb::hex(0x8F62E0);
constexpr Rgb kOrange = Rgb::hex(0xFF9A2E);
constexpr Rgb kMagic = Rgb::hex(0xB9F3FF);

// Characters.
constexpr Rgb kSkin = Rgb::hex(0xF6C28E);
constexpr Rgb kSkinShade = Rgb::hex(0xDE9C68);
constexpr Rgb kHair = Rgb::hex(0x7A4521);
constexpr Rgb kCape = Rgb::hex(0x2F9A52);
constexpr Rgb kVest = Rgb::hex(0xF0B43C);
constexpr Rgb kShirt = Rgb::hex(0xFFF1D0);
constexpr Rgb kTrousers = Rgb::hex(0x8C5A33);
constexpr Rgb kBeetle = Rgb::hex(0xB8562C);
constexpr Rgb kBeetleHead = Rgb::hex(0x3A2A24);
constexpr Rgb kWorm = Rgb::hex(0x9BDB4A);
constexpr Rgb kWormBelly = Rgb::hex(0xE8F59A);
constexpr Rgb kSlime = Rgb::hex(0x6FC8FF);
constexpr Rgb kOrcSkin = Rgb::hex(0x79B351);
constexpr Rgb kOrcArmour = Rgb::hex(0x7C6A5A);

// Buttons.
constexpr Rgb kButtonGreen = Rgb::hex(0x5CCB3C);
constexpr Rgb kButtonBlue = Rgb::hex(0x42A6F0);
constexpr Rgb kButtonOrange = Rgb::hex(0xFFA928);
constexpr Rgb kButtonRed = Rgb::hex(0xF0584A);
constexpr Rgb kButtonPurple = Rgb::hex(0x9D72EA);
constexpr Rgb kButtonGrey = Rgb::hex(0xA9A39A);

}  // namespace palette

}  // namespace assetgen
