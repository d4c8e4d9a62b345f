/*
 * Paints and writes the picture, layout and table files that a run loads, so that tests know the
 * size and colour of what they see. writeAll holds the contents and passes them to a Writer, whose
 * sheet and font methods paint texels in memory and then write a PNG with the text file that
 * describes it. The small builders at namespace level make the frame lists and animation entries.
 * Names tie the files together: a prefix and frame count in the animation table must match frames
 * put into a sheet. Names in the omit set are left unwritten, which lets a test play with a
 * damaged folder.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestImages.h"

// A complete resource folder for a run, written by the tests themselves so
// that every size is known: sprite sheets of solid frames, the images that
// the run loads by name, the two bitmap fonts and the actor animation table.
// The sizes follow the ones the game's art uses where the run's layout
// depends on them (platform pieces, the hero). Sounds are left out: the
// audio facade plays nothing for a missing file, and the tests read the
// effects from the GameAudio recorder.
namespace runres {

// Names the written folder: raise it whenever what writeAll writes changes.
const char* const kVersion = "r1";

// Colours, 0xRRGGBBAA.
const uint32_t kSky = 0x80C0FFFFu;
const uint32_t kGround = 0x806030FFu;
const uint32_t kFiller = 0x604020FFu;
const uint32_t kAir = 0x40A040FFu;
// RunOutcomeTest reads a pixel where tree and ground overlap and expects this value, so it must
// stay different from kGround and kFiller.
const uint32_t kTree = 0x105010FFu;
const uint32_t kProp = 0xA0A020FFu;
const uint32_t kRock = 0x707070FFu;
const uint32_t kHero = 0xFF8000FFu;
const uint32_t kShell = 0xFFE000FFu;
const uint32_t kVeil = 0x000000FFu;
const uint32_t kButton = 0xE0E0E0FFu;
const uint32_t kGlyph = 0xFFFFFFFFu;

// One picture of a sheet: its name, with the extension, becomes the key in the plist, and its
// whole area is filled with the one colour.
struct Frame {
    std::string name;
    int width;
    int height;
    uint32_t colour;
};

// Writes files into one folder. The methods that take a file's name from writeAll check the omit
// set; writePNG and texels do not, so their callers must have done it.
class Writer {
public:
    // The root is put in front of each name as it stands, so it has to end with a path separator.
    // Omitted names are given without the root.
    Writer(const std::string& root, const std::set<std::string>& omit) : m_root(root), m_omit(omit) {}

    void image(const std::string& name, int w, int h, uint32_t colour) {
        if (m_omit.count(name)) {
            return;
        }
        // Shifting takes the bytes out from the top down, so they land as red, green, blue, alpha
        // on any machine: kTree becomes 10 50 10 FF in hex.
        const unsigned char texel[4] = {static_cast<unsigned char>(colour >> 24),
                                        static_cast<unsigned char>(colour >> 16),
                                        static_cast<unsigned char>(colour >> 8), static_cast<unsigned char>(colour)};
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
        // Only the first row is filled texel by texel; the others are copied from it whole. A 2048
        // by 786 background takes 2048 small copies and 785 row copies.
        for (int x = 0; x < w; ++x) {
            std::memcpy(&rgba[4 * static_cast<size_t>(x)], texel, 4);
        }
        for (int y = 1; y < h; ++y) {
            std::memcpy(&rgba[static_cast<size_t>(y) * w * 4], rgba.data(), static_cast<size_t>(w) * 4);
        }
        writePNG(name, w, h, rgba);
    }

    // Written straight from the texels: the big backgrounds would take
    // seconds through per-texel byte lists.
    void texels(const std::string& name, int w, int h, const std::vector<uint32_t>& pixels) {
        // The vector must hold w * h texels, row after row from the top, since its size alone sets
        // how many bytes reach the PNG writer.
        std::vector<unsigned char> rgba(pixels.size() * 4);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const uint32_t t = pixels[i];
            rgba[4 * i] = static_cast<unsigned char>(t >> 24);
            rgba[4 * i + 1] = static_cast<unsigned char>(t >> 16);
            rgba[4 * i + 2] = static_cast<unsigned char>(t >> 8);
            rgba[4 * i + 3] = static_cast<unsigned char>(t);
        }
        writePNG(name, w, h, rgba);
    }

    void writePNG(const std::string& name, int w, int h, const std::vector<unsigned char>& rgba) {
        png_image image;
        // libpng's simplified interface requires a cleared structure with the version set before
        // the first call.
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(w);
        image.height = static_cast<png_uint_32>(h);
        image.format = PNG_FORMAT_RGBA;
        // The row stride of 0 tells libpng that the rows follow each other without gaps. A failed
        // write is reported with the file's name but does not stop the caller, so the rest of the
        // folder is still written.
        EXPECT_TRUE(png_image_write_to_file(&image, (m_root + name).c_str(), 0, rgba.data(), 0, nullptr)) << name;
    }

    void text(const std::string& name, const std::string& contents) {
        if (m_omit.count(name)) {
            return;
        }
        // Binary mode keeps the line ends as they are in the string on every platform.
        FILE* f = std::fopen((m_root + name).c_str(), "wb");
        if (f) {
            std::fwrite(contents.data(), 1, contents.size(), f);
            std::fclose(f);
        }
    }

    // A format-2 sheet: frames packed in rows at most 1024 wide, two
    // transparent texels apart.
    void sheet(const std::string& plist, const std::string& png, const std::vector<Frame>& frames) {
        // Leaving out the plist leaves out its picture as well. Leaving out only the picture still
        // writes the plist, which then names a texture that is not there.
        if (m_omit.count(plist)) {
            return;
        }
        const int maxWidth = 1024;
        struct Place {
            int x, y;
        };
        std::vector<Place> places;
        // x and y are where the next frame goes; starting at 2 keeps a clear border at the left
        // and the top.
        int x = 2, y = 2, rowHeight = 0, width = 2;
        for (const Frame& f : frames) {
            // A frame that would not leave 2 clear texels at the right starts a new row below the
            // tallest of this one. Frames 96 wide step by 98, so ten fit, and the eleventh goes to
            // x 2, y 116 when they are 112 high.
            if (x + f.width + 2 > maxWidth) {
                x = 2;
                y += rowHeight + 2;
                rowHeight = 0;
            }
            places.push_back({x, y});
            x += f.width + 2;
            // The picture becomes as wide as its longest row and not the full 1024: ten hero
            // frames give 2 + 10 * 98 = 982.
            width = std::max(width, x);
            rowHeight = std::max(rowHeight, f.height);
        }
        // y moves on only when a row is full, so the last row's height is added here. The 27 hero
        // frames make three rows, the third at y 230, and a height of 230 + 112 + 2 = 344.
        const int height = y + rowHeight + 2;
        // A zero texel is fully transparent, which makes the gaps between the frames clear.
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0u);
        std::string entries;
        for (size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            for (int row = places[i].y; row < places[i].y + f.height; ++row) {
                std::fill(pixels.begin() + static_cast<long>(row) * width + places[i].x,
                          pixels.begin() + static_cast<long>(row) * width + places[i].x + f.width, f.colour);
            }
            // The entry must give the same place and size that were just painted. A zero offset
            // and a source size equal to the frame's mean that nothing was trimmed, so a sprite
            // has exactly the size listed in writeAll.
            entries += "<key>" + f.name + "</key><dict><key>frame</key><string>{{" + std::to_string(places[i].x) +
                       "," + std::to_string(places[i].y) + "},{" + std::to_string(f.width) + "," +
                       std::to_string(f.height) +
                       "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                       "<key>sourceSize</key><string>{" +
                       std::to_string(f.width) + "," + std::to_string(f.height) + "}</string></dict>";
        }
        if (!m_omit.count(png)) {
            texels(png, width, height, pixels);
        }
        text(plist,
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
             "<key>frames</key><dict>" +
                 entries +
                 "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                 "<key>textureFileName</key><string>" +
                 png + "</string></dict></dict></plist>\n");
    }

    // A bitmap font of printable ASCII: 12 x 16 cells, 16 to a row.
    void font(const std::string& fnt, const std::string& png) {
        // Sixteen columns by six rows make 96 cells, one more than the 95 characters need, in a
        // picture 192 by 96.
        const int cellW = 12, cellH = 16, columns = 16, rows = 6;
        const int width = cellW * columns, height = cellH * rows;
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0u);
        std::string chars;
        for (int c = 32; c < 127; ++c) {
            const int i = c - 32;
            // The cell follows from the character's distance from the space: 'A' is 65 - 32 = 33,
            // so column 1 of row 2, at x 12, y 32.
            const int gx = (i % columns) * cellW, gy = (i / columns) * cellH;
            // The space has no block painted but still gets its line below, so it moves the text
            // on by 12 like the others.
            if (c != ' ') {
                // Two clear texels on each side leave a block of 8 by 12, so neighbouring letters
                // do not run together.
                for (int row = gy + 2; row < gy + cellH - 2; ++row) {
                    for (int col = gx + 2; col < gx + cellW - 2; ++col) {
                        pixels[static_cast<size_t>(row) * width + col] = kGlyph;
                    }
                }
            }
            chars += "char id=" + std::to_string(c) + " x=" + std::to_string(gx) + " y=" + std::to_string(gy) +
                     " width=" + std::to_string(cellW) + " height=" + std::to_string(cellH) +
                     " xoffset=0 yoffset=0 xadvance=" + std::to_string(cellW) + " page=0 chnl=15\n";
        }
        // Unlike in a sheet, the two files are left out independently: omitting the fnt still
        // writes the picture.
        if (!m_omit.count(png)) {
            texels(png, width, height, pixels);
        }
        // The fixed count of 95 must agree with the loop over codes 32 to 126, and the scale with
        // the picture's real size.
        text(fnt, "info face=\"Fixture\" size=16 bold=0 italic=0 padding=0,0,0,0\n"
                  "common lineHeight=16 base=13 scaleW=" +
                      std::to_string(width) + " scaleH=" + std::to_string(height) +
                      " pages=1 packed=0\npage id=0 file=\"" + png + "\"\nchars count=95\n" + chars);
    }

private:
    std::string m_root;
    std::set<std::string> m_omit;
};

// Names count from 1 without padding, as in Shell_1.png. Another format must take the prefix first
// and the number second, since snprintf gets them in that order.
inline std::vector<Frame> numbered(const std::string& prefix, int count, int w, int h, uint32_t colour,
                                   const char* format = "%s%d.png") {
    std::vector<Frame> frames;
    char name[96];
    for (int i = 1; i <= count; ++i) {
        // The buffer holds 95 characters and the closing zero; a longer name would be cut short.
        std::snprintf(name, sizeof(name), format, prefix.c_str(), i);
        frames.push_back({name, w, h, colour});
    }
    return frames;
}

// Actor frames: "<prefix>0001.png".
inline std::vector<Frame> actorFrames(const std::string& prefix, int count, int w, int h, uint32_t colour) {
    std::vector<Frame> frames;
    char name[96];
    for (int i = 1; i <= count; ++i) {
        // The number is padded to four digits for counts up to 99: 1 gives 0001 and 12 gives 0012.
        // From 100 on the second format would give five digits.
        std::snprintf(name, sizeof(name), i < 10 ? "%s000%d.png" : "%s00%d.png", prefix.c_str(), i);
        frames.push_back({name, w, h, colour});
    }
    return frames;
}

// The two must be different vectors: inserting a vector's own range into itself is not allowed.
inline void append(std::vector<Frame>* to, const std::vector<Frame>& frames) {
    to->insert(to->end(), frames.begin(), frames.end());
}

// The start frame of 1 matches the numbering of actorFrames, and frames may not be more than were
// written under that prefix. One pass lasts frames / fps seconds, so 4 frames at 12 take a third
// of a second.
inline std::string animation(const std::string& name, const std::string& prefix, int frames, int fps) {
    return "<key>" + name + "</key><dict><key>filePrefix</key><string>" + prefix +
           "</string><key>numFrames</key><integer>" + std::to_string(frames) +
           "</integer><key>startFrame</key><integer>1</integer><key>repeat</key><integer>0</integer>"
           "<key>fps</key><real>" +
           std::to_string(fps) + "</real></dict>";
}

// How long the fixture hero's "Dying" plays: 12 frames at 12 per second.
const float kDyingSeconds = 1.0f;
// The fixture hero's "Firing": 3 frames at 12 per second.
const float kFiringSeconds = 0.25f;

// The game's own actions file (its keys and pad buttons), as the build
// installs it beside the art.
inline std::string gameActions() {
    // The path comes from the build as a macro. If the file cannot be opened the result is empty,
    // and writeAll then writes an empty actions file.
    std::string text;
    FILE* f = std::fopen(TUMBLEWICK_ACTIONS_FILE, "rb");
    if (f) {
        char buffer[4096];
        size_t n = 0;
        // Reads in pieces of up to 4096 bytes and appends just what arrived; a count of 0 ends the
        // loop, at the end of the file or on an error.
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) {
            text.append(buffer, n);
        }
        std::fclose(f);
    }
    return text;
}

// Writes the folder; the named files are left out.
inline void writeAll(const std::string& root, const std::set<std::string>& omit = {}) {
    // The sections below depend on each other only through names, so the files can be written in
    // any order.
    Writer w(root, omit);

    // The hero: every frame 96 x 112.
    std::vector<Frame> hobbit;
    append(&hobbit, actorFrames("Hobbit_Run", 4, 96, 112, kHero));
    append(&hobbit, actorFrames("Hobbit_Jump", 3, 96, 112, kHero));
    append(&hobbit, actorFrames("Hobbit_Land", 3, 96, 112, kHero));
    append(&hobbit, actorFrames("Hobbit_Fly", 2, 96, 112, kHero));
    append(&hobbit, actorFrames("Hobbit_Fire", 3, 96, 112, kHero));
    // These 12 frames, played at the 12 a second given in the table, are the one second in
    // kDyingSeconds, by which tests time the dying sequence. A change here has to be made in all
    // three places.
    append(&hobbit, actorFrames("Hobbit_Die", 12, 96, 112, kHero));
    w.sheet("Hobbit.plist", "Hobbit.png", hobbit);

    std::vector<Frame> enemies;
    append(&enemies, actorFrames("MayBug_Move", 2, 60, 40, 0x8000A0FFu));
    append(&enemies, actorFrames("MayBug_Die", 2, 60, 40, 0x8000A0FFu));
    append(&enemies, actorFrames("Worm_Move", 2, 60, 50, 0x00A080FFu));
    append(&enemies, actorFrames("Worm_Die", 2, 60, 50, 0x00A080FFu));
    // Upper and lower case differ between the prefixes, as in Bubble_move and Bubble_Die, and the
    // table below repeats them letter for letter.
    append(&enemies, actorFrames("Bubble_move", 2, 60, 50, 0x0080A0FFu));
    append(&enemies, actorFrames("Bubble_Die", 2, 60, 50, 0x0080A0FFu));
    w.sheet("EnemyObjects.plist", "EnemyObjects.png", enemies);
    std::vector<Frame> orc;
    append(&orc, actorFrames("Orc_move_right", 2, 70, 80, 0x408000FFu));
    append(&orc, actorFrames("Orc_die", 2, 70, 80, 0x408000FFu));
    w.sheet("Orc.plist", "Orc.png", orc);

    std::string table = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    // The key is the name an animation is asked for by, the prefix finds its frames, and the two
    // need not resemble each other: Walking plays Hobbit_Run.
    table += "<key>Hobbit</key><dict>" + animation("Walking", "Hobbit_Run", 4, 12) +
             animation("Jumping", "Hobbit_Jump", 3, 12) + animation("landing", "Hobbit_Land", 3, 12) +
             animation("Flying", "Hobbit_Fly", 2, 12) + animation("Firing", "Hobbit_Fire", 3, 12) +
             animation("Dying", "Hobbit_Die", 12, 12) + "</dict>";
    // The actor is called Bug in the table while its frames start with MayBug. Two frames at 8 a
    // second make a quarter of a second.
    table += "<key>Bug</key><dict>" + animation("Walking", "MayBug_Move", 2, 8) +
             animation("Dying", "MayBug_Die", 2, 8) + "</dict>";
    table += "<key>Worm</key><dict>" + animation("Walking", "Worm_Move", 2, 8) +
             animation("Dying", "Worm_Die", 2, 8) + "</dict>";
    table += "<key>Bubble</key><dict>" + animation("Walking", "Bubble_move", 2, 8) +
             animation("Dying", "Bubble_Die", 2, 8) + "</dict>";
    table += "<key>Orc</key><dict>" + animation("Walking", "Orc_move_right", 2, 8) +
             animation("Dying", "Orc_die", 2, 8) + "</dict>";
    table += "</dict></plist>\n";
    w.text("animations.plist", table);
    // The real actions file goes in, so key and button tests run with the game's own bindings.
    w.text("actions.txt", gameActions());

    // Jewels and pickups.
    std::vector<Frame> jewels;
    // The three jewel colours have 15 frames each, numbered without padding from redJewel1.png to
    // redJewel15.png.
    append(&jewels, numbered("redJewel", 15, 40, 40, 0xE02020FFu));
    append(&jewels, numbered("greenJewel", 15, 40, 40, 0x20E020FFu));
    append(&jewels, numbered("pinkJewel", 15, 40, 40, 0xF080C0FFu));
    append(&jewels, numbered("Shell_", 8, 40, 40, kShell));
    jewels.push_back({"MagicHat.png", 48, 48, 0x202080FFu});
    jewels.push_back({"PowerUp.png", 48, 48, 0x20A0E0FFu});
    jewels.push_back({"Magnet.png", 48, 48, 0xC02020FFu});
    jewels.push_back({"Powerup_Bullet.png", 48, 48, 0x808000FFu});
    w.sheet("Jewels.plist", "Jewels.png", jewels);
    // The plist and its picture have different base names here, so leaving out the picture alone
    // means naming MagnetAura.png. The alpha of 0x80 makes these frames about half see-through.
    w.sheet("Magnet.plist", "MagnetAura.png", numbered("magnet_", 4, 120, 120, 0x4060FF80u));
    // The stars need two digits, Effect_Stars_01.png to Effect_Stars_10.png, while the jewel
    // effect added to the same sheet keeps the plain numbering.
    std::vector<Frame> stars = numbered("Effect_Stars_", 10, 40, 40, 0xFFFFA0FFu, "%s%02d.png");
    append(&stars, numbered("Effect_get_jewels", 8, 48, 48, 0xFFD0FFFFu));
    w.sheet("StarsEffect.plist", "StarsEffect.png", stars);
    w.sheet("Buttons.plist", "Buttons.png",
            {{"pause.png", 64, 64, kButton},
             {"pause1.png", 64, 64, kButton},
             {"play_again.png", 120, 120, kButton},
             {"play_again1.png", 120, 120, kButton},
             {"leaderboard.png", 120, 120, kButton},
             {"leaderboard1.png", 120, 120, kButton},
             {"home.png", 120, 120, kButton},
             {"home1.png", 120, 120, kButton}});

    // Props: decorations stand 12 below the ground line.
    w.sheet("NewBg.plist", "NewBg.png",
            {{"tree_New.png", 80, 140, kTree},
             {"bush_New.png", 100, 60, kProp},
             {"box_New.png", 60, 60, kProp},
             {"mushroom_New.png", 60, 70, kProp},
             {"sun_flower_New.png", 50, 110, kProp},
             {"Ocstacle1.png", 70, 40, kRock},
             {"Ocstacle2.png", 70, 40, kRock},
             {"Ocstacle3.png", 70, 40, kRock}});

    // Platforms, sized as the game's art.
    w.sheet("PlatformsNew.plist", "PlatformsNew.png",
            {{"Ground.png", 256, 60, kGround},
             {"UpGround.png", 256, 120, kGround},
             {"DownGround.png", 256, 120, kGround},
             {"CentrGround.png", 256, 64, kFiller},
             {"LeftTopEndPlatform.png", 40, 60, kGround},
             {"LeftMiddleEndPlatform.png", 40, 60, kFiller},
             {"LeftBottomEndPlatform.png", 40, 60, kFiller},
             {"RightTopEndPlatform.png", 40, 60, kGround},
             {"RightMiffleEndPlatform.png", 40, 60, kFiller},
             {"RightBottomEndPlatform.png", 40, 60, kFiller}});
    // These pieces do not fit in one row: after the first six x is 894, and another 202 would pass
    // 1024. 7.png therefore starts the second row at y 134, below the tallest piece of 130.
    w.sheet("AirElementNew.plist", "AirElementNew.png",
            {{"1.png", 40, 70, kAir},
             {"2.png", 200, 70, kAir},
             {"3.png", 40, 64, kAir},
             {"4.png", 200, 130, kAir},
             {"5.png", 200, 130, kAir},
             {"6.png", 200, 114, kAir},
             {"7.png", 200, 114, kAir},
             {"8.png", 40, 70, kAir},
             {"9.png", 40, 70, kAir}});

    // Images loaded by name.
    w.image("NewBg480x320.png", 480, 320, kSky);
    w.image("NewBg854x480.png", 854, 480, kSky);
    w.image("NewBg2048x640.png", 2048, 640, kSky);
    // The largest picture in the folder, with 2048 * 786 * 4 = 6438912 bytes of texels.
    w.image("NewBg2048x786.png", 2048, 786, kSky);
    w.image("menubackground.png", 1024, 768, kVeil);
    w.image("menubackground_iphone5.png", 1136, 640, kVeil);
    w.image("Fuel Can.png", 75, 90, 0xC04000FFu);
    w.image("btn_twitter_1.png", 79, 78, kButton);
    w.image("btn_twitter_2.png", 79, 78, kButton);
    w.image("Icon_Store_Bullet.png", 40, 40, kButton);
    // The record mark and the bullet below are the two files that RunResilienceTest leaves out, by
    // exactly these names.
    w.image("RecordMark.png", 30, 80, 0xFF00FFFFu);
    w.image("Light_bullet.png", 40, 16, 0xFFFF00FFu);
    w.image("Shoot_button_On.png", 100, 100, kButton);
    // The space after the underscore is part of the name; files are found by the exact string.
    w.image("Shoot_ button_Press.png", 100, 100, kButton);
    // The three backgrounds share one colour, so a look at the pixels cannot tell them apart. The
    // tests go by the texture cached under each name.
    w.image("FinishScreen.png", 960, 640, 0x303060FFu);
    w.image("FinishScreen-ipad.png", 1024, 768, 0x303060FFu);
    w.image("FinishScreen_iphone5.png", 1136, 640, 0x303060FFu);
    w.image("GotCoins_text.png", 120, 30, kButton);
    w.image("Coin.png", 30, 30, kShell);
    w.image("yourScoreIs_text.png", 120, 30, kButton);
    w.image("NewHighscore.png", 100, 40, 0xFF2020FFu);
    w.image("Distance_text.png", 120, 30, kButton);
    w.image("Home button.png", 110, 110, kButton);
    w.image("Leader board button.png", 110, 110, kButton);
    w.image("Retry button.png", 110, 110, kButton);
    w.image("btn_rate_1.png", 110, 110, kButton);
    w.image("btn_rate_2.png", 110, 110, kButton);

    // Both fonts get the same glyphs and measures and differ only in their file names.
    w.font("BigGold_Font.fnt", "BigGold_Font.png");
    w.font("Distance_font.fnt", "Distance_font.png");
}

}  // namespace runres
