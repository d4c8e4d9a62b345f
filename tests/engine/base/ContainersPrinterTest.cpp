/*
 * Compares the exact text WKPrettyPrinter builds when objects accept it as a visitor. Plain values
 * add just their text, while containers add a newline, an indented opening tag, entries one tab
 * deeper and a closing tag. The printer collects text across visits until it is cleared, and its
 * indent level returns to the starting value after each container. Objects come from the
 * autorelease pool, which the fixture pops once a test is done.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKBool.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKDouble.h"
#include "engine/base/WKFloat.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKPoolManager.h"
#include "engine/base/WKPrettyPrinter.h"
#include "engine/base/WKSet.h"
#include "engine/base/WKString.h"

using namespace wick;

namespace {

class ContainersPrinterTest : public ::testing::Test {
protected:
    void TearDown() override { WKPoolManager::sharedPoolManager()->pop(); }
};

// Uses a fresh printer for each call, so no text or level carries over between cases. The root
// must not be null, since the visit starts from the object.
std::string print(WKObject* root, int level = 0) {
    WKPrettyPrinter printer(level);
    root->acceptVisitor(printer);
    return printer.getResult();
}

}  // namespace

TEST_F(ContainersPrinterTest, TextOfValuesAndContainers) {
    struct Case {
        const char* name;
        // A function instead of an object, so each value is built when its case runs.
        std::function<WKObject*()> build;
        // Starting indent in tabs. It affects containers and not plain values: the integer at
        // level 3 prints as bare "-12". Below zero it acts like zero.
        int level;
        std::string expected;
    };
    const Case cases[] = {
        {"bool true", [] { return WKBool::create(true); }, 0, "true"},
        {"bool false", [] { return WKBool::create(false); }, 0, "false"},
        {"integer", [] { return WKInteger::create(-12); }, 3, "-12"},
        {"float", [] { return WKFloat::create(0.5f); }, 0, "0.500000"},
        {"double", [] { return WKDouble::create(-2.25); }, 0, "-2.250000"},
        {"string", [] { return WKString::create("a b"); }, 2, "a b"},
        {"array",
         [] {
             // Array entries are numbered from 00 and separated by newlines, with none added after
             // the closing tag.
             WKArray* a = WKArray::create();
             a->addObject(WKInteger::create(1));
             a->addObject(WKString::create("a"));
             return a;
         },
         0, "\n<array>\n\t00: 1\n\t01: a\n</array>"},
        {"empty array", [] { return WKArray::create(); }, 0, "\n<array>\n\n</array>"},
        {"empty array at level 2", [] { return WKArray::create(); }, 2, "\n\t\t<array>\n\n\t\t</array>"},
        {"negative level has no indent", [] { return WKArray::create(); }, -3, "\n<array>\n\n</array>"},
        {"empty set", [] { return WKSet::create(); }, 0, "\n<set>\n\n</set>\n"},
        {"empty dictionary", [] { return WKDictionary::create(); }, 0, "\n<dict>\n\n</dict>"},
        {"dictionary",
         [] {
             WKDictionary* d = WKDictionary::create();
             d->setObject(WKString::create("v"), "k");
             return d;
         },
         0, "\n<dict>\n\tk: v\n</dict>"},
        {"dictionary in insertion order",
         [] {
             // The keys are out of alphabetical order on purpose: z, a, m must print as inserted.
             // Level 1 puts the tags at one tab and the entries at two.
             WKDictionary* d = WKDictionary::create();
             d->setObject(WKString::create("2"), "z");
             d->setObject(WKBool::create(false), "a");
             d->setObject(WKString::create("3"), "m");
             return d;
         },
         1, "\n\t<dict>\n\t\tz: 2\n\t\ta: false\n\t\tm: 3\n\t</dict>"},
        {"integer-keyed dictionary shows empty keys",
         [] {
             // The printer shows the text key, which is empty for an integer key, so the line
             // reads ": 5" and the 9 never appears.
             WKDictionary* d = WKDictionary::create();
             d->setObject(WKInteger::create(5), static_cast<std::intptr_t>(9));
             return d;
         },
         0, "\n<dict>\n\t: 5\n</dict>"},
        {"array in array",
         [] {
             // A nested container starts with its own newline, which leaves "01: " with nothing
             // after it on its line.
             WKArray* inner = WKArray::create();
             inner->addObject(WKString::create("x"));
             inner->addObject(WKString::create("y"));
             WKArray* outer = WKArray::create();
             outer->addObject(WKInteger::create(0));
             outer->addObject(inner);
             return outer;
         },
         0, "\n<array>\n\t00: 0\n\t01: \n\t<array>\n\t\t00: x\n\t\t01: y\n\t</array>\n</array>"},
        {"set in dictionary in array",
         [] {
             // Set elements have neither number nor key, and a set ends with a newline after its
             // closing tag. Inside a dictionary that newline and the one before "</dict>" produce
             // the blank line in the expected text.
             WKSet* set = WKSet::create();
             set->addObject(WKString::create("s"));
             WKDictionary* d = WKDictionary::create();
             d->setObject(set, "set");
             WKArray* a = WKArray::create();
             a->addObject(d);
             return a;
         },
         0,
         "\n<array>\n\t00: \n\t<dict>\n\t\tset: \n\t\t<set>\n\t\t\ts\n\t\t</set>\n\n\t</dict>\n</array>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(print(c.build(), c.level), c.expected) << c.name;
    }
}

TEST_F(ContainersPrinterTest, SetElementsInAddressOrder) {
    WKString* a = WKString::create("a");
    WKString* b = WKString::create("b");
    WKSet* set = WKSet::create();
    set->addObject(a);
    set->addObject(b);
    // Sets are ordered by pointer value, which depends on the allocator, so the expected text is
    // built from the real addresses.
    const bool aFirst = a < b;
    std::string expected = std::string("\n<set>\n\t") + (aFirst ? "a" : "b") + "\n\t" + (aFirst ? "b" : "a") +
                           "\n</set>\n";
    EXPECT_EQ(print(set), expected);
}

TEST_F(ContainersPrinterTest, NumbersWidenPastTwoDigits) {
    WKArray* a = WKArray::create();
    // Indexes run from 0 to 100 and each value is twice its index, so number and value cannot be
    // mistaken for each other.
    for (int i = 0; i < 101; ++i) {
        a->addObject(WKInteger::create(i * 2));
    }
    const std::string text = print(a);
    // Below 10 the number is padded to two digits: index 9 prints as "09".
    EXPECT_NE(text.find("\n\t09: 18\n\t10: 20\n"), std::string::npos);
    // Two digits are a minimum, not a limit: 100 prints in full.
    EXPECT_NE(text.find("\n\t99: 198\n\t100: 200\n</array>"), std::string::npos);
}

TEST_F(ContainersPrinterTest, PlainObjectsPrintTheirAddress) {
    WKObject* plain = new WKObject();
    // Hands the reference from new to the pool, so no release is needed here.
    plain->autorelease();
    char expected[64];
    // The look of %p differs between platforms, so the expected text is made at run time.
    std::snprintf(expected, sizeof(expected), "%p", static_cast<void*>(plain));
    EXPECT_EQ(print(plain), expected);
}

TEST_F(ContainersPrinterTest, NothingIsCutShort) {
    // A key far past any fixed buffer, a deep nest, and a double with hundreds of digits.
    const std::string longKey(5000, 'k');
    WKDictionary* d = WKDictionary::create();
    d->setObject(WKDouble::create(1e300), longKey);
    const std::string text = print(d);
    // 1e300 prints as 301 digits, a point and six decimals. These 308 characters fit in the buffer
    // with the terminator.
    char num[400];
    std::snprintf(num, sizeof(num), "%lf", 1e300);
    // The dictionary keeps the last 255 characters of a key.
    EXPECT_EQ(text, "\n<dict>\n\t" + longKey.substr(0, 255) + ": " + num + "\n</dict>");

    WKObject* root = WKString::create("leaf");
    const int depth = 64;
    // Each turn wraps the previous root in a new array, so the leaf ends up inside 64 arrays and
    // its line starts with 64 tabs.
    for (int i = 0; i < depth; ++i) {
        WKArray* a = WKArray::create();
        a->addObject(root);
        root = a;
    }
    const std::string deep = print(root);
    EXPECT_NE(deep.find(std::string(depth, '\t') + "00: leaf"), std::string::npos);
    // Nine characters are the newline and the outermost closing tag, which has no indent at level
    // 0.
    EXPECT_EQ(deep.substr(deep.size() - 9), "\n</array>");
}

TEST_F(ContainersPrinterTest, ClearKeepsTheLevel) {
    WKPrettyPrinter printer(2);
    WKString::create("text")->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(), "text");
    // Empties the text but keeps the starting level of 2, as the two tabs in the next result show.
    printer.clear();
    EXPECT_EQ(printer.getResult(), "");
    WKArray::create()->acceptVisitor(printer);
    EXPECT_EQ(printer.getResult(), "\n\t\t<array>\n\n\t\t</array>");
    // The level comes back after a container, so siblings line up.
    WKArray::create()->acceptVisitor(printer);
    // Without a clear in between, the second array is appended to the first.
    EXPECT_EQ(printer.getResult(), "\n\t\t<array>\n\n\t\t</array>\n\t\t<array>\n\n\t\t</array>");
}

TEST_F(ContainersPrinterTest, NullContainersGiveOpeningAndClosingOnly) {
    WKPrettyPrinter printer;
    // A null object cannot accept a visitor, so visit is called directly, and the casts select the
    // overload. Each null container prints exactly like an empty one, including the extra newline
    // after a set.
    printer.visit(static_cast<const WKArray*>(nullptr));
    printer.visit(static_cast<const WKDictionary*>(nullptr));
    printer.visit(static_cast<const WKSet*>(nullptr));
    EXPECT_EQ(printer.getResult(), "\n<array>\n\n</array>\n<dict>\n\n</dict>\n<set>\n\n</set>\n");
}
