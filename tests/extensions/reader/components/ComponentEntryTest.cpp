// Entries every component must survive: binary entries with too few
// children (whatever records follow them), JSON values of the wrong type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/WKComponent.h"
#include "extensions/reader/components/WKComAttribute.h"
#include "extensions/reader/components/WKComAudio.h"
#include "extensions/reader/components/WKComRender.h"
#include "tests/extensions/reader/components/ComponentTestEnv.h"

using namespace wick;
using namespace wick::extension;
using comptest::EntryForms;
using editorfixtures::ComponentEntries;
using editorfixtures::FixtureValue;
using editorfixtures::num;
using editorfixtures::str;

namespace {

struct Kind {
    const char* name;
    ComponentEntries::Kind kind;
    const char* className;
    const char* path;
    WKComponent* (*make)();
};

const std::vector<Kind> kKinds = {
    {"render", ComponentEntries::kRender, "WKSprite", "comp/sprite.png", [] { return (WKComponent*)WKComRender::create(); }},
    {"audio", ComponentEntries::kAudio, "WKComAudio", "comp/click.wav", [] { return (WKComponent*)WKComAudio::create(); }},
    {"attribute", ComponentEntries::kAttribute, "WKComAttribute", "comp/attributes.json",
     [] { return (WKComponent*)WKComAttribute::create(); }},
};

FixtureValue goodEntry(const Kind& k) {
    return ComponentEntries::entry(k.kind, k.className, "", ComponentEntries::fileData(k.path, "", 0));
}

// An entry that begins with a complete file data record: read past the end
// of a short entry before it, it would look like that entry's file data.
FixtureValue decoy(const Kind& k) {
    FixtureValue entry = FixtureValue::object();
    for (int i = 0; i < 7; ++i) {
        entry.set("fileData", ComponentEntries::fileData(k.path, "", 0));
    }
    return entry;
}

class ComponentEntries_ : public ComponentTestEnv {};

}  // namespace

TEST_F(ComponentEntries_, GoodEntriesReadInBothFormsAndCompressed) {
    for (const Kind& k : kKinds) {
        for (bool compressed : {false, true}) {
            EntryForms forms(goodEntry(k), compressed);
            ASSERT_TRUE(forms.ready()) << k.name;
            for (const char* form : comptest::kForms) {
                EXPECT_TRUE(k.make()->serialize(forms.form(form))) << k.name << " " << form;
            }
        }
    }
}

// Each entry cut after n children, with a decoy behind it in the scene:
// the missing fields read as absent, so the read fails and builds nothing.
TEST_F(ComponentEntries_, BinaryEntriesWithTooFewChildrenFail) {
    for (const Kind& k : kKinds) {
        const FixtureValue full = goodEntry(k);
        const size_t fileDataAt = k.kind == ComponentEntries::kAttribute ? 3 : 4;
        for (size_t keep = 0; keep <= fileDataAt; ++keep) {
            FixtureValue cut = FixtureValue::object();
            for (size_t i = 0; i < keep; ++i) {
                cut.set(full.members()[i].first, full.members()[i].second);
            }
            if (keep == 0) {
                // An object without members is no entry node at all; one
                // member of another name stands in.
                cut.set("x", FixtureValue::null());
            }
            EntryForms forms(cut, false, {decoy(k), decoy(k)});
            ASSERT_NE(forms.binary.binaryEntry, nullptr) << k.name << " " << keep;
            WKComponent* component = k.make();
            EXPECT_FALSE(component->serialize(&forms.binary)) << k.name << " keeping " << keep;
            if (WKComRender* render = dynamic_cast<WKComRender*>(component)) {
                EXPECT_EQ(render->getNode(), nullptr);
            }
        }
    }
}

// A count that claims more children than the loader holds reads nothing
// beyond its body.
TEST_F(ComponentEntries_, CountPastTheLoadersBodyReadsAsAbsent) {
    for (const Kind& k : kKinds) {
        EntryForms forms(goodEntry(k));
        forms.binary.binaryChildCount = 1 << 30;
        EXPECT_EQ(forms.binary.binaryChild(1 << 29), nullptr) << k.name;
        EXPECT_EQ(forms.binary.binaryValue(1 << 29), nullptr) << k.name;
        forms.binary.binaryChildCount = 0;
        EXPECT_FALSE(k.make()->serialize(&forms.binary)) << k.name;
    }
}

TEST_F(ComponentEntries_, JsonValuesOfTheWrongTypeReadAsDefaults) {
    for (const Kind& k : kKinds) {
        const FixtureValue good = goodEntry(k);
        std::vector<std::pair<const char*, FixtureValue>> bad;
        auto with = [&good](const char* key, const FixtureValue& value) {
            FixtureValue entry = FixtureValue::object();
            for (const auto& member : good.members()) {
                entry.set(member.first, member.first == key ? value : member.second);
            }
            return entry;
        };
        bad.push_back({"class name a number", with("classname", num(3))});
        bad.push_back({"class name an object", with("classname", FixtureValue::object())});
        bad.push_back({"file data a string", with("fileData", str(k.path))});
        bad.push_back({"file data an array", with("fileData", FixtureValue::array().add(str(k.path)))});
        bad.push_back({"path a number", with("fileData", FixtureValue::object().set("path", num(1)).set("resourceType", num(0)))});
        bad.push_back({"resource type a string",
                       with("fileData", FixtureValue::object().set("path", str(k.path)).set("resourceType", str("0")))});
        bad.push_back({"resource type a fraction",
                       with("fileData", FixtureValue::object().set("path", str(k.path)).set("resourceType", num(0.5)))});
        for (const auto& b : bad) {
            EntryForms forms(b.second);
            EXPECT_FALSE(k.make()->serialize(&forms.json)) << k.name << ": " << b.first;
        }
        // Wrong types where a default is fine: the read goes on.
        EntryForms odd(with("name", num(7)));
        WKComponent* component = k.make();
        EXPECT_TRUE(component->serialize(&odd.json)) << k.name;
        EXPECT_STREQ(component->getName(), k.className) << k.name;
    }
    // The entry itself not an object.
    rapidjson::Document notObject;
    ASSERT_TRUE(wick::extension::parseJsonText(notObject, "[1, 2]", 6));
    ComponentSerializeData data;
    data.jsonEntry = &notObject;
    for (const Kind& k : kKinds) {
        EXPECT_FALSE(k.make()->serialize(&data)) << k.name;
    }
}
