/*
 * Produces a complete resource folder by taking pictures, tables and sounds from the art and sound
 * classes and handing them to the writers. run() is the entry point and works through sheets,
 * single images, fonts, the animation table and sounds in a fixed order. Pictures go through
 * picture(), which picks PNG or WebP from m_kind, and sounds go through a similar choice in
 * sounds(). Output names pass through path(), which both builds the full name and records it, so
 * m_written follows the order of writing.
 */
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
#include "tools/assetgen/OggWriter.h"
#include "tools/assetgen/PickupArt.h"
#include "tools/assetgen/PlistWriter.h"
#include "tools/assetgen/PngWriter.h"
#include "tools/assetgen/PropArt.h"
#include "tools/assetgen/ScreenArt.h"
#include "tools/assetgen/SoundEffects.h"
#include "tools/assetgen/TextFile.h"
#include "tools/assetgen/WavWriter.h"
#include "tools/assetgen/WebpWriter.h"

namespace assetgen {

namespace {

// Sheets whose frames are cut to their pictures and may lie turned.
FrameMode trimmed() { return FrameMode{true, 0, true}; }
// Interface pieces keep their designed size and orientation.
FrameMode whole() { return FrameMode{false, 0, false}; }
// Platform pieces keep their size; edges repeat outwards against seams.
FrameMode tiled() { return FrameMode{false, 1, true}; }

// Both lists are taken by value, so b's pictures can be moved rather than copied; a's come first
// in the result, then b's, each in their own order.
std::vector<NamedPicture> join(std::vector<NamedPicture> a, std::vector<NamedPicture> b) {
    for (auto& p : b) {
        a.push_back(std::move(p));
    }
    return a;
}

// The painted full-screen backgrounds: soft gradients and hills, where lossy
// WebP at this quality shows no edge or band (tests/assets checks how near
// each stays to its PNG); everything with hard edges, text or small
// sprites is lossless.
const char* const kLossyPictures[] = {
    "NewBg480x320.png", "NewBg854x480.png", "NewBg2048x640.png", "NewBg2048x786.png",
    "mainMenuBackground.png", "mainMenuBackground-ipad.png", "mainMenuBackground_iphone5.png",
    "FinishScreen.png", "FinishScreen-ipad.png", "FinishScreen_iphone5.png"};
const int kLossyQuality = 90;

}  // namespace

// The folder name gets a closing slash here so that path() can simply append a name: "out" becomes
// "out/", and "out/" stays as it is.
AssetGenerator::AssetGenerator(const std::string& outputDir, Kind kind) : m_dir(outputDir), m_kind(kind) {
    if (!m_dir.empty() && m_dir.back() != '/') {
        m_dir += '/';
    }
}

// Has a side effect: the name is recorded as written as soon as it is asked for. Call it once for
// each file, right where the writer is called; a second call would list the file twice. If the
// writer then throws, the name is already in the list.
std::string AssetGenerator::path(const std::string& name) {
    m_written.push_back(name);
    return m_dir + name;
}

// m_written is not cleared here, so a second run() on the same object appends the names again.
void AssetGenerator::run() {
    // Nothing is written until the typeface is known to be there.
    FontFace::dejaVuSansBold();
    // A folder that already exists is accepted, so the generator can run again over earlier
    // output. mkdir makes one level only: for "a/b/" the folder "a" must exist already, otherwise
    // AssetError is thrown with the system's reason.
    if (mkdir(m_dir.c_str(), 0755) != 0 && errno != EEXIST) {
        throw AssetError("cannot make the folder " + m_dir + ": " + std::strerror(errno));
    }
    sheet("Hobbit.plist", "Hobbit.png", HeroArt::frames(), trimmed());
    std::vector<NamedPicture> enemies = EnemyArt::frames();
    std::vector<NamedPicture> orc, others;
    // Orcs get a sheet of their own. rfind with position 0 can match only at the start, so it is a
    // prefix test; the conditional picks one of the two vectors by reference and the frame is
    // moved into it. Both keep the order of EnemyArt::frames(), and `enemies` holds only
    // moved-from frames afterwards.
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

// Packs the frames into one texture and writes it with its property list. All frames are added
// before pack() is called, and texture and list come from the same packed sheet, so the rectangles
// belong to that picture. In the web build the texture is WebP data, still under the .png name the
// list was packed with.
void AssetGenerator::sheet(const std::string& plist, const std::string& texture,
                           const std::vector<NamedPicture>& frames, const FrameMode& mode) {
    SheetPacker packer;
    for (const NamedPicture& f : frames) {
        packer.add(f.name, f.picture, mode);
    }
    const Sheet packed = packer.pack(texture);
    picture(packed.texture, texture);
    PlistWriter::write(packed.toPlist(), path(plist));
}

void AssetGenerator::image(const NamedPicture& named) { picture(named.picture, named.name); }

// Each branch calls path() exactly once, which keeps the list of written files right. "Icon.png"
// is tested together with the kind, so it leaves as PNG before the WebP choice is reached.
void AssetGenerator::picture(const Bitmap& bitmap, const std::string& name) {
    if (m_kind != kWeb || name == "Icon.png") {
        PngWriter::write(bitmap, path(name));
        return;
    }
    // The comparison is on the whole name, so a background that is renamed elsewhere but not in
    // kLossyPictures quietly becomes lossless.
    for (const char* lossy : kLossyPictures) {
        if (name == lossy) {
            WebpWriter::writeLossy(bitmap, kLossyQuality, path(name));
            return;
        }
    }
    WebpWriter::writeLossless(bitmap, path(name));
}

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
    picture(big.page, "BigGold_Font.png");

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
    picture(distance.page, "Distance_font.png");
}

void AssetGenerator::sounds() {
    // Vorbis quality 0.3 is about 100 kbit/s for stereo music; the effects,
    // short and sharp, keep 0.4.
    auto write = [this](const NamedSound& s, int kbps, WavWriter::Coding coding, float vorbisQuality) {
        if (m_kind == kWavSounds) {
            WavWriter::write(s.sound, coding, path(WavWriter::wavName(s.name)));
        } else if (m_kind == kWeb) {
            OggWriter::write(s.sound, vorbisQuality, path(OggWriter::oggName(s.name)));
        } else {
            Mp3Writer::write(s.sound, kbps, path(s.name));
        }
    };
    for (const NamedSound& s : SoundEffects::effects()) {
        write(s, 96, WavWriter::kPcm16, 0.4f);
    }
    for (const NamedSound& s : MusicComposer::music()) {
        write(s, 128, WavWriter::kImaAdpcm, 0.3f);
    }
}

}  // namespace assetgen
