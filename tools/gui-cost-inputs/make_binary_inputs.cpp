// Writes the binary forms of three of the GUI files whose text once cost
// more than their size (see make_inputs.py), and scroll views nested in a
// file whose body is compressed with zlib (see
// tools/file-cost-inputs/make_inputs.py for the JSON forms), as regression
// inputs of the fuzz target that reads binary GUI files. Not part of the
// build; from the repository root:
//
//   g++ -std=c++17 -I. tools/gui-cost-inputs/make_binary_inputs.cpp \
//     tools/editor-fixtures/FixtureValue.cpp tools/editor-fixtures/CsbWriter.cpp \
//     tools/editor-fixtures/CsbImage.cpp -lz -o /tmp/make_binary_inputs
//   /tmp/make_binary_inputs fuzz/regressions/gui_binary
#include <cstdio>
#include <string>
#include <vector>

#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"

using editorfixtures::FixtureValue;

namespace {

const int kNestedViews = 18;

FixtureValue text(const std::string& value) { return FixtureValue::string(value); }

FixtureValue widget(const std::string& className, const FixtureValue& options, const FixtureValue& children) {
    return FixtureValue::object().set("classname", text(className)).set("options", options).set("children", children);
}

void write(const std::string& path, const FixtureValue& tree, bool compressed = false) {
    const FixtureValue document = FixtureValue::object()
                                      .set("version", text("1.2.0.0"))
                                      .set("designWidth", FixtureValue::integer(320))
                                      .set("designHeight", FixtureValue::integer(240))
                                      .set("widgetTree", tree);
    const std::vector<unsigned char> bytes = editorfixtures::CsbWriter::write(document, compressed);
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // One letter under 2000 marks (acute accent and double inverted breve in
    // turn), as a label's text and a button's title at font size 512.
    std::string marks = "a";
    for (int i = 0; i < 2000; ++i) {
        marks += (i % 2 == 0) ? "\xcc\x81" : "\xcd\xa1";
    }
    FixtureValue marked = FixtureValue::array();
    for (const char* className : {"Label", "Button"}) {
        marked.add(widget(className,
                          FixtureValue::object()
                              .set("name", text(className))
                              .set("fontSize", FixtureValue::integer(512))
                              .set("text", text(marks)),
                          FixtureValue::array()));
    }
    const FixtureValue rootOptions = FixtureValue::object().set("name", text("root"));
    write(folder + "/label-and-button-title-of-one-letter-and-2000-combining-marks-at-font-size-512",
          widget("Panel", rootOptions, marked));
    // 60 labels naming fonts of their own, in 3 panels of 20 (a binary node
    // holds at most 255 children).
    FixtureValue groups = FixtureValue::array();
    for (int g = 0; g < 3; ++g) {
        FixtureValue labels = FixtureValue::array();
        for (int i = 0; i < 20; ++i) {
            const std::string n = std::to_string(g * 20 + i);
            labels.add(widget("Label",
                              FixtureValue::object()
                                  .set("name", text("n" + n))
                                  .set("fontName", text("NoSuchFamily" + n))
                                  .set("text", text("x")),
                              FixtureValue::array()));
        }
        groups.add(widget("Panel", FixtureValue::object().set("name", text("g" + std::to_string(g))), labels));
    }
    write(folder + "/60-labels-each-naming-a-font-of-its-own", widget("Panel", rootOptions, groups));
    // 200 labels of one letter in the default font: more texts than one
    // budget admits at its least charge per text.
    FixtureValue labels = FixtureValue::array();
    for (int i = 0; i < 200; ++i) {
        labels.add(widget("Label", FixtureValue::object().set("name", text("t" + std::to_string(i))).set("text", text("x")),
                          FixtureValue::array()));
    }
    write(folder + "/200-default-labels-of-one-letter", widget("Panel", rootOptions, labels));
    // Scroll views nested with no options, each the only child of the one
    // before, in a zlib body.
    FixtureValue views = FixtureValue::array();
    for (int level = 0; level < kNestedViews; ++level) {
        FixtureValue inner = FixtureValue::array();
        if (level > 0) {
            inner.add(views);
        }
        views = widget("ScrollView", FixtureValue::object(), inner);
    }
    write(folder + "/" + std::to_string(kNestedViews) +
              "-scroll-views-nested-with-no-options-in-a-zlib-body-size-their-children-2-to-the-depth-times",
          views, true);
    return 0;
}
