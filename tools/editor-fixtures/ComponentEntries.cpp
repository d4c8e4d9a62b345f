/*
 * Builds the entry trees of editor scenes and writes the small resource files that such entries
 * can name. The first half is pure construction: fileData makes the inner record, entry puts it
 * among the members its kind needs, and scene collects entries under one root. Member order
 * matters throughout, since the binary form is read by position. The second half draws images,
 * sounds and text files from constants, and the names inside the map and particle files must match
 * the images written beside them.
 */
#include "tools/editor-fixtures/ComponentEntries.h"

#include <sys/stat.h>

#include <cstdint>

#include "tools/editor-fixtures/PoseSample.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

namespace editorfixtures {

namespace {

// Emits the highest byte first, so 0xFF00FFFF gives the bytes FF 00 FF FF for each texel. A 16 x
// 16 image yields 1024 bytes, rows running on without padding.
std::vector<unsigned char> solidRgba(int width, int height, uint32_t rgba) {
    std::vector<unsigned char> texels;
    for (int i = 0; i < width * height; ++i) {
        texels.push_back(static_cast<unsigned char>(rgba >> 24));
        texels.push_back(static_cast<unsigned char>(rgba >> 16));
        texels.push_back(static_cast<unsigned char>(rgba >> 8));
        texels.push_back(static_cast<unsigned char>(rgba));
    }
    return texels;
}

// The texture name is resolved beside the plist, so it has to match the "spark.png" that
// writeFiles puts into the same folder.
std::string particlePlist() {
    std::string body;
    // Appends to body through the reference capture, so keys appear in call order.
    auto real = [&body](const char* key, double value) {
        body += std::string("<key>") + key + "</key><real>" + std::to_string(value) + "</real>\n";
    };
    body += "<key>maxParticles</key><integer>20</integer>\n";
    body += "<key>emitterType</key><integer>0</integer>\n";
    body += "<key>textureFileName</key><string>spark.png</string>\n";
    real("duration", -1);
    real("angle", 90);
    real("speed", 40);
    real("particleLifespan", 1);
    real("startParticleSize", 6);
    real("finishParticleSize", 2);
    real("startColorRed", 1);
    real("startColorAlpha", 1);
    real("finishColorAlpha", 1);
    real("blendFuncSource", 770);
    real("blendFuncDestination", 771);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// Writes the lowest byte first whatever the host's byte order: 22050 in four bytes is 22 56 00 00
// in hex. The count must not exceed 4, since a shift by 32 is undefined for this type.
void putLe(std::vector<unsigned char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

}  // namespace

FixtureValue ComponentEntries::fileData(const std::string& path, const std::string& plistFile, int resourceType) {
    FixtureValue data = FixtureValue::object();
    data.set("path", str(path));
    data.set("plistFile", str(plistFile));
    // Only kNoType drops the member; 0 and other negative numbers are written as they are.
    if (resourceType != kNoType) {
        data.set("resourceType", FixtureValue::integer(resourceType));
    }
    return data;
}

FixtureValue ComponentEntries::entry(Kind kind, const std::string& className, const std::string& name,
                                     const FixtureValue& fileData, int loop, const std::string& selectedAction) {
    FixtureValue entry = FixtureValue::object();
    // Indexed by Kind, so the order must follow the enumerators.
    static const char* const kTypes[] = {"ComRenderSerialize", "ComAudioSerialize", "ComAttributeSerialize"};
    entry.set("__type", str(kTypes[kind]));
    entry.set("classname", str(className));
    entry.set("name", str(name));
    // The null keeps a place: with it "fileData" is the fifth member for render and audio entries,
    // and without it the fourth for attribute entries.
    if (kind != kAttribute) {
        entry.set("file", FixtureValue::null());
    }
    entry.set("fileData", fileData);
    // For an attribute entry the loop argument is ignored, as is selectedAction for any kind but
    // render.
    if (kind != kAttribute) {
        entry.set("loop", FixtureValue::integer(loop));
    }
    if (kind == kRender) {
        entry.set("selectedactionname", str(selectedAction));
    }
    return entry;
}

// With no entries the "components" list is still there, only empty.
FixtureValue ComponentEntries::scene(const std::vector<FixtureValue>& entries) {
    FixtureValue list = FixtureValue::array();
    for (const FixtureValue& entry : entries) {
        list.add(entry);
    }
    FixtureValue root = FixtureValue::object();
    root.set("components", list);
    return root;
}

std::vector<unsigned char> ComponentResources::wav(int frames) {
    std::vector<unsigned char> out;
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size field leaves out the first 8 bytes of the file: 44 header bytes less 8 is 36. For
    // 2205 frames that is 36 + 4410 = 4446.
    putLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // Length of the six format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    putLe(out, 16, 4);
    putLe(out, 1, 2);          // PCM
    putLe(out, 1, 2);          // mono
    putLe(out, 22050, 4);      // rate
    putLe(out, 22050 * 2, 4);  // bytes per second
    putLe(out, 2, 2);          // block
    putLe(out, 16, 2);         // bits
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, dataBytes, 4);
    for (int i = 0; i < frames; ++i) {
        // A sawtooth from -8000 upwards in steps of 37: sample 0 is -8000, sample 1 is -7963,
        // sample 432 is 7984, and sample 433 wraps to -7979.
        putLe(out, static_cast<uint32_t>(static_cast<int16_t>((i * 37 % 16000) - 8000)) & 0xFFFFu, 2);
    }
    return out;
}

// mkdir makes one level at a time, so the parent of the folder must exist and the folder has to
// come before "comp".
void ComponentResources::writeFiles(const std::string& folder) {
    const std::string comp = folder + "/comp/";
    mkdir(folder.c_str(), 0755);
    mkdir(comp.c_str(), 0755);
    const std::vector<unsigned char> sprite = encodePng(solidRgba(16, 16, kSpriteColour), 16, 16);
    writeBytes(comp + "sprite.png", sprite);
    writeBytes(comp + "SHOUT.PNG", sprite);
    SpriteSheetWriter({{"dot.png", 12, 12, kFrameColour}}).writeFiles(comp + "sheet");
    writeBytes(comp + "tiles.png", encodePng(solidRgba(8, 8, kTileColour), 8, 8));
    // The six cells are the 3 x 2 layer, and each holds 1, the "firstgid" of the tileset whose
    // single 8 x 8 tile is all of tiles.png.
    writeText(comp + "map.tmx",
              "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"3\" height=\"2\" "
              "tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" name=\"ts\" tilewidth=\"8\" "
              "tileheight=\"8\"><image source=\"tiles.png\"/></tileset><layer name=\"ground\" width=\"3\" "
              "height=\"2\"><data encoding=\"csv\">1,1,1,1,1,1</data></layer></map>");
    writeBytes(comp + "spark.png", encodePng(solidRgba(4, 4, 0xFFFFFFFFu), 4, 4));
    writeText(comp + "fire.plist", particlePlist());
    // One second of sound at 22050 Hz; the click below is a tenth of that.
    writeBytes(comp + "music.wav", wav(22050));
    writeBytes(comp + "click.wav", wav(2205));
    writeText(comp + "attributes.json", "{\"speed\": 3, \"tags\": [\"a\", \"b\"]}");
    PoseSample::writeFiles(folder);
}

}  // namespace editorfixtures
