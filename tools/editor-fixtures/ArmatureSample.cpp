/*
 * Builds the "hero" armature export in memory and writes it to disk in its several forms. Small
 * helpers assemble the repeated records, and exportTree joins bones, movements and textures into
 * one tree that feeds both the JSON and the binary writer. exportXml spells out the same character
 * separately, since units and attribute names differ there. writeSet drives the rest: it makes the
 * folders first, then writes the exports, the sheet and the pose sample, and last the numbered
 * broken binaries. Bones, timelines and sheet frames refer to each other by name, so a rename must
 * be made in each form.
 */
#include "tools/editor-fixtures/ArmatureSample.h"

#include <sys/stat.h>

#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/JsonTextWriter.h"
#include "tools/editor-fixtures/MalformedCsb.h"
#include "tools/editor-fixtures/PoseSample.h"

namespace editorfixtures {

// Relative to the folder given to writeSet, which writes the sheet under the stem "sheets/hero";
// the two literals have to change together.
const char* const ArmatureSample::kSheetEntry = "sheets/hero.png";

namespace {

FixtureValue colour(int a, int r, int g, int b) {
    // Members in a, r, g, b order: the binary form reads them by position.
    return FixtureValue::object()
        .set("a", FixtureValue::integer(a))
        .set("r", FixtureValue::integer(r))
        .set("g", FixtureValue::integer(g))
        .set("b", FixtureValue::integer(b));
}

// The single record is wrapped in an array because "skin_data" is a list, like the other "_data"
// members of the tree.
FixtureValue skin(double x, double y, double cX, double cY, double kX, double kY) {
    return FixtureValue::array().add(FixtureValue::object()
                                         .set("x", num(x))
                                         .set("y", num(y))
                                         .set("cX", num(cX))
                                         .set("cY", num(cY))
                                         .set("kX", num(kX))
                                         .set("kY", num(kY)));
}

// Display objects keep name, "displayType", then the rest: the binary form
// reads the first two by position.
FixtureValue spriteDisplay(const std::string& name, const FixtureValue& skinData) {
    return FixtureValue::object().set("name", str(name)).set("displayType", num(0)).set("skin_data", skinData);
}

// A frame: numbering first, then the node keys, then frame keys.
FixtureValue frame(int dr, int fi, double x, double y) {
    // Callers append further keys with set(), so these four stay in front. In a timeline each "fi"
    // is the sum of the "dr" values before it: the body frames of "run" last 5, 3 and 4 and
    // therefore start at 0, 5 and 8.
    return FixtureValue::object().set("dr", num(dr)).set("fi", num(fi)).set("x", num(x)).set("y", num(y));
}

// The name must be that of a bone in "bone_data", as it is what ties the frames to their bone.
FixtureValue timeline(const std::string& name, double delay, const FixtureValue& frames) {
    return FixtureValue::object().set("name", str(name)).set("dl", num(delay)).set("frame_data", frames);
}

FixtureValue vertex(double x, double y) {
    return FixtureValue::object().set("x", num(x)).set("y", num(y));
}

}  // namespace

FixtureValue ArmatureSample::exportTree(double dataVersion) {
    // The one bone here that sets every node key, with values that differ from each other so that
    // a mix-up of two keys shows in what is read.
    FixtureValue arm = FixtureValue::object()
                           .set("name", str("arm"))
                           .set("parent", str("body"))
                           .set("x", num(10))
                           .set("y", num(20))
                           .set("z", num(2))
                           .set("kX", num(0.5))
                           .set("kY", num(0.25))
                           .set("cX", num(1.5))
                           .set("cY", num(0.75))
                           .set("color", colour(200, 100, 50, 25))
                           .set("display_data",
                                FixtureValue::array()
                                    .add(spriteDisplay("arm.png", skin(1, 2, 1.25, 0.5, 0.125, 0.25)))
                                    .add(FixtureValue::object().set("name", str("weapon")).set("displayType", num(1))));
    // Leaves out "parent" and the four skew and scale keys, so a reader has to supply its own
    // values for them.
    FixtureValue body =
        FixtureValue::object()
            .set("name", str("body"))
            .set("x", num(-5))
            .set("y", num(40))
            .set("z", num(1))
            .set("color", colour(255, 0, 128, 255))
            .set("display_data", FixtureValue::array().add(spriteDisplay("body.png", skin(0, 0, 1, 1, 0, 0))));
    // Its parent "arm" is itself a child of "body", which gives a chain two levels deep.
    FixtureValue gem = FixtureValue::object()
                           .set("name", str("gem"))
                           .set("parent", str("arm"))
                           .set("x", num(3))
                           .set("y", num(-4))
                           .set("z", num(3))
                           .set("display_data", FixtureValue::array().add(FixtureValue::object()
                                                                              .set("name", str(""))
                                                                              .set("displayType", num(2))
                                                                              .set("plist", str("fx/gem.plist"))));
    // Has neither "parent", "x", "z" nor "color", the sparsest bone of the four.
    FixtureValue tail =
        FixtureValue::object()
            .set("name", str("tail"))
            .set("y", num(-10))
            .set("display_data", FixtureValue::array().add(spriteDisplay("tail.png", skin(-2, 0.5, 1, 1, 0, 0))));
    // The only place where dataVersion enters the tree. Every other value is the same for all
    // versions, so any difference in what is read comes from the reader's version rules.
    FixtureValue armature = FixtureValue::object()
                                .set("label", str(""))
                                .set("version", num(dataVersion))
                                .set("name", str("hero"))
                                .set("bone_data", FixtureValue::array().add(arm).add(body).add(gem).add(tail));

    // Carries its own "twE" of -1 although the movement sets 2, so a test can tell the frame's
    // value from the movement's. armSecond has no "twE" at all.
    FixtureValue armFirst =
        frame(6, 0, 1, 2)
            .set("twE", num(-1))
            .set("evt", str("swing"))
            .set("bd_src", num(770))
            .set("bd_dst", num(1))
            .set("color", colour(128, 255, 0, 0))
            .set("twEP", FixtureValue::array().add(num(0.1)).add(num(0.2)).add(num(0.3)).add(num(0.4)));
    // Starts at 6, where armFirst ends, and the two lengths of 6 fill the movement's 12.
    FixtureValue armSecond = frame(6, 6, 2, 2).set("dI", num(1)).set("tweenFrame", FixtureValue::boolean(false));
    // The timelines come as body, arm, tail while the bones are listed as arm, body, gem, tail,
    // and "gem" has none, so pairing them by index would give wrong results. The tail frames add
    // up to 6 and cover only half of the movement.
    FixtureValue run =
        FixtureValue::object()
            .set("name", str("run"))
            .set("dr", num(12))
            .set("to", num(4))
            .set("drTW", num(20))
            .set("lp", FixtureValue::boolean(true))
            .set("twE", num(2))
            .set("sc", num(0.5))
            .set("mov_bone_data",
                 FixtureValue::array()
                     .add(timeline(
                         "body", 0,
                         FixtureValue::array().add(frame(5, 0, 0, 0)).add(frame(3, 5, 5, 0)).add(frame(4, 8, 10, 0))))
                     .add(timeline("arm", 0.25, FixtureValue::array().add(armFirst).add(armSecond)))
                     .add(timeline("tail", 0,
                                   FixtureValue::array()
                                       .add(frame(2, 0, 0, 0).set("kX", num(-3)).set("kY", num(3)))
                                       .add(frame(2, 2, 0, 0).set("kX", num(3)).set("kY", num(-3)))
                                       .add(frame(2, 4, 0, 0).set("kX", num(3)).set("kY", num(-3))))));
    // Only "arm" moves here, with a single frame as long as the whole movement, so there is no
    // second frame to tween towards.
    FixtureValue jump =
        FixtureValue::object()
            .set("name", str("jump"))
            .set("dr", num(8))
            .set("to", num(0))
            .set("drTW", num(8))
            .set("lp", FixtureValue::boolean(false))
            .set("twE", num(0))
            .set("sc", num(2))
            .set("mov_bone_data",
                 FixtureValue::array().add(timeline(
                     "arm", 0,
                     FixtureValue::array().add(
                         frame(8, 0, 4, 4).set("z", num(5)).set("cX", num(2)).set("cY", num(2)).set("twE", num(3))))));
    // Bears the same name as the armature, "hero", which links the two.
    FixtureValue animation =
        FixtureValue::object().set("name", str("hero")).set("mov_data", FixtureValue::array().add(run).add(jump));

    // The pivot is a fraction of the size with y pointing up. The XML form gives the same point in
    // pixels from the top: 10 / 40 is 0.25, and 1 - 20 / 80 is 0.75.
    FixtureValue armTexture =
        FixtureValue::object()
            .set("name", str("arm"))
            .set("width", num(40))
            .set("height", num(80))
            .set("pX", num(0.25))
            .set("pY", num(0.75))
            .set("contour_data",
                 FixtureValue::array()
                     .add(FixtureValue::object().set(
                         "vertex", FixtureValue::array().add(vertex(0, 0)).add(vertex(10, 0)).add(vertex(10, 20))))
                     .add(FixtureValue::object().set("vertex",
                                                     FixtureValue::array().add(vertex(-1, -2)).add(vertex(3, 4)))));
    // Has no "contour_data", unlike the arm texture, so a reader meets a texture without that
    // member.
    FixtureValue bodyTexture = FixtureValue::object()
                                   .set("name", str("body"))
                                   .set("width", num(30))
                                   .set("height", num(30))
                                   .set("pX", num(0.5))
                                   .set("pY", num(0.5));

    // Each list holds whole records built above. "config_file_path" names the sheet by
    // kSheetEntry, so the export finds it only when both lie under the same folder.
    return FixtureValue::object()
        .set("content_scale", num(1))
        .set("armature_data", FixtureValue::array().add(armature))
        .set("animation_data", FixtureValue::array().add(animation))
        .set("texture_data", FixtureValue::array().add(armTexture).add(bodyTexture))
        .set("config_file_path", FixtureValue::array().add(str(kSheetEntry)));
}

// Each element is filled before it is added to its parent. The result is the element tree; turning
// it into text is left to the caller through document().
XmlElement ArmatureSample::exportXml(double xmlVersion) {
    // Version 2.0 itself already takes the prefixed names. Only these four names switch: "z",
    // "kX", "dr" and the contour points keep theirs at both versions.
    const bool prefixed = xmlVersion >= 2.0;
    const std::string X = prefixed ? "wick_x" : "x";
    const std::string Y = prefixed ? "wick_y" : "y";
    const std::string PX = prefixed ? "wick_pX" : "pX";
    const std::string PY = prefixed ? "wick_pY" : "pY";

    XmlElement root("skeleton");
    root.attr("name", "hero").attr("version", xmlVersion);

    XmlElement armature("armature");
    armature.attr("name", "hero");
    {
        XmlElement arm("b");
        // Position and skew of bones are not part of the XML bone record.
        arm.attr("name", "arm").attr("parent", "body").attr(X, 10).attr(Y, 20).attr("z", 2);
        arm.child("d").attr("name", "arm.png");
        // In this form the kind of a display is told by "isArmature", where the tree has
        // "displayType".
        arm.child("d").attr("name", "weapon").attr("isArmature", "1");
        armature.add(arm);
        XmlElement body("b");
        body.attr("name", "body").attr("z", 1);
        body.child("d").attr("name", "body.png").attr("isArmature", "0");
        armature.add(body);
        XmlElement gem("b");
        gem.attr("name", "gem").attr("parent", "arm").attr("z", 3);
        // Together the bones cover the attribute being absent, "1", "0" and a word that is neither
        // digit. Keep all four when editing the displays.
        gem.child("d").attr("name", "gem.png").attr("isArmature", "yes");
        armature.add(gem);
        XmlElement tail("b");
        tail.attr("name", "tail");
        tail.child("d").attr("name", "tail.png");
        armature.add(tail);
    }
    root.child("armatures").add(armature);

    XmlElement run("mov");
    // There is no "sc" here: in the XML it stands on each timeline, while the tree has it on the
    // movement. "lp" is 1 where the tree holds a boolean.
    run.attr("name", "run").attr("dr", 12).attr("to", 4).attr("drTW", 20).attr("lp", 1).attr("twE", 2);
    {
        XmlElement body("b");
        body.attr("name", "body").attr("sc", 1).attr("dl", 0);
        // Frames carry no start number in this form. It follows from adding up "dr": 0, then 5,
        // then 5 + 3 = 8, the "fi" values of the tree.
        body.child("f").attr(X, 0).attr(Y, 0).attr("dr", 5);
        body.child("f").attr(X, 5).attr(Y, 0).attr("dr", 3);
        body.child("f").attr(X, 10).attr(Y, 0).attr("dr", 4);
        run.add(body);

        XmlElement arm("b");
        arm.attr("name", "arm").attr("sc", 2).attr("dl", 3);
        // "sd", "sdE" and "mov" occur only in the XML form, and "bd" is a single number where the
        // tree has the pair "bd_src" and "bd_dst".
        XmlElement first("f");
        first.attr(X, 1)
            .attr(Y, 2)
            .attr("dr", 6)
            .attr("twE", 2)
            .attr("evt", "swing")
            .attr("sd", "whoosh")
            .attr("sdE", "clang")
            .attr("mov", "idle")
            .attr("bd", 8);
        // Red has only a multiplier and green only a plain value, so the effect of the two kinds
        // of key can be told apart in the result.
        first.child("colorTransform")
            .attr("a", 0)
            .attr("aM", 100)
            .attr("r", 0)
            .attr("rM", 50)
            .attr("g", 10)
            .attr("gM", 0)
            .attr("b", 0)
            .attr("bM", 0);
        arm.add(first);
        XmlElement second("f");
        // "tweenFrame" is the text "false", not a number or a missing attribute.
        second.attr(X, 12).attr(Y, 2).attr("dr", 6).attr("dI", 1).attr("tweenFrame", "false").attr("bd", 3);
        // Only the alpha keys are present, which leaves the other channels to the reader's
        // defaults.
        second.child("colorTransform").attr("aM", 100).attr("a", 10);
        arm.add(second);
        run.add(arm);

        XmlElement tail("b");
        tail.attr("name", "tail").attr("sc", 1).attr("dl", 0.5);
        // From -170 to 170 degrees is a step of 340, more than half a turn; the short way round is
        // -20. "kY" does the same with the opposite sign, and the third frame repeats the second,
        // so no jump follows. The tree has the same case in radians, from -3 to 3.
        tail.child("f").attr("kX", -170).attr("kY", 170).attr("dr", 2);
        tail.child("f").attr("kX", 170).attr("kY", -170).attr("dr", 2);
        tail.child("f").attr("kX", 170).attr("kY", -170).attr("dr", 2);
        run.add(tail);
    }
    XmlElement jump("mov");
    // "twE" is text that is not a usable number, where the tree has 0.
    jump.attr("name", "jump").attr("dr", 8).attr("to", 0).attr("drTW", 8).attr("lp", 0).attr("twE", "NaN");
    {
        XmlElement arm("b");
        // The delay is below zero here, while "run" uses 0, 3 and 0.5.
        arm.attr("name", "arm").attr("sc", 1).attr("dl", -1);
        arm.child("f").attr(X, 4).attr(Y, 4).attr("cX", 2).attr("cY", 2).attr("z", 5).attr("dr", 8).attr("twR", 1);
        jump.add(arm);
    }
    XmlElement animation("animation");
    animation.attr("name", "hero").add(run).add(jump);
    root.child("animations").add(animation);

    // Hangs directly under the root, whereas the armature and the animation each sit inside a
    // wrapper element.
    XmlElement atlas("TextureAtlas");
    {
        XmlElement arm("SubTexture");
        // The pivot is in pixels: 10 of 40 across and 20 of 80 down.
        arm.attr("name", "arm").attr("width", 40).attr("height", 80).attr(PX, 10).attr(PY, 20);
        XmlElement first("con");
        // Contour points use plain "x" and "y" whatever the version, so the X and Y names must not
        // be used here.
        first.child("con_vt").attr("x", 0).attr("y", 0);
        first.child("con_vt").attr("x", 10).attr("y", 0);
        first.child("con_vt").attr("x", 10).attr("y", 20);
        arm.add(first);
        // Just two points, so this contour encloses no area.
        XmlElement second("con");
        second.child("con_vt").attr("x", -1).attr("y", -2);
        second.child("con_vt").attr("x", 3).attr("y", 4);
        arm.add(second);
        atlas.add(arm);
        atlas.child("SubTexture").attr("name", "body").attr("width", 30).attr("height", 30).attr(PX, 15).attr(PY, 15);
        // A texture without size: its pivot cannot be computed.
        atlas.child("SubTexture").attr("name", "zero").attr("width", 0).attr("height", 0).attr(PX, 1).attr(PY, 1);
    }
    root.add(atlas);
    return root;
}

// The frame names must equal the display names of the sprite bones. The sizes are those of the
// drawn images and are unrelated to the 40 x 80 and 30 x 30 of the texture data.
SpriteSheetWriter ArmatureSample::sheet() {
    return SpriteSheetWriter(
        {{"arm.png", 4, 8, 0xFF0000FFu}, {"body.png", 6, 6, 0x00FF00FFu}, {"tail.png", 2, 4, 0x0000FFFFu}});
}

void ArmatureSample::writeSet(const std::string& folder) {
    // An empty folder stays empty, so the files go to the current directory; adding the slash
    // there would point at the file system root. "out" becomes "out/", and "out/" is kept.
    const std::string root = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    ::mkdir((root + "sheets").c_str(), 0755);
    ::mkdir((root + "malformed").c_str(), 0755);
    // One tree per version feeds all three files, so they can differ only by their writer.
    for (double version : {0.2, 0.5, 1.1}) {
        const FixtureValue tree = exportTree(version);
        // Takes the number text from FixtureValue; std::to_string would put six decimals into the
        // name, as in 0.200000.
        const std::string stem = root + "hero-" + FixtureValue::number(version).text();
        writeText(stem + ".ExportJson", JsonTextWriter::write(tree));
        writeBytes(stem + ".csb", CsbWriter::write(tree, true));
        writeBytes(stem + "-stored.csb", CsbWriter::write(tree, false));
    }
    // One version on each side of the switch to the prefixed attribute names.
    writeText(root + "hero-1.0.xml", exportXml(1.0).document());
    writeText(root + "hero-2.0.xml", exportXml(2.0).document());
    // Needs the "sheets" folder made above.
    sheet().writeFiles(root + "sheets/hero");
    PoseSample::writeFiles(root);

    // A well-formed image that serves as the base for the variants that take it as argument; the
    // others are made without it.
    const CsbImage image = CsbWriter::build(exportTree(1.1));
    std::vector<MalformedCsb::Variant> variants = MalformedCsb::offsetsOutOfRange(image);
    for (const MalformedCsb::Variant& v : MalformedCsb::recordsOutOfRange()) {
        variants.push_back(v);
    }
    variants.push_back(MalformedCsb::shortInflation(image));
    variants.push_back(MalformedCsb::oversizedInflation(image));
    variants.push_back(MalformedCsb::ancestorCycle());
    variants.push_back(MalformedCsb::selfCycle());
    variants.push_back(MalformedCsb::exponentialSharedChildren(40));
    variants.push_back(MalformedCsb::deepChain(100000));
    variants.push_back(MalformedCsb::unterminatedString());
    // A file is named by its position in the list, so a variant inserted in the middle renames all
    // later files. Append new ones at the end to keep the names stable.
    for (size_t i = 0; i < variants.size(); ++i) {
        std::string index = std::to_string(i);
        // Pads to three digits, so 7 gives "007" and 12 gives "012". The size test matters because
        // the subtraction is unsigned: for "1000" it would wrap to a huge count.
        index.insert(0, index.size() < 3 ? 3 - index.size() : 0, '0');
        writeBytes(root + "malformed/" + index + ".csb", variants[i].bytes);
    }
}

}  // namespace editorfixtures
