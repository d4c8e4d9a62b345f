/*
 * Feeds attribute entries to WKComAttribute::serialize and checks the JSON document the component
 * holds afterwards. Most cases run once with the JSON form of the entry and once with the binary
 * form, and both must give the same result. A failed read has to return false and, where an entry
 * was given, leave the document null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extensions/reader/components/WKComAttribute.h"
#include "extensions/reader/factory/ObjectFactory.h"
#include "tests/support/LogCapture.h"
#include "tests/extensions/reader/components/ComponentTestEnv.h"

using namespace wick;
using namespace wick::extension;
using comptest::EntryForms;
using editorfixtures::ComponentEntries;
using editorfixtures::FixtureValue;

namespace {

// The defaults describe an entry that loads: resource type 0 is accepted with a file path, while
// type 1 is a failing case below.
FixtureValue attributeEntry(const std::string& path, int resourceType = 0, const std::string& name = "") {
    return ComponentEntries::entry(ComponentEntries::kAttribute, "WKComAttribute", name,
                                   ComponentEntries::fileData(path, "", resourceType));
}

using AttributeComponent = ComponentTestEnv;

}  // namespace

TEST_F(AttributeComponent, ValidFileGivesItsDocument) {
    for (const char* form : comptest::kForms) {
        EntryForms forms(attributeEntry("comp/attributes.json", 0, "stats"));
        ASSERT_TRUE(forms.ready());
        WKComAttribute* component = WKComAttribute::create();
        ASSERT_TRUE(component->serialize(forms.form(form))) << form;
        const rapidjson::Document& document = component->getDocument();
        ASSERT_TRUE(document.IsObject()) << form;
        // The member check comes first because rapidjson asserts when operator[] is given a
        // missing name.
        ASSERT_TRUE(document.HasMember("speed") && document["speed"].IsInt());
        EXPECT_EQ(document["speed"].GetInt(), 3);
        ASSERT_TRUE(document["tags"].IsArray());
        EXPECT_EQ(document["tags"].Size(), 2u);
        EXPECT_STREQ(component->getName(), "stats");
    }
}

TEST_F(AttributeComponent, FilesThatGiveNoDocument) {
    put("comp/empty.json", std::string());
    put("comp/broken.json", std::string("{\"speed\": 3,"));
    put("comp/text.json", std::string("speed = 3"));
    // Deep nesting costs the iterative parser heap only; cut short it is
    // still no document.
    const std::string deep = editorfixtures::JsonTextWriter::deepArrays(200000);
    // Without its last character the text lacks one closing bracket, so the parser gets through
    // all the nesting before it fails.
    put("comp/deep-cut.json", deep.substr(0, deep.size() - 1));
    // The first file is not written by this test and covers a path with nothing behind it.
    for (const char* file : {"comp/none.json", "comp/empty.json", "comp/broken.json", "comp/text.json",
                             "comp/deep-cut.json"}) {
        for (const char* form : comptest::kForms) {
            EntryForms forms(attributeEntry(file));
            WKComAttribute* component = WKComAttribute::create();
            EXPECT_FALSE(component->serialize(forms.form(form))) << file << " " << form;
            // Null is the state of an unused rapidjson document, so nothing of a partly parsed
            // file may remain.
            EXPECT_TRUE(component->getDocument().IsNull()) << file << " " << form;
        }
    }
}

// A parser that called itself for each level would need 200000 nested calls here and could exhaust
// the stack.
TEST_F(AttributeComponent, DeeplyNestedFileParsesWithoutRecursion) {
    put("comp/deep.json", editorfixtures::JsonTextWriter::deepArrays(200000));
    EntryForms forms(attributeEntry("comp/deep.json"));
    WKComAttribute* component = WKComAttribute::create();
    EXPECT_TRUE(component->serialize(forms.form("binary")));
    EXPECT_TRUE(component->getDocument().IsArray());
}

TEST_F(AttributeComponent, EntriesThatReadNothing) {
    struct Case {
        const char* what;
        FixtureValue entry;
        bool logged;
    };
    // Each of these two entries is a loading entry less one key, so that key alone decides the
    // failure.
    FixtureValue noFileData = attributeEntry("comp/attributes.json");
    noFileData.erase("fileData");
    FixtureValue noClass = attributeEntry("comp/attributes.json");
    noClass.erase("classname");
    // Only paths that are refused must log; an entry with a missing or unsuitable field fails
    // silently. The absolute path names the same file that loads by its relative name, so it is
    // the form of the path that is rejected.
    const std::vector<Case> cases = {
        {"resource type 1", attributeEntry("comp/attributes.json", 1), false},
        {"no resource type", attributeEntry("comp/attributes.json", ComponentEntries::kNoType), false},
        {"no file data", noFileData, false},
        {"no class name", noClass, false},
        {"escaping path", attributeEntry("../../../../comp/attributes.json"), true},
        {"absolute path", attributeEntry(m_root + "comp/attributes.json"), true},
    };
    for (const Case& c : cases) {
        EntryForms forms(c.entry);
        for (const char* form : comptest::kForms) {
            // A new capture for each read keeps one form's log lines from counting for the other.
            LogCapture log;
            WKComAttribute* component = WKComAttribute::create();
            EXPECT_FALSE(component->serialize(forms.form(form))) << c.what << " " << form;
            EXPECT_TRUE(component->getDocument().IsNull()) << c.what << " " << form;
            EXPECT_EQ(!log.lines().empty(), c.logged) << c.what << " " << form;
        }
    }
    EXPECT_FALSE(WKComAttribute::create()->serialize(nullptr));
}

TEST_F(AttributeComponent, MadeByTheObjectFactory) {
    WKObject* made = ObjectFactory::getInstance()->createObject("WKComAttribute");
    // Stops the test if the factory gave null or another class, before the unchecked cast below.
    ASSERT_NE(dynamic_cast<WKComAttribute*>(made), nullptr);
    // Nothing has been read yet, so the name is the one the component starts with.
    EXPECT_STREQ(static_cast<WKComAttribute*>(made)->getName(), "WKComAttribute");
}
