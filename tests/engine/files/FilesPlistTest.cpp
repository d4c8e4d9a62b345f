/*
 * Checks how property lists are read and written through the file utilities. Most tests put small
 * plist texts under the fixture's m_root, read them by name and compare the dictionaries and
 * arrays that come back. Numbers and booleans arrive as WKString objects, so values are compared
 * as text, while containers are told apart by dynamic_cast. What the new... readers hand out is
 * released by the test that asked for it. The last test goes the other way, from objects in memory
 * to a file and back.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>
#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKString.h"
#include "tests/support/FilesTestEnv.h"
#include "tests/support/LogCapture.h"
#include "engine/files/WKFileUtils.h"
#include "engine/files/WKPropertyList.h"
#include "engine/platform/host/files/HostFileWriter.h"

using namespace wick;

namespace {

class FilesPlistTest : public FilesTestEnv {
protected:
    // The body goes in as it stands, with no check or escaping, so a test can put a broken body
    // inside a well-formed envelope. An empty body gives a plist element with no value.
    std::string plist(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
               body + "\n</plist>\n";
    }
    // dynamic_cast answers null both for a missing key and for a value that is not a string, so
    // both read "<absent>". The result is a copy of the characters and outlives the dictionary.
    static std::string text(WKDictionary* d, const char* key) {
        WKString* s = dynamic_cast<WKString*>(d->objectForKey(std::string(key)));
        return s ? s->getCString() : "<absent>";
    }
};

TEST_F(FilesPlistTest, NumbersComeBackAsText) {
    put(m_root + "values.plist", plist(R"(<dict>
  <key>three</key><integer>3</integer>
  <key>padded</key><integer> 007 </integer>
  <key>negative</key><integer>-12</integer>
  <key>huge</key><integer>18446744073709551615</integer>
  <key>half</key><real>0.5</real>
  <key>trailing</key><real>1.50</real>
  <key>whole</key><real>3.0</real>
  <key>ten</key><real>10</real>
  <key>large</key><real>2.5e7</real>
  <key>small</key><real>-1.25e-5</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2014-01-01T00:00:00Z</date>
  <key>blob</key><data>AAEC</data>
  <key>text</key><string>  a &amp; b  </string>
  <key>blank</key><string/>
  <key>nothing</key><dict/>
  <key>list</key><array><string>x</string><integer>2</integer><date>2014-01-01T00:00:00Z</date><array/></array>
</dict>)"));
    WKDictionary* d = fu()->newDictionaryWithContentsOfFile("values.plist");
    ASSERT_NE(d, nullptr);
    // The caller holds the one reference, so the single release at the end of the test is enough.
    EXPECT_EQ(d->retainCount(), 1u);
    // Numbers are normalised, not copied: " 007 " becomes "7", 1.50 becomes "1.5", and 2.5e7 is
    // spelled out as "25000000" without an exponent. The huge value is 2^64 - 1, which does not
    // fit a signed 64-bit integer. A date or data value gives no string but does not fail the
    // file, while an empty string element is present and reads "".
    const std::pair<const char*, const char*> expected[] = {
        {"three", "3"},   {"padded", "7"}, {"negative", "-12"}, {"huge", "18446744073709551615"},
        {"half", "0.5"},  {"trailing", "1.5"}, {"whole", "3"},  {"yes", "1"},
        {"no", "0"},      {"when", "<absent>"}, {"blob", "<absent>"}, {"text", "  a & b  "},
        {"blank", ""},    {"ten", "10"},   {"large", "25000000"}, {"small", "-0.0000125"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(text(d, e.first), e.second) << e.first;
    }
    // The getters convert the stored text when asked, so booleans kept as "1" and "0" must still
    // answer as true and false.
    EXPECT_EQ(d->valueForKey("three")->intValue(), 3);
    EXPECT_EQ(d->valueForKey("ten")->intValue(), 10);  // a whole real as a count
    EXPECT_FLOAT_EQ(d->valueForKey("half")->floatValue(), 0.5f);
    EXPECT_TRUE(d->valueForKey("yes")->boolValue());
    EXPECT_FALSE(d->valueForKey("no")->boolValue());

    // An empty dict element is a value like the others: the key must hold an empty dictionary, not
    // be missing.
    WKDictionary* nothing = dynamic_cast<WKDictionary*>(d->objectForKey(std::string("nothing")));
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->count(), 0u);
    WKArray* list = dynamic_cast<WKArray*>(d->objectForKey(std::string("list")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3u);  // the date is left out
    // Leaving out the date moves what follows it down by one: "x" stays at 0, the integer at 1,
    // and the empty array goes from 3 to 2. The cast to WKString holds because integers inside
    // arrays are stored as text too.
    EXPECT_STREQ(static_cast<WKString*>(list->objectAtIndex(1))->getCString(), "2");
    EXPECT_NE(dynamic_cast<WKArray*>(list->objectAtIndex(2)), nullptr);

    // Keys keep the file's order.
    WKArray* keys = d->allKeys();
    EXPECT_STREQ(static_cast<WKString*>(keys->objectAtIndex(0))->getCString(), "three");
    EXPECT_STREQ(static_cast<WKString*>(keys->lastObject())->getCString(), "list");
    d->release();
}

TEST_F(FilesPlistTest, TopLevelKindDecides) {
    put(m_root + "array.plist", plist("<array><string>a</string><dict/></array>"));
    put(m_root + "dict.plist", plist("<dict><key>k</key><string>v</string></dict>"));
    // The dictionary reader does not wrap or convert an array; the same file is then read whole by
    // the array reader.
    EXPECT_EQ(fu()->newDictionaryWithContentsOfFile("array.plist"), nullptr);
    WKArray* array = fu()->newArrayWithContentsOfFile("array.plist");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->count(), 2u);
    array->release();

    // The array reader never answers null.
    for (const char* name : {"dict.plist", "missing.plist", static_cast<const char*>(nullptr)}) {
        // A top value of the wrong kind, a missing file and a null name all give an empty array,
        // which the caller must still release.
        array = fu()->newArrayWithContentsOfFile(name);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->count(), 0u);
        array->release();
    }
}

TEST_F(FilesPlistTest, MalformedListsGiveNull) {
    // One bad value fails the whole file, even when it sits inside an array, as the empty integer
    // does. 99999999999999999999 is above 2^64 - 1, the value the first test reads in full, so it
    // is refused rather than wrapped or clamped. The other bodies break the pairing of keys and
    // values, leave a dict open, hold no value, or are not XML.
    const std::string bodies[] = {
        "",
        "not xml at all",
        plist("<dict><key>k</key></dict>"),
        plist("<dict><string>v</string><key>k</key></dict>"),
        plist("<dict><key>k</key><integer>abc</integer></dict>"),
        plist("<dict><key>k</key><integer>99999999999999999999</integer></dict>"),
        plist("<dict><key>k</key><real>1.5x</real></dict>"),
        plist("<dict><key>k</key><array><integer></integer></array></dict>"),
        plist("<dict><key>k</key><string>v</string>"),
        plist(""),
        "bplist00\x01\x02",
    };
    int i = 0;
    for (const std::string& body : bodies) {
        // Each body has a file name of its own, bad0.plist to bad10.plist, so no answer can come
        // from an earlier body.
        std::string name = "bad" + std::to_string(i++) + ".plist";
        put(m_root + name, body);
        EXPECT_EQ(fu()->newDictionaryWithContentsOfFile(name.c_str()), nullptr) << body;
    }
    // A folder with a plist's name, and a null name, must answer null as the malformed files do.
    HostPaths::makeDirectories(m_root + "folder.plist/");
    EXPECT_EQ(fu()->newDictionaryWithContentsOfFile("folder.plist"), nullptr);
    EXPECT_EQ(fu()->newDictionaryWithContentsOfFile(nullptr), nullptr);
}

// A property list that cannot be read is said in exactly one line naming
// it and why; a caller that names it in its own line hears nothing.
TEST_F(FilesPlistTest, AListThatCannotBeReadIsLoggedOnceWithItsReason) {
    put(m_root + "empty.plist", "");
    put(m_root + "words.plist", "not xml at all");
    put(m_root + "array.plist", plist("<array/>"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"no/such.plist", "nothing is at"},
        {"empty.plist", "the file is empty"},
        {"words.plist", "not a property list"},
        {"array.plist", "its top value is of another kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // This capture ends with the inner block, so the line it holds cannot be counted in
            // the quiet read that follows.
            LogCapture log;
            EXPECT_EQ(WKDictionary::createWithContentsOfFile(c.name), nullptr);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(c.name), std::string::npos) << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        }
        LogCapture log;
        {
            // The notices are quiet only while this object lives. After it is gone the popup flag
            // must be on, and the reason must still be there in lastRefusal() for the caller to
            // put in its own line.
            WKFileUtils::QuietNotices quiet;
            EXPECT_EQ(fu()->newDictionaryWithContentsOfFile(c.name), nullptr);
        }
        EXPECT_TRUE(log.lines().empty());
        EXPECT_TRUE(fu()->isPopupNotify());
        EXPECT_NE(fu()->lastRefusal().find(c.reason), std::string::npos) << fu()->lastRefusal();
    }

    // The array reader answers an empty array, and says why the same way.
    put(m_root + "dict.plist", plist("<dict/>"));
    const struct {
        const char* name;
        const char* reason;
    } arrayCases[] = {
        {"no/such.plist", "nothing is at"},
        {"words.plist", "not a property list"},
        {"dict.plist", "its top value is of another kind"},
    };
    for (const auto& c : arrayCases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        WKArray* array = fu()->newArrayWithContentsOfFile(c.name);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->count(), 0u);
        array->release();
        // An empty array alone does not tell a failed read from an empty list, so the logged line
        // has to. The size is asserted first because the next checks index the first line.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.name), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
    }
}

TEST_F(FilesPlistTest, WrittenListsReadBack) {
    WKDictionary* inner = WKDictionary::create();
    inner->setObject(WKString::create("1.25"), "scale");
    WKArray* frames = WKArray::create();
    frames->addObject(WKString::create("a.png"));
    frames->addObject(inner);
    frames->addObject(WKInteger::create(5));  // not a list value: left out
    WKDictionary* dict = WKDictionary::create();
    // Markup characters, quotes, two trailing spaces and a two-byte UTF-8 letter must come back
    // byte for byte, which needs escaping by the writer and no trimming by the reader.
    dict->setObject(WKString::create("<&> \"quoted\" \xC3\xA9  "), "odd text");
    // An empty key with an empty value is a valid entry and must not be dropped.
    dict->setObject(WKString::create(""), "");
    dict->setObject(frames, "frames");
    dict->setObject(WKDictionary::create(), "empty");
    dict->setObject(WKInteger::create(7), "boxed");

    std::string path = fu()->getWritablePath() + "out.plist";
    ASSERT_TRUE(fu()->writeToFile(dict, path));
    // No temporary of the writer is left beside it.
    if (DIR* folder = opendir(fu()->getWritablePath().c_str())) {
        while (const dirent* entry = readdir(folder)) {
            EXPECT_EQ(std::strstr(entry->d_name, HostFileWriter::kTemporaryMark), nullptr) << entry->d_name;
        }
        closedir(folder);
    }
    WKDictionary* back = fu()->newDictionaryWithContentsOfFile(path.c_str());
    ASSERT_NE(back, nullptr);
    // Five keys were set; "boxed" holds a WKInteger, which is left out, so four come back.
    EXPECT_EQ(back->count(), 4u);
    EXPECT_EQ(text(back, "odd text"), "<&> \"quoted\" \xC3\xA9  ");
    EXPECT_EQ(text(back, ""), "");
    EXPECT_EQ(back->objectForKey(std::string("boxed")), nullptr);
    WKArray* framesBack = dynamic_cast<WKArray*>(back->objectForKey(std::string("frames")));
    ASSERT_NE(framesBack, nullptr);
    // The boxed 5 was the last of three entries, so dropping it leaves the inner dictionary at
    // index 1.
    ASSERT_EQ(framesBack->count(), 2u);
    WKDictionary* innerBack = dynamic_cast<WKDictionary*>(framesBack->objectAtIndex(1));
    ASSERT_NE(innerBack, nullptr);
    EXPECT_EQ(text(innerBack, "scale"), "1.25");
    back->release();

    // A null dictionary writes an empty one.
    ASSERT_TRUE(fu()->writeToFile(nullptr, path));
    // The path still held the four keys written before, so a count of 0 shows that the write
    // replaces the file rather than merging into it.
    back = fu()->newDictionaryWithContentsOfFile(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->count(), 0u);
    back->release();

    // A write that cannot happen says so and leaves no stray file.
    EXPECT_FALSE(fu()->writeToFile(dict, m_dir.path() + "no/such/folder/out.plist"));
    // m_root names a folder and the empty path names nothing: both must be refused.
    EXPECT_FALSE(fu()->writeToFile(dict, m_root));
    EXPECT_FALSE(fu()->writeToFile(dict, ""));
}

}  // namespace
