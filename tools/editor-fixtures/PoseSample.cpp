/*
 * Produces one posed armature as a JSON tree, a binary file and XML, together with the sprite
 * sheet they draw from. tracksOf is the single source of the key frames for both exports.
 * exportTree writes those keys as they are, relative to the parent bone, and its tree serves both
 * the JSON and the binary file. exportXml first combines each key with its parent's placement,
 * then changes units and axis direction. Bone names, sizes and pivots are written out separately
 * in the two exports and in sheet(), so a change to one must be repeated in the others.
 */
#include "tools/editor-fixtures/PoseSample.h"

#include <sys/stat.h>

#include <cmath>
#include <vector>

#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

namespace editorfixtures {

const char* const PoseSample::kSheetEntry = "sheets/pose.png";

namespace {

const double kPi = 3.14159265358979323846;

// One key frame of one bone, relative to its parent: position, turn
// (anticlockwise, radians), z order and display index.
struct Key {
    double x;
    double y;
    double turn;
    int z;
    int displayIndex;
};

// A bone's two key frames of one movement: frame 0 (30 frames long) and
// frame 30 (1 frame long).
struct Track {
    const char* bone;
    Key first;
    Key last;
};

// Gives the three bones' keys for a movement, with each bone after its parent, an order exportXml
// depends on. Only "swap" and "hide" differ, in one value each; any other name gets the plain
// pose.
std::vector<Track> tracksOf(const std::string& movement) {
    const int lowerZ = movement == "swap" ? -5 : 2;
    const int rootDisplay = movement == "hide" ? -1 : 0;
    return {
        {"root", {60.3, 100.2, 0, 0, rootDisplay}, {120.3, 100.2, 0, 0, rootDisplay}},
        {"upper", {20, 0, 0, 1, 0}, {20, 0, kPi / 2, 1, 0}},
        {"lower", {30, 0, 0, lowerZ, 0}, {30, 0, 0, lowerZ, 0}},
    };
}

// Both exports loop over this list, so their movements come in the same order. A name added here
// without a case in tracksOf would repeat the keys of "wave".
const char* const kMovements[] = {"wave", "swap", "hide"};

// Position and turn stay relative to the parent bone. The skews have opposite signs and are in
// radians, unlike those of xmlFrame: a quarter turn gives kX about -1.571 and kY about 1.571.
FixtureValue jsonFrame(const Key& key, int duration) {
    // An anticlockwise turn is skew x = -turn, skew y = turn.
    return FixtureValue::object()
        .set("dr", num(duration))
        .set("x", num(key.x))
        .set("y", num(key.y))
        .set("kX", num(-key.turn))
        .set("kY", num(key.turn))
        .set("z", num(key.z))
        .set("dI", num(key.displayIndex));
}

FixtureValue jsonBone(const std::string& name, const std::string& parent, int z, const std::string& frame) {
    FixtureValue bone = FixtureValue::object().set("name", str(name));
    // The root bone is marked by leaving the key out, not by an empty name.
    if (!parent.empty()) {
        bone.set("parent", str(parent));
    }
    // The skin sits on the bone unmoved, unscaled and unturned, so what is drawn depends only on
    // the key frames and the texture's pivot.
    FixtureValue skin = FixtureValue::array().add(FixtureValue::object()
                                                      .set("x", num(0))
                                                      .set("y", num(0))
                                                      .set("cX", num(1))
                                                      .set("cY", num(1))
                                                      .set("kX", num(0))
                                                      .set("kY", num(0)));
    return bone.set("z", num(z)).set(
        "display_data",
        FixtureValue::array().add(
            FixtureValue::object().set("name", str(frame)).set("displayType", num(0)).set("skin_data", skin)));
}

// Pivots here are fractions of the size, while exportXml gives pixels: 0.5, 0.5 on the 40 x 20
// root is the same point as 20, 10 there.
FixtureValue jsonTexture(const std::string& name, double width, double height, double pivotX, double pivotY) {
    return FixtureValue::object()
        .set("name", str(name))
        .set("width", num(width))
        .set("height", num(height))
        .set("pX", num(pivotX))
        .set("pY", num(pivotY));
}

// A key frame in armature space: the parent's frame in armature space
// followed by the key. Only turns about the frame's origin occur.
struct Placed {
    double x;
    double y;
    double turn;
};

// Turns the key's offset by the parent's angle, adds the parent's position and sums the angles. At
// the last key "upper" stands at (140.3, 100.2) turned 90 degrees, so the offset (30, 0) of
// "lower" becomes (0, 30) and places it at (140.3, 130.2), also turned 90 degrees.
Placed place(const Key& key, const Placed& parent) {
    const double c = std::cos(parent.turn);
    const double s = std::sin(parent.turn);
    return {parent.x + c * key.x - s * key.y, parent.y + s * key.x + c * key.y, parent.turn + key.turn};
}

XmlElement xmlFrame(const Placed& placed, const Key& key, int duration) {
    // Editor units: y down, degrees, clockwise skews.
    const double degrees = placed.turn * 180.0 / kPi;
    XmlElement frame("f");
    // Position and turn come from the combined placement, but z and display index come from the
    // bone's own key, since they are not inherited. The last key of "lower" gives wick_y -130.2
    // and both skews -90; equal skews are a pure turn in this form.
    frame.attr("wick_x", placed.x)
        .attr("wick_y", -placed.y)
        .attr("kX", -degrees)
        .attr("kY", -degrees)
        .attr("z", key.z)
        .attr("dI", key.displayIndex)
        .attr("dr", duration);
    return frame;
}

}  // namespace

FixtureValue PoseSample::exportTree() {
    // Label, version, name, bones: the binary form reads them by position.
    FixtureValue armature = FixtureValue::object()
                                .set("label", str(""))
                                .set("version", num(0.2))
                                .set("name", str("pose"))
                                .set("bone_data", FixtureValue::array()
                                                      .add(jsonBone("root", "", 0, "root.png"))
                                                      .add(jsonBone("upper", "root", 1, "upper.png"))
                                                      .add(jsonBone("lower", "upper", 2, "lower.png")));
    FixtureValue movements = FixtureValue::array();
    for (const char* name : kMovements) {
        FixtureValue timelines = FixtureValue::array();
        // Timelines carry the bone's name, which must match a name in bone_data above.
        for (const Track& track : tracksOf(name)) {
            timelines.add(FixtureValue::object()
                              .set("name", str(track.bone))
                              .set("dl", num(0))
                              .set("frame_data", FixtureValue::array()
                                                     .add(jsonFrame(track.first, 30))
                                                     .add(jsonFrame(track.last, 1))));
        }
        // The length of 31 is the sum of the two keys' durations, 30 + 1; changing either key
        // means changing this too, here and in exportXml.
        movements.add(FixtureValue::object()
                          .set("name", str(name))
                          .set("dr", num(31))
                          .set("to", num(0))
                          .set("drTW", num(30))
                          .set("lp", FixtureValue::boolean(true))
                          .set("twE", num(0))
                          .set("sc", num(1))
                          .set("mov_bone_data", timelines));
    }
    // Texture names have no extension, while the display names in the bones and the frames in
    // sheet() end in ".png".
    return FixtureValue::object()
        .set("content_scale", num(1))
        .set("armature_data", FixtureValue::array().add(armature))
        .set("animation_data",
             FixtureValue::array().add(FixtureValue::object().set("name", str("pose")).set("mov_data", movements)))
        .set("texture_data", FixtureValue::array()
                                 .add(jsonTexture("root", 40, 20, 0.5, 0.5))
                                 .add(jsonTexture("upper", 40, 10, 0, 0.5))
                                 .add(jsonTexture("lower", 30, 10, 0, 0.5)))
        .set("config_file_path", FixtureValue::array().add(str(kSheetEntry)));
}

XmlElement PoseSample::exportXml() {
    XmlElement root("skeleton");
    root.attr("name", "pose").attr("version", 2.0);

    XmlElement armature("armature");
    armature.attr("name", "pose");
    const char* const bones[][3] = {{"root", "", "root.png"}, {"upper", "root", "upper.png"},
                                    {"lower", "upper", "lower.png"}};
    // Counting up gives the bones z 0, 1 and 2, the values exportTree passes by hand, so the order
    // of the list matters.
    int z = 0;
    for (const auto& bone : bones) {
        XmlElement b("b");
        b.attr("name", bone[0]);
        // An empty second entry means no parent, and the attribute is then left out, as in
        // jsonBone.
        if (bone[1][0] != '\0') {
            b.attr("parent", bone[1]);
        }
        b.attr("z", z++);
        b.child("d").attr("name", bone[2]);
        armature.add(b);
    }
    root.child("armatures").add(armature);

    XmlElement animation("animation");
    animation.attr("name", "pose");
    for (const char* name : kMovements) {
        XmlElement movement("mov");
        movement.attr("name", name).attr("dr", 31).attr("to", 0).attr("drTW", 30).attr("lp", 1);
        const std::vector<Track> tracks = tracksOf(name);
        // Parents come before children in the list, so their placements are
        // known when a child is placed.
        Placed parentFirst{0, 0, 0};
        // The two keys are followed separately, because each must be combined with the parent's
        // placement at the same frame. For "lower" the parent is unturned at the first key and
        // turned 90 degrees at the last.
        Placed parentLast{0, 0, 0};
        for (const Track& track : tracks) {
            const Placed first = place(track.first, parentFirst);
            const Placed last = place(track.last, parentLast);
            XmlElement b("b");
            b.attr("name", track.bone).attr("sc", 1);
            b.add(xmlFrame(first, track.first, 30));
            b.add(xmlFrame(last, track.last, 1));
            movement.add(b);
            // One running pair is enough because the bones form a single chain, each the child of
            // the one before. A second child of the same parent would need a lookup by name
            // instead.
            parentFirst = first;
            parentLast = last;
        }
        animation.add(movement);
    }
    root.child("animations").add(animation);

    XmlElement atlas("TextureAtlas");
    // Pivots in pixels from the top left.
    atlas.child("SubTexture").attr("name", "root").attr("width", 40).attr("height", 20).attr("wick_pX", 20).attr(
        "wick_pY", 10);
    atlas.child("SubTexture").attr("name", "upper").attr("width", 40).attr("height", 10).attr("wick_pX", 0).attr(
        "wick_pY", 5);
    atlas.child("SubTexture").attr("name", "lower").attr("width", 30).attr("height", 10).attr("wick_pX", 0).attr(
        "wick_pY", 5);
    root.add(atlas);
    return root;
}

// The names must equal the display names in both exports, and the sizes must agree with their
// texture entries. Colours are opaque red, green and blue.
SpriteSheetWriter PoseSample::sheet() {
    return SpriteSheetWriter(
        {{"root.png", 40, 20, 0xFF0000FFu}, {"upper.png", 40, 10, 0x00FF00FFu}, {"lower.png", 30, 10, 0x0000FFFFu}});
}

void PoseSample::writeFiles(const std::string& folder) {
    // "out" becomes "out/" and "out/" stays as it is. An empty folder stays empty, so the paths
    // are relative to the working directory; adding a slash there would point at the filesystem
    // root.
    const std::string root = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    ::mkdir((root + "sheets").c_str(), 0755);
    // One tree feeds both writers, so the JSON and binary files cannot drift apart.
    const FixtureValue tree = exportTree();
    writeText(root + "pose.ExportJson", JsonTextWriter::write(tree));
    writeBytes(root + "pose.csb", CsbWriter::write(tree, true));
    writeText(root + "pose.xml", exportXml().document());
    // The stem must yield the path in kSheetEntry, which the tree lists as its config file. A
    // "sheets" folder that could not be made shows up here, as writeBytes throws when it cannot
    // open the image.
    sheet().writeFiles(root + "sheets/pose");
}

}  // namespace editorfixtures
