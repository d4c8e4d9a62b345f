/*
 * Builds one GUI scene as test data and writes it to disk in several forms. tree() describes the
 * widgets, node() turns each into a nested record, and document() adds the sheet, design size and
 * animation; the result goes through JsonTextWriter or CsbWriter. olderDocument() builds part of
 * the same scene directly, with other keys. writeSet() writes these files, the images they name
 * and a folder of malformed variants. Names, tags, sizes and paths are repeated across these
 * functions, so a change in one needs its counterparts changed too.
 */
#include "tools/editor-fixtures/GuiSample.h"

#include <sys/stat.h>

#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/JsonTextWriter.h"
#include "tools/editor-fixtures/MalformedCsb.h"

namespace editorfixtures {

const char* const GuiSample::kJsonFile = "sample_gui.json";
const char* const GuiSample::kBinaryFile = "sample_gui.csb";
const char* const GuiSample::kOlderFile = "sample_gui_old.json";
// Has to agree with the base name that writeImages() hands to the sheet writer; documents and type
// 1 records both refer to the sheet by it.
const char* const GuiSample::kSheet = "gui_sheet.plist";

namespace {

// With type 1 the path is a frame name and should be one of sheetFrames(); with type 0 it is the
// path of an image file of its own, and plistFile stays empty.
FixtureValue record(const std::string& path, int type) {
    return FixtureValue::object()
        .set("path", str(path))
        .set("plistFile", str(type == 1 ? GuiSample::kSheet : ""))
        .set("resourceType", num(type));
}

GuiSample::Widget widget(const std::string& className, const std::string& name, int tag, double x, double y,
                         double width, double height) {
    GuiSample::Widget w;
    w.className = className;
    w.name = name;
    w.tag = tag;
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
    // Containers are anchored at a corner, the rest at their centre, so x and y mean different
    // points: an image of 32 at x 30 spans 14 to 46, while the scroll view of 50 at x 10 spans 10
    // to 60. A new container class has to be added to this list.
    const bool container = className == "Panel" || className == "Layout" || className == "ScrollView" ||
                           className == "ListView" || className == "PageView";
    w.anchorX = container ? 0.0 : 0.5;
    w.anchorY = container ? 0.0 : 0.5;
    return w;
}

GuiSample::Widget image(const std::string& name, int tag, double x, double y, double size) {
    GuiSample::Widget w = widget("ImageView", name, tag, x, y, size, size);
    w.options.set("fileNameData", record("gui_images/blue.png", 0));
    return w;
}

FixtureValue linearParameter(int gravity, double marginTop) {
    return FixtureValue::object()
        .set("type", num(1))
        .set("gravity", num(gravity))
        .set("marginLeft", num(0))
        .set("marginTop", num(marginTop))
        .set("marginRight", num(0))
        .set("marginDown", num(0));
}

// A container that clips and draws no background of its own. Both forms
// carry every key, since their defaults differ.
void plainContainer(FixtureValue& options) {
    // set() appends, so the options passed in must not have these keys yet; a second call would
    // write each key twice.
    options.set("clipAble", FixtureValue::boolean(true))
        .set("colorType", num(0))
        .set("bgColorR", num(0))
        .set("bgColorG", num(0))
        .set("bgColorB", num(0))
        .set("bgColorOpacity", num(0));
}

std::vector<uint32_t> solid(int w, int h, uint32_t rgba) { return std::vector<uint32_t>(w * h, rgba); }

// Splits each texel from its highest byte down, so 0x11223344 becomes 11 22 33 44 whatever the
// machine's byte order.
std::vector<unsigned char> bytesOf(const std::vector<uint32_t>& texels) {
    std::vector<unsigned char> bytes;
    bytes.reserve(texels.size() * 4);
    for (uint32_t t : texels) {
        bytes.push_back(static_cast<unsigned char>(t >> 24));
        bytes.push_back(static_cast<unsigned char>(t >> 16));
        bytes.push_back(static_cast<unsigned char>(t >> 8));
        bytes.push_back(static_cast<unsigned char>(t));
    }
    return bytes;
}

void writeImage(const std::string& path, int w, int h, const std::vector<uint32_t>& texels) {
    writeBytes(path, encodePng(bytesOf(texels), w, h));
}

}  // namespace

// Tags are unique: 1 to 15 for the root and its children, 120 and up for nested widgets. push_back
// copies, so a widget has to be complete, children included, before it is pushed. writeSet()
// reaches the image and the bar by index, so the order of the first three matters.
GuiSample::Widget GuiSample::tree() {
    Widget root = widget("Panel", "root", 1, 0, 0, 256, 256);
    root.options.set("clipAble", FixtureValue::boolean(false))
        .set("colorType", num(1))
        .set("bgColorR", num(30))
        .set("bgColorG", num(30))
        .set("bgColorB", num(30))
        .set("bgColorOpacity", num(255))
        .set("layoutType", num(0));

    Widget picture = image("image", 2, 30, 40, 32);
    // Ties the animation to this widget: the track in animations() carries the same 20.
    picture.actionTag = 20;
    root.children.push_back(picture);

    Widget button = widget("Button", "button", 3, 90, 40, 40, 20);
    button.options.set("normalData", record("gui_green.png", 1))
        .set("pressedData", record("gui_green.png", 1))
        .set("disabledData", record("gui_green.png", 1));
    root.children.push_back(button);

    Widget bar = widget("LoadingBar", "bar", 4, 160, 40, 64, 16);
    bar.options.set("textureData", record("gui_images/yellow.png", 0)).set("percent", num(100));
    root.children.push_back(bar);

    Widget framed = widget("ImageView", "framed", 5, 225, 40, 40, 40);
    // The insets mark the middle 8 by 8 of the 16 by 16 frame.png and leave a border of 4. At 40
    // by 40 the border keeps its width and the middle stretches to 32, so a wrong inset shows as a
    // shifted colour edge.
    framed.options.set("scale9Enable", FixtureValue::boolean(true))
        .set("fileNameData", record("gui_images/frame.png", 0))
        .set("capInsetsX", num(4))
        .set("capInsetsY", num(4))
        .set("capInsetsWidth", num(8))
        .set("capInsetsHeight", num(8))
        .set("scale9Width", num(40))
        .set("scale9Height", num(40));
    root.children.push_back(framed);

    Widget check = widget("CheckBox", "check", 6, 30, 110, 16, 16);
    check.options.set("backGroundBoxData", record("gui_box.png", 1))
        .set("backGroundBoxSelectedData", record("gui_box.png", 1))
        .set("frontCrossData", record("gui_cross.png", 1));
    root.children.push_back(check);

    Widget slider = widget("Slider", "slider", 7, 100, 110, 80, 16);
    slider.options.set("barFileName", str("gui_images/yellow.png"))
        .set("barFileNameData", record("gui_images/yellow.png", 0))
        .set("ballNormalData", record("gui_box.png", 1))
        .set("percent", num(50));
    root.children.push_back(slider);

    Widget label = widget("Label", "label", 8, 180, 110, 30, 16);
    label.color = {{200, 100, 50}};
    label.options.set("text", str("Hi")).set("fontSize", num(14));
    root.children.push_back(label);

    Widget field = widget("TextField", "field", 9, 230, 110, 40, 16);
    field.options.set("placeHolder", str("name")).set("text", str("ab")).set("fontSize", num(12));
    root.children.push_back(field);

    Widget atlas = widget("LabelAtlas", "atlas", 10, 30, 150, 32, 12);
    // digits.png is 80 by 12, which gives ten cells of 8 counted from "0". The four characters
    // take 4 * 8 = 32, the width of the widget.
    atlas.options.set("stringValue", str("0123"))
        .set("charMapFileData", record("gui_images/digits.png", 0))
        .set("itemWidth", num(8))
        .set("itemHeight", num(12))
        .set("startCharMap", str("0"));
    root.children.push_back(atlas);

    Widget font = widget("LabelBMFont", "bmfont", 11, 80, 150, 10, 10);
    font.options.set("text", str("A"));
    root.children.push_back(font);

    // A column sized and placed in percent of the root, its children placed
    // by linear layout parameters.
    Widget column = widget("Layout", "column", 12, 0, 0, 0, 0);
    // Against the root's 256 this gives a size of 64 by 32 at (192, 128); the widget's own
    // position and size are left at zero.
    column.options.set("sizeType", num(1))
        .set("sizePercentX", num(0.25))
        .set("sizePercentY", num(0.125))
        .set("positionType", num(1))
        .set("positionPercentX", num(0.75))
        .set("positionPercentY", num(0.5))
        .set("layoutType", num(1));
    plainContainer(column.options);
    for (int i = 0; i < 2; ++i) {
        Widget cell = image("cell" + std::to_string(i), 120 + i, 0, 0, 12);
        // The top margins differ, 2 and 3, so that the cells can be told apart by their gaps.
        // Together they need 2 + 12 + 3 + 12 = 29 of the column's height of 32.
        cell.options.set("layoutParameter", linearParameter(2, 2 + i));
        column.children.push_back(cell);
    }
    root.children.push_back(column);

    Widget scroll = widget("ScrollView", "scroll", 13, 10, 190, 50, 50);
    plainContainer(scroll.options);
    // The inner area is twice as high as the view of 50, which leaves a distance of 50 to scroll.
    scroll.options.set("innerWidth", num(50)).set("innerHeight", num(100)).set("direction", num(1));
    scroll.children.push_back(image("scrolled", 130, 25, 25, 16));
    root.children.push_back(scroll);

    Widget list = widget("ListView", "list", 14, 70, 190, 50, 60);
    plainContainer(list.options);
    // Two items of 16 with a margin of 2 between them take 34 of the height of 60, so both fit
    // without scrolling.
    list.options.set("innerWidth", num(50))
        .set("innerHeight", num(60))
        .set("direction", num(1))
        .set("gravity", num(2))
        .set("itemMargin", num(2));
    for (int i = 0; i < 2; ++i) {
        list.children.push_back(image("item" + std::to_string(i), 140 + i, 0, 0, 16));
    }
    root.children.push_back(list);

    Widget pages = widget("PageView", "pages", 15, 130, 190, 50, 50);
    plainContainer(pages.options);
    // Each page is as large as the view, and its picture of 16 sits at the page's middle, (25,
    // 25). Pages have tags 150 and 151, pictures 160 and 161, so the two levels do not collide.
    for (int i = 0; i < 2; ++i) {
        Widget page = widget("Layout", "page" + std::to_string(i), 150 + i, 0, 0, 50, 50);
        plainContainer(page.options);
        page.options.set("layoutType", num(3));
        Widget pic = image("pic" + std::to_string(i), 160 + i, 25, 25, 16);
        pic.options.set("layoutParameter", FixtureValue::object()
                                               .set("type", num(2))
                                               .set("relativeName", str("pic" + std::to_string(i)))
                                               .set("relativeToName", str(""))
                                               .set("align", num(9))
                                               .set("marginLeft", num(0))
                                               .set("marginTop", num(0))
                                               .set("marginRight", num(0))
                                               .set("marginDown", num(0)));
        page.children.push_back(pic);
        pages.children.push_back(page);
    }
    root.children.push_back(pages);
    return root;
}

// The track runs from frame 0 to frame 10 with x fixed at 30 and y going from 40 to 100. Its first
// position is where tree() puts the image, so the start does not move the widget.
std::vector<AnimationSection::Animation> GuiSample::animations() {
    AnimationSection::Frame start;
    start.frameId = 0;
    start.position = std::make_pair(30.0, 40.0);
    AnimationSection::Frame end;
    end.frameId = 10;
    end.position = std::make_pair(30.0, 100.0);
    AnimationSection::Track track;
    track.actionTag = 20;
    track.frames = {start, end};
    AnimationSection::Animation move;
    move.name = "move";
    move.unitTime = 0.1;
    move.tracks = {track};
    return {move};
}

FixtureValue GuiSample::node(const Widget& widget, Form form) {
    FixtureValue options = FixtureValue::object();
    options.set("name", str(widget.name))
        .set("tag", num(widget.tag))
        .set("actiontag", num(widget.actionTag))
        .set("ignoreSize", FixtureValue::boolean(false))
        .set("x", num(widget.x))
        .set("y", num(widget.y))
        .set("width", num(widget.width))
        .set("height", num(widget.height))
        .set("anchorPointX", num(widget.anchorX))
        .set("anchorPointY", num(widget.anchorY))
        .set("colorR", num(widget.color[0]))
        .set("colorG", num(widget.color[1]))
        .set("colorB", num(widget.color[2]))
        .set("opacity", num(255));
    // The widget's own options follow the common keys. set() never replaces, so an option named
    // like a common key, such as "width", would appear twice and find() would return the common
    // one.
    for (const auto& member : widget.options.members()) {
        options.set(member.first, member.second);
    }
    // A leaf gets an empty array instead of no member. All widget records thus have the same three
    // members of the same types and share one object kind in the binary file.
    FixtureValue children = FixtureValue::array();
    for (const Widget& child : widget.children) {
        children.add(node(child, form));
    }
    return FixtureValue::object()
        .set("classname", str(widget.className))
        .set("options", options)
        .set("children", children);
}

FixtureValue GuiSample::document(const Widget& root, Form form) {
    // The animation section has a Form enum of its own, so the form is translated here.
    const AnimationSection::Form animationForm = form == kJson ? AnimationSection::kJson : AnimationSection::kBinary;
    return FixtureValue::object()
        .set("version", str("1.2.0.0"))
        .set("textures", FixtureValue::array().add(str(kSheet)))
        .set("designWidth", num(256))
        .set("designHeight", num(256))
        .set("widgetTree", node(root, form))
        .set("animation", AnimationSection::section(animations(), animationForm));
}

FixtureValue GuiSample::document(Form form) { return document(tree(), form); }

// Repeats names, tags and places of some widgets of tree(), without version, animation, action
// tags or anchors. Images are plain strings instead of records, and useMergedTexture marks the
// widgets whose strings are frame names of the sheet.
FixtureValue GuiSample::olderDocument() {
    // The deduced return type is a value, so the chain's result is copied out before its temporary
    // ends, and callers can chain further keys to the copy.
    auto common = [](const std::string& name, int tag, double x, double y, double w, double h) {
        return FixtureValue::object()
            .set("name", str(name))
            .set("tag", num(tag))
            .set("x", num(x))
            .set("y", num(y))
            .set("width", num(w))
            .set("height", num(h))
            .set("ignoreSize", FixtureValue::boolean(false));
    };
    auto leaf = [](const std::string& className, const FixtureValue& options) {
        return FixtureValue::object()
            .set("classname", str(className))
            .set("options", options)
            .set("children", FixtureValue::array());
    };
    FixtureValue children = FixtureValue::array();
    children.add(leaf("ImageView", common("image", 2, 30, 40, 32, 32).set("fileName", str("gui_images/blue.png"))));
    children.add(leaf("TextButton", common("button", 3, 90, 40, 40, 20)
                                        .set("useMergedTexture", FixtureValue::boolean(true))
                                        .set("normal", str("gui_green.png"))
                                        .set("pressed", str("gui_green.png"))
                                        .set("disabled", str("gui_green.png"))
                                        .set("text", str("Go"))));
    children.add(leaf("LoadingBar", common("bar", 4, 160, 40, 64, 16)
                                        .set("texture", str("gui_images/yellow.png"))
                                        .set("percent", num(100))));
    children.add(leaf("CheckBox", common("check", 6, 30, 110, 16, 16)
                                      .set("useMergedTexture", FixtureValue::boolean(true))
                                      .set("backGroundBox", str("gui_box.png"))
                                      .set("frontCross", str("gui_cross.png"))));
    children.add(leaf("Label", common("label", 8, 180, 110, 30, 16)
                                   .set("text", str("Hi"))
                                   .set("colorR", num(200))
                                   .set("colorG", num(100))
                                   .set("colorB", num(50))));
    children.add(leaf("TextField", common("field", 9, 230, 110, 40, 16).set("placeHolder", str("name"))));
    FixtureValue drag = leaf("DragPanel", common("scroll", 13, 10, 190, 50, 50)
                                              .set("innerWidth", num(50))
                                              .set("innerHeight", num(100))
                                              .set("direction", num(1))
                                              .set("clipAble", FixtureValue::boolean(true)));
    FixtureValue dragChildren = FixtureValue::array();
    dragChildren.add(leaf("ImageView", common("scrolled", 130, 25, 25, 16, 16).set("fileName", str("gui_images/blue.png"))));
    // leaf() has already set an empty children array. It must go first, since set() would keep
    // both and find() would return the empty one.
    drag.erase("children").set("children", dragChildren);
    children.add(drag);

    FixtureValue root = FixtureValue::object()
                            .set("classname", str("Panel"))
                            .set("options", common("root", 1, 0, 0, 256, 256)
                                                .set("colorType", num(1))
                                                .set("bgColorR", num(30))
                                                .set("bgColorG", num(30))
                                                .set("bgColorB", num(30))
                                                .set("bgColorOpacity", num(255)))
                            .set("children", children);
    return FixtureValue::object()
        .set("textures", FixtureValue::array().add(str(kSheet)))
        .set("designWidth", num(256))
        .set("designHeight", num(256))
        .set("widgetTree", root);
}

// The frames are as large as the widgets that show them, 40 by 20 for the button and 16 by 16 for
// the check box; the cross is smaller, so the box stays visible around it.
std::vector<SpriteSheetWriter::Frame> GuiSample::sheetFrames() {
    return {{"gui_green.png", 40, 20, kGreen}, {"gui_box.png", 16, 16, kCyan}, {"gui_cross.png", 8, 8, kOrange}};
}

void GuiSample::writeImages(const std::string& dir) {
    // Paths are joined as plain text, so a missing slash is added. An empty dir stays empty and
    // means the working directory; adding a slash would turn it into the file system's root.
    const std::string root = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    ::mkdir((root + "gui_images").c_str(), 0755);
    SpriteSheetWriter(sheetFrames()).writeFiles(root + "gui_sheet");
    writeImage(root + "gui_images/blue.png", 32, 32, solid(32, 32, kBlue));
    writeImage(root + "gui_images/yellow.png", 16, 16, solid(16, 16, kYellow));
    std::vector<uint32_t> frame(16 * 16, kOrange);
    // The bounds 4 to 11 are the cap insets of the framed widget in tree(). Texels are stored by
    // row, so the square's corners are 4 * 16 + 4 = 68 and 11 * 16 + 11 = 187.
    for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x) {
            frame[y * 16 + x] = kMagenta;
        }
    }
    writeImage(root + "gui_images/frame.png", 16, 16, frame);
    writeImage(root + "gui_images/digits.png", 80, 12, solid(80, 12, kCyan));
}

std::string GuiSample::jsonText() { return JsonTextWriter::write(document(kJson)); }

// The body is stored uncompressed, so the half that writeSet() keeps of it ends inside plain
// records or strings and not inside a zlib stream.
std::vector<unsigned char> GuiSample::binaryBytes() { return CsbWriter::write(document(kBinary), false); }

std::string GuiSample::olderJsonText() { return JsonTextWriter::write(olderDocument()); }

// The folders are made before anything is written into them. mkdir makes one level only, so the
// parent of dir has to exist; for a folder that is already there it fails, which is ignored.
void GuiSample::writeSet(const std::string& dir) {
    const std::string root = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    ::mkdir(root.c_str(), 0755);
    ::mkdir((root + "malformed").c_str(), 0755);
    writeImages(root);
    writeText(root + kJsonFile, jsonText());
    writeBytes(root + kBinaryFile, binaryBytes());
    writeText(root + kOlderFile, olderJsonText());

    const std::string json = jsonText();
    writeText(root + "malformed/gui_truncated.json", json.substr(0, json.size() / 2));
    const std::vector<unsigned char> binary = binaryBytes();
    // Cut after layout, so the header still carries the offsets and sizes of the whole file while
    // the body ends early.
    writeBytes(root + "malformed/gui_truncated.csb",
               std::vector<unsigned char>(binary.begin(), binary.begin() + binary.size() / 2));
    writeBytes(root + "malformed/gui_cycle.csb", MalformedCsb::ancestorCycle().bytes);
    // The nesting is made as text, since 100000 levels of FixtureValue would be copied and
    // destroyed by recursion.
    writeText(root + "malformed/gui_deep.json",
              "{\"version\":\"1.2.0.0\",\"widgetTree\":" + JsonTextWriter::deepArrays(100000) + "}");
    Widget escaping = tree();
    // Index 0 is the image and index 2 the bar, as pushed in tree(). The old record is erased
    // first, or it would stay in front of the new one. One path climbs out of the folder by "..",
    // the other is absolute.
    escaping.children[0].options.erase("fileNameData").set("fileNameData", record("../../../../outside.png", 0));
    escaping.children[2].options.erase("textureData").set("textureData", record("/etc/outside.png", 0));
    writeText(root + "malformed/gui_escape.json", JsonTextWriter::write(document(escaping, kJson)));
    // Two parts where the normal version has four, a very large first part, and parts that are no
    // numbers.
    const char* const versions[] = {"1.0", "9999999.0.0.0", "a.b.c.d"};
    for (const char* version : versions) {
        FixtureValue doc = document(kJson);
        // Erasing and setting again moves the version from the first member to the last, so a
        // reader meets the widget tree before it.
        doc.erase("version").set("version", str(version));
        writeText(root + "malformed/gui_version_" + version + ".json", JsonTextWriter::write(doc));
    }
}

}  // namespace editorfixtures
