/*
 * Checks which events WKSAXParser sends to its delegator, in which order, and what parse() answers
 * for broken input. A Recorder turns each callback into a line of text, so a whole parse compares
 * against a list of strings. The parser is set up in the order init, setDelegator, parse. run()
 * uses a new parser and recorder for each text in memory, while the file test reuses one parser
 * for several files and starts a second one inside a callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FilesTestEnv.h"
#include "engine/files/WKSAXParser.h"

using namespace wick;

namespace {

// Records every event as one line of text.
class Recorder : public WKSAXDelegator {
public:
    // atts is a flat list of alternating names and values ended by a null pointer, so
    // version="1.0" is recorded as " version 1.0".
    void startElement(void* ctx, const char* name, const char** atts) override {
        std::string e = std::string("start ") + name;
        for (const char** a = atts; *a; ++a) {
            e += std::string(" ") + *a;
        }
        events.push_back(e);
        // The nested parse runs while the outer one is still inside this callback, so its events
        // land between the outer tileset's start and end. The inner recorder's own nestedFile
        // stays null, which keeps the tileset element in set.tsx from starting yet another parse.
        if (nestedFile && std::string(name) == "tileset") {
            WKSAXParser inner;
            inner.init("UTF-8");
            Recorder innerRecorder;
            inner.setDelegator(&innerRecorder);
            EXPECT_TRUE(inner.parse(nestedFile));
            events.insert(events.end(), innerRecorder.events.begin(), innerRecorder.events.end());
        }
        lastCtx = ctx;
    }
    void endElement(void* ctx, const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(void* ctx, const char* s, int len) override {
        // The text is cut by len, not by a closing zero, and the length is recorded as well.
        events.push_back("text " + std::string(s, len) + " " + std::to_string(len));
    }

    std::vector<std::string> events;
    const char* nestedFile = nullptr;
    void* lastCtx = nullptr;
};

class FilesSAXTest : public FilesTestEnv {
protected:
    std::vector<std::string> run(const std::string& xml, bool* result = nullptr) {
        WKSAXParser parser;
        parser.init("UTF-8");
        Recorder recorder;
        parser.setDelegator(&recorder);
        bool ok = parser.parse(xml.data(), static_cast<unsigned int>(xml.size()));
        if (result) {
            *result = ok;
        }
        // Without a start element lastCtx is still null, so the check that the context is the
        // parser itself is made only when something was recorded.
        if (!recorder.events.empty()) {
            EXPECT_EQ(recorder.lastCtx, &parser);
        }
        return recorder.events;
    }
};

TEST_F(FilesSAXTest, EventsInDocumentOrder) {
    using V = std::vector<std::string>;
    EXPECT_EQ(run("<map version=\"1.0\" orientation=\"orthogonal\"><layer name=\"a&amp;b\">abc</layer></map>"),
              (V{"start map version 1.0 orientation orthogonal", "start layer name a&b", "text abc 3",
                 "end layer", "end map"}));
    // The declaration, the processing instruction and the comments give no events, and a
    // self-closing element gives both a start and an end.
    EXPECT_EQ(run("<?xml version=\"1.0\"?><?pi data?><!-- note --><a><!-- inner --><b/></a>"),
              (V{"start a", "start b", "end b", "end a"}));
    // A child element splits its parent's text into separate events, one on each side of it.
    EXPECT_EQ(run("<a>x<b/>y</a>"), (V{"start a", "text x 1", "start b", "end b", "text y 1", "end a"}));
    // The length given is honoured: the text need not end in a zero.
    std::string doubled = "<a/><b/>";
    EXPECT_EQ(run(doubled.substr(0, 4)), (V{"start a", "end a"}));
}

TEST_F(FilesSAXTest, FilesAndBrokenDocuments) {
    put(m_root + "map.tmx", "<map><tileset firstgid=\"1\"/></map>");
    put(m_root + "set.tsx", "<tileset name=\"ground\"><image/></tileset>");
    put(m_root + "empty.tmx", "");

    WKSAXParser parser;
    parser.init("UTF-8");
    Recorder recorder;
    recorder.nestedFile = "set.tsx";
    parser.setDelegator(&recorder);
    EXPECT_TRUE(parser.parse("map.tmx"));
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"start map", "start tileset firstgid 1", "start tileset name ground",
                                        "start image", "end image", "end tileset", "end tileset", "end map"}));

    // The recorder is emptied so that the check after the failing parses proves they sent no event
    // at all.
    recorder.events.clear();
    recorder.nestedFile = nullptr;
    // Having nothing to parse answers false: a missing file, an empty one and a null name. That is
    // kept apart from malformed text, which answers true below.
    EXPECT_FALSE(parser.parse("missing.tmx"));
    EXPECT_FALSE(parser.parse("empty.tmx"));
    EXPECT_FALSE(parser.parse(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(recorder.events.empty());

    // Malformed documents answer true with whatever events the library kept.
    for (const char* xml : {"<a><b></a>", "<a", "</a>", "<<<>>>", "\xff\xfe<\x00", "<a x=\"1\" x=\"2\"/>"}) {
        // Starts as false, so a true afterwards can only have come from parse().
        bool ok = false;
        run(xml, &ok);
        EXPECT_TRUE(ok) << xml;
    }
}

}  // namespace
