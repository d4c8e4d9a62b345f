/*
 * Builds csb files in memory with the fixture writers, hands them to CsbLoader and checks what its
 * nodes report. One group of tests writes a value tree, stored and compressed, and walks the
 * loaded nodes beside that tree; another lays out records by hand to pin how a type, name and
 * value follow from them. The rest feeds damaged or extreme images and expects a refusal: a false
 * return and one log line. The byte vectors are declared ahead of the loader, because the nodes of
 * a stored file point straight into them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "extensions/editor/Json/CsbLoader.h"
#include "tests/support/LogCapture.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/MalformedCsb.h"

using namespace wick::extension;
using editorfixtures::CsbImage;
using editorfixtures::CsbWriter;
using editorfixtures::FixtureValue;
using editorfixtures::MalformedCsb;
using editorfixtures::num;
using editorfixtures::str;

namespace {

// A tree with every kind of value in every position: members, array
// elements and the root; nested objects and arrays; shared texts.
FixtureValue everyKind() {
    // The same value goes in as the member "child" and as the first element of "objects", so one
    // shape is checked both under a key and without one. Its "label" holds the text "null" beside
    // a real null in "nothing", which must read differently.
    FixtureValue inner =
        FixtureValue::object()
            .set("flag", FixtureValue::boolean(false))
            .set("nothing", FixtureValue::null())
            .set("label", str("null"))
            .set("list", FixtureValue::array().add(num(1)).add(str("two")).add(FixtureValue::boolean(true)));
    // Numbers are chosen to survive the trip as text: -0.125 is an exact binary fraction. The
    // member order counts too, since expectSame pairs members with children by index.
    return FixtureValue::object()
        .set("name", str("root"))
        .set("count", num(3))
        .set("ratio", num(-0.125))
        .set("on", FixtureValue::boolean(true))
        .set("off", FixtureValue::boolean(false))
        .set("empty", str(""))
        .set("none", FixtureValue::null())
        .set("word", str("null"))
        .set("child", inner)
        .set("objects", FixtureValue::array()
                            .add(inner)
                            .add(FixtureValue::object())
                            .add(FixtureValue::object().set("x", num(7)).set("y", num(8))))
        .set("nested", FixtureValue::array()
                           .add(FixtureValue::array().add(num(1)).add(FixtureValue::array()))
                           .add(FixtureValue::null()))
        .set("emptyObject", FixtureValue::object())
        .set("emptyArray", FixtureValue::array());
}

// The value text the loader must give for a fixture value.
std::string expectedValue(const FixtureValue& v) {
    // A string whose text is "null" reads as empty, while a real null goes through the default
    // case and keeps its own text. Objects and arrays have no value text. So "word" in everyKind
    // expects "" and "none" expects whatever text the fixture gives its null.
    switch (v.type()) {
        case FixtureValue::kObject:
        case FixtureValue::kArray:
            return "";
        case FixtureValue::kString:
            return v.text() == "null" ? "" : v.text();
        default:
            return v.text();
    }
}

// Scalars must report zero children, even where the record's count byte holds something else, as
// the bare string in RecordRules shows.
int expectedChildren(const FixtureValue& v) {
    if (v.type() == FixtureValue::kObject) {
        return static_cast<int>(v.members().size());
    }
    if (v.type() == FixtureValue::kArray) {
        return static_cast<int>(v.elements().size());
    }
    return 0;
}

// Compares the loader's node with the fixture value, node for node. Members
// are named by their key, element objects by their kind, other elements by
// the empty text.
void expectSame(const CsbLoader& loader, const CsbNode* node, const FixtureValue& value, const std::string& key,
                bool isMember, const std::string& path) {
    // A failed ASSERT returns from this call alone, which protects the dereferences below. The
    // caller goes on with the next sibling, so one broken node does not hide the others.
    ASSERT_NE(node, nullptr) << path;
    // The cast relies on FixtureValue's type enum using the loader's numbers. RecordRules pins
    // these as literals: 0 null, 1 false, 2 true, 3 object, 4 array, 5 string.
    EXPECT_EQ(node->GetType(&loader), static_cast<int>(value.type())) << path;
    EXPECT_EQ(node->GetValue(&loader), expectedValue(value)) << path;
    if (isMember) {
        EXPECT_EQ(node->GetName(&loader), key) << path;
    } else if (value.type() == FixtureValue::kObject) {
        // Only the first four letters are compared, so whatever the writer puts after "Kind" is
        // free to change.
        EXPECT_EQ(std::string(node->GetName(&loader)).compare(0, 4, "Kind"), 0) << path;
    } else {
        EXPECT_STREQ(node->GetName(&loader), "") << path;
    }
    const int count = expectedChildren(value);
    // This has to be an ASSERT, because the loop below indexes the fixture's members or elements
    // up to this count.
    ASSERT_EQ(node->GetChildNum(), count) << path;
    // The child array is null exactly when there are no children, so a leaf never hands out a
    // pointer that could be indexed.
    EXPECT_EQ(node->GetChildArray(&loader) == nullptr, count == 0) << path;
    // The first index past the end and a negative one must both give null. For a leaf the count is
    // 0, so this asks for child 0.
    EXPECT_EQ(node->GetChild(&loader, count), nullptr) << path;
    EXPECT_EQ(node->GetChild(&loader, -1), nullptr) << path;
    for (int i = 0; i < count; ++i) {
        const CsbNode* child = node->GetChild(&loader, i);
        // Children lie side by side: GetChild must give the same address as stepping through the
        // array, not a copy.
        EXPECT_EQ(child, node->GetChildArray(&loader) + i) << path;
        if (value.type() == FixtureValue::kObject) {
            const auto& member = value.members()[static_cast<size_t>(i)];
            // The path grows with the walk and goes into each failure message, for example
            // "/objects[2]/x" for the 7 in everyKind.
            expectSame(loader, child, member.second, member.first, true, path + "/" + member.first);
        } else {
            expectSame(loader, child, value.elements()[static_cast<size_t>(i)], "", false,
                       path + "[" + std::to_string(i) + "]");
        }
    }
}

// Reads every node the way a decoder would, touching every text.
size_t readAll(const CsbLoader& loader, const CsbNode* node) {
    // An explicit stack keeps the depth of an accepted file off the call stack. A node reached
    // through two parents is visited and counted twice.
    std::vector<const CsbNode*> stack{node};
    size_t seen = 0;
    while (!stack.empty()) {
        const CsbNode* n = stack.back();
        stack.pop_back();
        ++seen;
        (void)n->GetType(&loader);
        // strlen runs to the terminator and so touches every byte of the text, which lets a
        // sanitizer notice a text that leaves its buffer. The comparison merely puts the result to
        // use; it adds to the count for texts over a million bytes.
        seen += std::strlen(n->GetName(&loader)) > 1000000 ? 1 : 0;
        seen += std::strlen(n->GetValue(&loader)) > 1000000 ? 1 : 0;
        for (int i = 0; i < n->GetChildNum(); ++i) {
            const CsbNode* child = n->GetChild(&loader, i);
            // EXPECT does not leave the function, so the check below is still needed to keep a
            // null child off the stack.
            EXPECT_NE(child, nullptr);
            if (child) {
                stack.push_back(child);
            }
        }
    }
    return seen;
}

// Gives the complete file bytes. Callers keep the vector in a named variable, since a temporary
// would die while the loader still points into it.
std::vector<unsigned char> fileOf(const FixtureValue& tree, bool compressed) {
    return CsbWriter::write(tree, compressed);
}

const char* bytesOf(const std::vector<unsigned char>& bytes) {
    return reinterpret_cast<const char*>(bytes.data());
}

}  // namespace

TEST(CsbLoader, StoredAndCompressedTreesReadBackNodeForNode) {
    const FixtureValue tree = everyKind();
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        const std::vector<unsigned char> file = fileOf(tree, compressed);
        // This copy is compared after the inner scope has closed, so a write made by the loader's
        // destructor would show up as well.
        const std::vector<unsigned char> before = file;
        {
            CsbLoader loader;
            ASSERT_TRUE(loader.ReadBinaryBuffer(bytesOf(file), file.size()));
            const CsbNode* root = loader.GetRootCsbNode();
            const uint32_t nodePool = loader.GetFileHeader()->nodePoolOffset();
            // A compressed tree is unpacked elsewhere, so its root lies outside the caller's
            // bytes. A stored one is read in place, 88 bytes plus the node pool offset into the
            // file, and is valid only while that buffer lives.
            if (compressed) {
                EXPECT_TRUE(reinterpret_cast<const unsigned char*>(root) < file.data() ||
                            reinterpret_cast<const unsigned char*>(root) >= file.data() + file.size());
            } else {
                EXPECT_EQ(reinterpret_cast<const unsigned char*>(root), file.data() + 88 + nodePool);
            }
            EXPECT_EQ(loader.GetNodePoolAddress(), reinterpret_cast<const char*>(root));
            // Pool offsets count from the object descriptor array, so subtracting the node pool's
            // offset from its address leads back there. In a stored file that is byte 88.
            EXPECT_EQ(reinterpret_cast<const char*>(loader.GetCsbObjectDescArray()),
                      loader.GetNodePoolAddress() - nodePool);
            expectSame(loader, root, tree, "", false, "");
            // Everything was read, twice: the "null" strings still read empty
            // and the caller's bytes are untouched.
            expectSame(loader, root, tree, "", false, "");
        }
        EXPECT_EQ(file, before);
    }
}

// The second call reports success but changes nothing: the root pointer stays the same and is
// still an object, type 3, where the second file's root would be an array, type 4.
TEST(CsbLoader, ASecondReadKeepsTheFirstFile) {
    const std::vector<unsigned char> first = fileOf(FixtureValue::object().set("a", num(1)), false);
    const std::vector<unsigned char> second = fileOf(FixtureValue::array(), false);
    CsbLoader loader;
    EXPECT_EQ(loader.GetRootCsbNode(), nullptr);
    ASSERT_TRUE(loader.ReadBinaryBuffer(bytesOf(first), first.size()));
    const CsbNode* root = loader.GetRootCsbNode();
    EXPECT_TRUE(loader.ReadBinaryBuffer(bytesOf(second), second.size()));
    EXPECT_EQ(loader.GetRootCsbNode(), root);
    EXPECT_EQ(root->GetType(&loader), 3);
}

// Records are laid out by hand here to pin combinations one at a time, with literal expectations
// in place of the fixture tree.
TEST(CsbLoader, RecordRules) {
    CsbImage image;
    const uint32_t empty = image.intern("");
    const uint32_t nullText = image.intern("null");
    // This becomes object kind 0, the one the nodes below refer to with an object index of 0.
    image.objectDescs.push_back({image.intern("Things"), 0});
    // Letters and names pair up by position, and a node's attribute index counts into this list.
    // "P" gives type 1 or 2 depending on the value text "0" or "1", "S" gives a string and "N" a
    // null.
    const char letters[] = {'P', 'P', 'S', 'N', 'Q', 'Q'};
    const char* names[] = {"off", "on", "word", "nothing", "plain", "titled"};
    for (int i = 0; i < 6; ++i) {
        image.attribs.push_back({letters[i], image.intern(names[i])});
    }
    // An index of -1 means there is none. An object index without an attribute makes an object,
    // neither of them makes an array, and an attribute index without an object makes a bare value.
    auto node = [&](int16_t object, int16_t attrib, uint8_t count, uint32_t value, uint32_t children) {
        CsbImage::Node n{};
        n.objectIndex = object;
        n.attribIndex = attrib;
        n.childCount = count;
        n.valueOffset = value;
        n.childArrayOffset = children;
        return n;
    };
    // Children are found by position, so the order of these calls is the layout: the root's three
    // children are nodes 1 to 3 and the array's five are nodes 4 to 8. A node inserted in between
    // would shift every offset after it.
    image.addNode(node(0, -1, 3, empty, CsbImage::nodeOffset(1)));              // 0: root object of kind 0
    image.addNode(node(0, 0, 0, image.intern("0"), 0));                         // 1: "P" with "0"
    image.addNode(node(0, 1, 0, image.intern("1"), 0));                         // 2: "P" with "1"
    image.addNode(node(-1, -1, 5, empty, CsbImage::nodeOffset(4)));             // 3: array of five
    // A bare value reuses its fields: the count 5 is the type, string, and the child offset is the
    // string offset of its name, "elem".
    image.addNode(node(-1, 0, 5, image.intern("text"), image.intern("elem")));  // 4: bare string
    // This node and the next share one interned text and differ in their attribute letter alone,
    // so an empty reading has to come from the type and not from a change to the shared bytes.
    image.addNode(node(0, 2, 0, nullText, 0));                                  // 5: string "null"
    image.addNode(node(0, 3, 0, nullText, 0));                                  // 6: null-type "null"
    // With an empty text the object takes the name of its kind, "Things"; the next node has a text
    // and is named by that.
    image.addNode(node(0, -1, 0, empty, 0));                                    // 7: object, no text
    image.addNode(node(0, -1, 0, image.intern("Named"), 0));                    // 8: object with text
    const std::vector<unsigned char> file = image.file(false);
    const std::vector<unsigned char> before = file;

    CsbLoader loader;
    ASSERT_TRUE(loader.ReadBinaryBuffer(bytesOf(file), file.size()));
    const CsbNode* root = loader.GetRootCsbNode();
    const CsbNode* array = root->GetChild(&loader, 2);
    ASSERT_NE(array, nullptr);
    // The node pointers are fetched while the table is built, but names and values are read in the
    // loop below, row by row. The last row depends on that order.
    const struct {
        const char* what;
        const CsbNode* node;
        int type;
        const char* name;
        const char* value;
        int children;
    } cases[] = {
        {"root object", root, 3, "Things", "", 3},
        {"boolean text 0", root->GetChild(&loader, 0), 1, "off", "0", 0},
        {"boolean text 1", root->GetChild(&loader, 1), 2, "on", "1", 0},
        {"array", array, 4, "", "", 5},
        {"bare string", array->GetChild(&loader, 0), 5, "elem", "text", 0},
        {"string null", array->GetChild(&loader, 1), 5, "word", "", 0},
        {"null-type null", array->GetChild(&loader, 2), 0, "nothing", "null", 0},
        {"object named by its kind", array->GetChild(&loader, 3), 3, "Things", "", 0},
        {"object named by its text", array->GetChild(&loader, 4), 3, "Named", "Named", 0},
        // The string read first must not change what the null node reads.
        {"null-type null again", array->GetChild(&loader, 2), 0, "nothing", "null", 0},
    };
    // The ASSERT on the pointer ends the whole test at the first missing node, as the checks after
    // it dereference it.
    for (const auto& c : cases) {
        ASSERT_NE(c.node, nullptr) << c.what;
        EXPECT_EQ(c.node->GetType(&loader), c.type) << c.what;
        EXPECT_STREQ(c.node->GetName(&loader), c.name) << c.what;
        EXPECT_STREQ(c.node->GetValue(&loader), c.value) << c.what;
        EXPECT_EQ(c.node->GetChildNum(), c.children) << c.what;
    }
    // The bare value's count byte is its type, not a count of children.
    EXPECT_EQ(array->GetChild(&loader, 0)->GetChildArray(&loader), nullptr);
    // The descriptors are reachable without going through a node. Attribute 2 of kind 0 is "word",
    // the third name pushed above.
    EXPECT_STREQ(loader.GetCsbObjectDescArray()->GetName(&loader), "Things");
    EXPECT_STREQ(loader.GetCsbObjectDescArray()->GetAttribDescArray(&loader)[2].GetName(&loader), "word");
    EXPECT_STREQ(loader.GetStringPoolAddress() + nullText, "null");
    EXPECT_EQ(file, before);
}

// Every malformed variant is refused with a log line naming the reason.
TEST(CsbLoader, MalformedFilesAreRefused) {
    const FixtureValue tree = everyKind();
    // Both the stored and the compressed truncations, and the later mutations, start from this one
    // image, so each variant differs from a loadable file by its own damage.
    const CsbImage image = CsbWriter::build(tree);
    std::vector<MalformedCsb::Variant> variants = MalformedCsb::truncations(image.file(false));
    for (const auto& v : MalformedCsb::truncations(image.file(true))) {
        // The prefix keeps the labels apart, since a stored and a compressed truncation could
        // otherwise report the same one.
        variants.push_back({"compressed, " + v.label, v.bytes});
    }
    for (const auto& v : MalformedCsb::offsetsOutOfRange(image)) {
        variants.push_back(v);
    }
    for (const auto& v : MalformedCsb::recordsOutOfRange()) {
        variants.push_back(v);
    }
    variants.push_back(MalformedCsb::shortInflation(image));
    variants.push_back(MalformedCsb::oversizedInflation(image));
    variants.push_back(MalformedCsb::ancestorCycle());
    variants.push_back(MalformedCsb::selfCycle());
    variants.push_back(MalformedCsb::exponentialSharedChildren(40));
    variants.push_back(MalformedCsb::deepChain(100000));
    // The same generator with 64 is accepted in SharedTextsAreBoundedByTheFileSize, so it is the
    // size that causes the refusal here.
    variants.push_back(MalformedCsb::sharedLongText(100000));
    variants.push_back(MalformedCsb::unterminatedString());
    for (const auto& v : variants) {
        // Log and loader are new for each variant. A loader kept from an earlier round could carry
        // state over, and a shared capture would break the count of one line.
        LogCapture log;
        CsbLoader loader;
        // A copy of exactly the variant's length, so that the sanitizer
        // sees any read past it.
        std::vector<char> bytes(v.bytes.begin(), v.bytes.end());
        // An empty vector's data() may or may not be null, so the zero-length case is passed as a
        // definite null pointer.
        const bool read = loader.ReadBinaryBuffer(bytes.empty() ? nullptr : bytes.data(), bytes.size());
        EXPECT_FALSE(read) << v.label;
        EXPECT_EQ(loader.GetRootCsbNode(), nullptr) << v.label;
        // Exactly one line is expected: silence would hide the reason, and a second line would
        // mean the refusal was reported twice. The ASSERT also guards the index below.
        ASSERT_EQ(log.lines().size(), 1u) << v.label;
        EXPECT_NE(log.lines()[0].find("CsbLoader"), std::string::npos) << v.label;
    }
}

// Shapes that are wrong by degree, beside the limits: depth exactly at the
// limit loads; one more does not.
TEST(CsbLoader, DepthLimitIsExact) {
    {
        // The depth is taken from the loader's own constant, so the test follows if the limit is
        // moved.
        const MalformedCsb::Variant chain = MalformedCsb::deepChain(CsbLoader::kMaxDepth);
        CsbLoader loader;
        EXPECT_TRUE(loader.ReadBinaryBuffer(bytesOf(chain.bytes), chain.bytes.size()));
    }
    {
        // One level deeper than the chain above and otherwise made the same way, so the refusal
        // can be put down to depth.
        const MalformedCsb::Variant chain = MalformedCsb::deepChain(CsbLoader::kMaxDepth + 1);
        LogCapture log;
        CsbLoader loader;
        EXPECT_FALSE(loader.ReadBinaryBuffer(bytesOf(chain.bytes), chain.bytes.size()));
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// Bytes replaced at random: a file may still be valid (a changed letter of a
// name), but whatever is accepted reads completely, inside its bytes, and
// whatever is refused says so.
TEST(CsbLoader, SeededByteFlipsAreRefusedOrReadSafely) {
    const CsbImage image = CsbWriter::build(everyKind());
    size_t refused = 0;
    size_t accepted = 0;
    for (bool compressed : {false, true}) {
        // The last argument is a fixed number for each form, so a failing label can be met again
        // on the next run.
        for (const auto& v : MalformedCsb::byteFlips(image.file(compressed), 2000, compressed ? 7u : 1234567u)) {
            LogCapture log;
            std::vector<char> bytes(v.bytes.begin(), v.bytes.end());
            CsbLoader loader;
            if (loader.ReadBinaryBuffer(bytes.data(), bytes.size())) {
                ++accepted;
                // Acceptance must be silent and refusal must log once, so the log alone tells the
                // two apart.
                EXPECT_TRUE(log.lines().empty()) << v.label;
                // The count is at least 1 for the root; the real check is that the walk finishes
                // without a null child or a bad read.
                EXPECT_GT(readAll(loader, loader.GetRootCsbNode()), 0u) << v.label;
            } else {
                ++refused;
                EXPECT_EQ(log.lines().size(), 1u) << v.label;
            }
        }
    }
    // Both outcomes occur, so the table exercises both paths.
    EXPECT_GT(refused, 100u);
    // Without this lower bound, a loader that refused everything would pass the loop without
    // readAll ever running.
    EXPECT_GT(accepted, 100u);
}

// Texts shared between nodes are fine while reading them all costs about
// the size of the file; far beyond it, the file is refused.
TEST(CsbLoader, SharedTextsAreBoundedByTheFileSize) {
    {
        // Small enough for the shared text to pass the bound, which shows that sharing as such is
        // allowed.
        const MalformedCsb::Variant modest = MalformedCsb::sharedLongText(64);
        CsbLoader loader;
        ASSERT_TRUE(loader.ReadBinaryBuffer(bytesOf(modest.bytes), modest.bytes.size()));
        // Index 254 requires at least 255 children, and even that late one must read the whole
        // text of 64 characters.
        EXPECT_EQ(std::strlen(loader.GetRootCsbNode()->GetChild(&loader, 254)->GetValue(&loader)), 64u);
    }
    const MalformedCsb::Variant large = MalformedCsb::sharedLongText(100000);
    LogCapture log;
    CsbLoader loader;
    EXPECT_FALSE(loader.ReadBinaryBuffer(bytesOf(large.bytes), large.bytes.size()));
    ASSERT_EQ(log.lines().size(), 1u);
    // The word "texts" shows that the text bound refused the file and not some other check.
    EXPECT_NE(log.lines()[0].find("texts"), std::string::npos);
}
