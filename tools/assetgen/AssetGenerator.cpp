#include "tools/assetgen/AssetGenerator.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tools/assetgen/AnimationTable.h"
#include "tools/assetgen/AssetError.h"
#include "tools/assetgen/ButtonArt.h"
#include "tools/assetgen/EnemyArt.h"
#include "tools/assetgen/FontBaker.h"
#include "tools/assetgen/FontFace.h"
#include "tools/assetgen/HeroArt.h"
#include "tools/assetgen/Mp3Writer.h"
#include "tools/assetgen/MusicComposer.h"
#include "tools/assetgen/PickupArt.h"
#include "tools/assetgen/PlistWriter.h"
#include "tools/assetgen/PngWriter.h"
#include "tools/assetgen/PropArt.h"
#include "tools/assetgen/ScreenArt.h"
#include "tools/assetgen/SoundEffects.h"
#include "tools/assetgen/TextFile.h"
#include "tools/assetgen/WavWriter.h"

namespace assetgen {

namespace {

// Sheets whose frames are cut to their pictures and may lie turned.
FrameMode trimmed() { return FrameMode{true, 0, true}; }
// Interface pieces keep their designed size and orientation.
FrameMode whole() { return FrameMode{false, 0, false}; }
// Platform pieces keep their size; edges repeat outwards against seams.
FrameMode tiled() { return FrameMode{false, 1, true}; }

std::vector<NamedPicture> join(std::vector<NamedPicture> a, std::vector<NamedPicture> b) {
    for (auto& p : b) {
        a.push_back(std::move(p));
    }
    return a;
}

}  // namespace

AssetGenerator::AssetGenerator(const std::string& outputDir, bool wavSounds)
    : m_dir(outputDir), m_wavSounds(wavSounds) {
    if (!m_dir.empty() && m_dir.back() != '/') {
        m_dir += '/';
    }
}

std::string AssetGenerator::path(const std::string& name) {
    m_written.push_back(name);
    return m_dir + name;
}

void AssetGenerator::run() {
    // Nothing is written until the typeface is known to be there.
    FontFace::dejaVuSansBold();
    if (mkdir(m_dir.c_str(), 0755) != 0 && errno != EEXIST) {
        throw AssetError("cannot make the folder " + m_dir + ": " + std::strerror(errno));
    }
    sheet("Hobbit.plist", "Hobbit.png", HeroArt::frames(), trimmed());
    std::vector<NamedPicture> enemies = EnemyArt::frames();
    std::vector<NamedPicture> orc, others;
    for (auto& f : enemies) {
        (f.name.rfind("Orc_", 0) == 0 ? orc : others).push_back(std::move(f));
    }
    sheet("EnemyObjects.plist", "EnemyObjects.png", others, trimmed());
    sheet("Orc.plist", "Orc.png", orc, trimmed());
    sheet("Jewels.plist", "Jewels.png", PickupArt::jewelsSheet(), trimmed());
    sheet("Magnet.plist", "MagnetAura.png", PickupArt::magnetAura(), trimmed());
    sheet("StarsEffect.plist", "StarsEffect.png", PickupArt::starEffects(), trimmed());
    sheet("Buttons.plist", "Buttons.png", ButtonArt::runButtons(), whole());
    sheet("NewBg.plist", "NewBg.png", PropArt::props(), trimmed());
    sheet("PlatformsNew.plist", "PlatformsNew.png", PlatformArt::groundPieces(), tiled());
    sheet("AirElementNew.plist", "AirElementNew.png", PlatformArt::airPieces(), tiled());
    sheet("menu_Buttons.plist", "menu_Buttons.png", ButtonArt::menuButtons(), whole());
    sheet("Store_Items.plist", "Store_Items.png", ButtonArt::storeItems(), whole());
    sheet("lots.plist", "lots.png", ButtonArt::storeIcons(), whole());
    for (const NamedPicture& p : join(ScreenArt::screens(), ButtonArt::imageFiles())) {
        image(p);
    }
    image(NamedPicture{"Fuel Can.png", PickupArt::fuelCan()});
    image(NamedPicture{"Icon.png", ScreenArt::appIcon(512)});
    fonts();
    PlistWriter::write(AnimationTable::table(), path("animations.plist"));
    sounds();
}

void AssetGenerator::sheet(const std::string& plist, const std::string& texture,
                           const std::vector<NamedPicture>& frames, const FrameMode& mode) {
    SheetPacker packer;
    for (const NamedPicture& f : frames) {
        packer.add(f.name, f.picture, mode);
    }
    const Sheet packed = packer.pack(texture);
    PngWriter::write(packed.texture, path(texture));
    PlistWriter::write(packed.toPlist(), path(plist));
}

void AssetGenerator::image(const NamedPicture& picture) { PngWriter::write(picture.picture, path(picture.name)); }

void AssetGenerator::fonts() {
    FontStyle gold;
    gold.top = palette::kGoldLight;
    gold.bottom = palette::kGoldDark;
    gold.outline = palette::kOutline;
    gold.outlineWidth = 2.5;
    gold.shadow = 2;
    gold.widestText = "Shells 99999";
    gold.maxWidth = 192;
    gold.maxSize = 40;
    const BakedFont big = FontBaker::bake(gold, "BigGold_Font.png");
    TextFile::write(big.fnt, path("BigGold_Font.fnt"));
    PngWriter::write(big.page, path("BigGold_Font.png"));

    FontStyle blue;
    blue.top = palette::kWhite;
    blue.bottom = palette::kMagic;
    blue.outline = palette::kBlue.darker(0.55);
    blue.outlineWidth = 2.5;
    blue.shadow = 0;
    blue.widestText = "99999 m";
    blue.maxWidth = 192;
    blue.maxSize = 44;
    const BakedFont distance = FontBaker::bake(blue, "Distance_font.png");
    TextFile::write(distance.fnt, path("Distance_font.fnt"));
    PngWriter::write(distance.page, path("Distance_font.png"));
}

void AssetGenerator::sounds() {
    auto write = [this](const NamedSound& s, int kbps, WavWriter::Coding coding) {
        if (m_wavSounds) {
            WavWriter::write(s.sound, coding, path(WavWriter::wavName(s.name)));
        } else {
            Mp3Writer::write(s.sound, kbps, path(s.name));
        }
    };
    for (const NamedSound& s : SoundEffects::effects()) {
        write(s, 96, WavWriter::kPcm16);
    }
    for (const NamedSound& s : MusicComposer::music()) {
        write(s, 128, WavWriter::kImaAdpcm);
    }
}

}  // namespace assetgen
