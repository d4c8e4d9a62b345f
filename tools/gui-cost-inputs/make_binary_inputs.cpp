// Writes the binary forms of two of the GUI files whose text once cost
// more than their size (see make_inputs.py), as regression inputs of the
// fuzz target that reads binary GUI files. Not part of the build; from the
// repository root:
//
//   g++ -std=c++17 -I. tools/gui-cost-inputs/make_binary_inputs.cpp \
//     tools/editor-fixtures/FixtureValue.cpp tools/editor-fixtures/CsbWriter.cpp \
//     tools/editor-fixtures/CsbImage.cpp -lz -o /tmp/make_binary_inputs
//   /tmp/make_binary_inputs fuzz/regressions/gui_binary
#include <cstdio>
#include <string>
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
using editorfixtures::FixtureValue;
static FixtureValue widget(const std::string& cls, const FixtureValue& options) {
    return FixtureValue::object().set("classname", FixtureValue::string(cls)).set("options", options).set("children", FixtureValue::array());
}
static void write(const std::string& path, const FixtureValue& tree) {
    FixtureValue doc = FixtureValue::object().set("version", FixtureValue::string("1.2.0.0"))
        .set("designWidth", FixtureValue::integer(320)).set("designHeight", FixtureValue::integer(240)).set("widgetTree", tree);
    std::vector<unsigned char> bytes = editorfixtures::CsbWriter::write(doc, false);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
int main(int, char** argv) {
    const std::string dir = argv[1];
    std::string marks = "a";
    for (int i = 0; i < 2000; ++i) marks += (i % 2 == 0) ? "\xcc\x81" : "\xcd\xa1";
    FixtureValue children = FixtureValue::array();
    children.add(widget("Label", FixtureValue::object().set("name", FixtureValue::string("marks")).set("fontSize", FixtureValue::integer(512)).set("text", FixtureValue::string(marks))));
    children.add(widget("Button", FixtureValue::object().set("name", FixtureValue::string("titled")).set("fontSize", FixtureValue::integer(512)).set("text", FixtureValue::string(marks))));
    write(dir + "/label-and-button-title-of-one-letter-and-2000-combining-marks-at-font-size-512",
          FixtureValue::object().set("classname", FixtureValue::string("Panel"))
              .set("options", FixtureValue::object().set("name", FixtureValue::string("root")).set("width", FixtureValue::integer(320)).set("height", FixtureValue::integer(240)))
              .set("children", children));
    // 60 labels naming fonts of their own, in 3 panels of 20 (a binary node
    // holds at most 255 children).
    FixtureValue groups = FixtureValue::array();
    for (int g = 0; g < 3; ++g) {
        FixtureValue labels = FixtureValue::array();
        for (int i = 0; i < 20; ++i) {
            const int n = g * 20 + i;
            labels.add(widget("Label", FixtureValue::object().set("name", FixtureValue::string("n" + std::to_string(n)))
                .set("fontName", FixtureValue::string("NoSuchFamily" + std::to_string(n))).set("text", FixtureValue::string("x"))));
        }
        groups.add(FixtureValue::object().set("classname", FixtureValue::string("Panel"))
            .set("options", FixtureValue::object().set("name", FixtureValue::string("g" + std::to_string(g))))
            .set("children", labels));
    }
    write(dir + "/60-labels-each-naming-a-font-of-its-own",
          FixtureValue::object().set("classname", FixtureValue::string("Panel"))
              .set("options", FixtureValue::object().set("name", FixtureValue::string("root")))
              .set("children", groups));
    return 0;
}
