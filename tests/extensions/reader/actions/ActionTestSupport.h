/*
 * Turns fixture models of editor animations into loaded actions, and loaded actions back into text
 * that tests can compare. The small builders make a model; parse and BinaryFile carry it as JSON
 * text or as binary bytes; load hands either form to the process-wide action manager and returns
 * the resulting list. From there objectAt, nodeAt and frameAt step down to single frames, and
 * describe prints them. Since the manager outlives a test, files loaded through it should be given
 * to forget before the director is torn down.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/WKArray.h"
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/reader/actions/ActionFadeFrame.h"
#include "extensions/reader/actions/ActionFrame.h"
#include "extensions/reader/actions/ActionManager.h"
#include "extensions/reader/actions/ActionNode.h"
#include "extensions/reader/actions/ActionMoveFrame.h"
#include "extensions/reader/actions/ActionObject.h"
#include "extensions/reader/actions/ActionRotationFrame.h"
#include "extensions/reader/actions/ActionScaleFrame.h"
#include "extensions/reader/actions/ActionTintFrame.h"
#include "tools/editor-fixtures/AnimationSection.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

namespace actiontest {

using editorfixtures::AnimationSection;
using editorfixtures::FixtureValue;

// A JSON text parsed the way the GUI readers parse theirs.
inline std::unique_ptr<rapidjson::Document> parse(const std::string& text) {
    std::unique_ptr<rapidjson::Document> document(new rapidjson::Document());
    wick::extension::parseJsonText(*document, text.data(), text.size());
    return document;
}

// Goes through written text instead of building the document directly, so a fixture tree meets the
// same parser as a real file.
inline std::unique_ptr<rapidjson::Document> parse(const FixtureValue& value) {
    return parse(editorfixtures::JsonTextWriter::write(value));
}

// A fixture tree laid out as a binary editor file and opened; the bytes
// live as long as the loader.
class BinaryFile {
public:
    explicit BinaryFile(const FixtureValue& root, bool compressed = false)
        : m_bytes(editorfixtures::CsbWriter::write(root, compressed)) {
        // Runs in the body, when the loader and the flag below it have been initialised; in the
        // initialiser list the flag's default would come too late to matter and the order would be
        // easy to break.
        m_ok = m_loader.ReadBinaryBuffer(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
    }
    // Takes finished bytes, for layouts that the writer would not produce from a tree.
    explicit BinaryFile(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {
        m_ok = m_loader.ReadBinaryBuffer(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
    }

    bool ok() const { return m_ok; }
    const wick::extension::CsbLoader* loader() const { return &m_loader; }
    // Null when the file did not open, which makes child() answer null as well instead of asking a
    // loader that has nothing loaded.
    const wick::extension::CsbNode* root() const { return m_ok ? m_loader.GetRootCsbNode() : nullptr; }
    // The root's first child of that name; null when none.
    const wick::extension::CsbNode* child(const char* name) const {
        const wick::extension::CsbNode* node = root();
        // The null check on the node stands in the loop condition, so a file that did not open
        // skips the search.
        for (int i = 0; node && i < node->GetChildNum(); ++i) {
            const wick::extension::CsbNode* c = node->GetChild(&m_loader, i);
            if (c && std::strcmp(c->GetName(&m_loader), name) == 0) {
                return c;
            }
        }
        return nullptr;
    }

private:
    // Declared before the loader, so it is built first and destroyed last; the loader must not
    // outlive the bytes it reads.
    std::vector<unsigned char> m_bytes;
    wick::extension::CsbLoader m_loader;
    bool m_ok = false;
};

// Key frames of the model, one value each.
inline AnimationSection::Frame moveFrame(int id, double x, double y, int tween = 0) {
    // Only the position is filled in, so the entry makes a move frame and no other kind. The other
    // builders do the same for their own value, which lets a test mix kinds freely in one track.
    AnimationSection::Frame f;
    f.frameId = id;
    f.tweenType = tween;
    f.position = std::make_pair(x, y);
    return f;
}
inline AnimationSection::Frame scaleFrame(int id, double sx, double sy, int tween = 0) {
    AnimationSection::Frame f;
    f.frameId = id;
    f.tweenType = tween;
    f.scale = std::make_pair(sx, sy);
    return f;
}
inline AnimationSection::Frame rotationFrame(int id, double degrees, int tween = 0) {
    AnimationSection::Frame f;
    f.frameId = id;
    f.tweenType = tween;
    f.rotation = degrees;
    return f;
}
inline AnimationSection::Frame fadeFrame(int id, int opacity, int tween = 0) {
    AnimationSection::Frame f;
    f.frameId = id;
    f.tweenType = tween;
    f.opacity = opacity;
    return f;
}
inline AnimationSection::Frame tintFrame(int id, int r, int g, int b, int tween = 0) {
    AnimationSection::Frame f;
    f.frameId = id;
    f.tweenType = tween;
    // Red, green, blue, in the order the arguments come.
    f.color = std::array<int, 3>{r, g, b};
    return f;
}
inline AnimationSection::Track track(int tag, std::vector<AnimationSection::Frame> frames) {
    AnimationSection::Track t;
    t.actionTag = tag;
    t.frames = std::move(frames);
    return t;
}
inline AnimationSection::Animation animation(const std::string& name, double unitTime,
                                             std::vector<AnimationSection::Track> tracks) {
    AnimationSection::Animation a;
    a.name = name;
    a.unitTime = unitTime;
    a.tracks = std::move(tracks);
    return a;
}

// Loads a section into the process-wide manager in one of the two forms,
// as the GUI readers do, and answers the list filed for the file. The
// file's text or bytes are gone when this returns: what was loaded must not
// point into them.
inline wick::WKArray* load(const char* fileName, const std::vector<AnimationSection::Animation>& animations,
                           AnimationSection::Form form, wick::WKObject* root) {
    // One manager serves the whole process, so what is loaded here stays filed under its name
    // after the test.
    wick::extension::ActionManager* manager = wick::extension::ActionManager::getInstance();
    if (form == AnimationSection::kJson) {
        // JSON needs only the section itself. The document ends with this block, before the list
        // is fetched.
        std::unique_ptr<rapidjson::Document> document = parse(AnimationSection::section(animations, form));
        manager->initWithDictionary(fileName, *document, root);
    } else {
        // The binary form needs a whole document around the section, since the loader opens a file
        // and the section is then found below its root by name.
        BinaryFile file(AnimationSection::document(animations, form));
        EXPECT_TRUE(file.ok());
        // Takes the root before the loader and the node, unlike the JSON call, where it comes
        // last.
        manager->initWithBinary(fileName, root, file.loader(), file.child("animation"));
    }
    return manager->getActionObjects(fileName);
}

inline wick::extension::ActionObject* objectAt(wick::WKArray* list, unsigned int index) {
    // The cast is unchecked, here and in the two helpers below: the list must hold that type, and
    // the index must be within its count.
    return static_cast<wick::extension::ActionObject*>(list->objectAtIndex(index));
}
inline wick::extension::ActionNode* nodeAt(wick::extension::ActionObject* object, unsigned int index) {
    return static_cast<wick::extension::ActionNode*>(object->getActionNodeList()->objectAtIndex(index));
}
// Here kind picks the list, one per frame type, and index counts within that list, not across the
// track.
inline wick::extension::ActionFrame* frameAt(wick::extension::ActionNode* node, int kind, unsigned int index) {
    return static_cast<wick::extension::ActionFrame*>(node->getFrames(kind)->objectAtIndex(index));
}
inline unsigned int frameCount(wick::extension::ActionNode* node, int kind) {
    return node->getFrames(kind)->count();
}

// One line per frame, kinds in their list order: "move@7 e9 [0.5 1] (1,2)".
inline std::string describe(wick::extension::ActionNode* node) {
    // Indexed by kind, so the order must match the frame type values; a new kind needs its name
    // here too.
    static const char* const kNames[] = {"move", "scale", "rotation", "tint", "fade"};
    std::ostringstream out;
    for (int kind = 0; kind < wick::extension::kActionFrameTypeCount; ++kind) {
        for (unsigned int i = 0; i < frameCount(node, kind); ++i) {
            wick::extension::ActionFrame* frame = frameAt(node, kind, i);
            // A frame filed in the wrong list would print under the wrong name, so the list's kind
            // is checked against the frame's own.
            EXPECT_EQ(frame->getFrameType(), kind);
            // Nothing has been written before the first frame, so the separator goes only between
            // frames, also across kinds. A track without frames gives an empty string.
            if (out.tellp() > 0) {
                out << " | ";
            }
            out << kNames[kind] << "@" << frame->getFrameIndex() << " e" << frame->getEasingType() << " [";
            for (size_t p = 0; p < frame->getEasingParameter().size(); ++p) {
                out << (p ? " " : "") << frame->getEasingParameter()[p];
            }
            out << "] ";
            // The value is chosen by the frame's class, not by the kind, so the name and the value
            // printed come from separate sources.
            if (auto* f = dynamic_cast<wick::extension::ActionMoveFrame*>(frame)) {
                out << "(" << f->getPosition().x << "," << f->getPosition().y << ")";
            } else if (auto* f = dynamic_cast<wick::extension::ActionScaleFrame*>(frame)) {
                out << "(" << f->getScaleX() << "," << f->getScaleY() << ")";
            } else if (auto* f = dynamic_cast<wick::extension::ActionRotationFrame*>(frame)) {
                out << f->getRotation();
            } else if (auto* f = dynamic_cast<wick::extension::ActionTintFrame*>(frame)) {
                // The cast to int prints numbers; a colour byte would otherwise be streamed as a
                // character.
                out << "(" << int(f->getColor().r) << "," << int(f->getColor().g) << "," << int(f->getColor().b) << ")";
            } else if (auto* f = dynamic_cast<wick::extension::ActionFadeFrame*>(frame)) {
                // Prints the opacity as the byte in use, so an entry of 300 shows as 44.
                out << int(f->getOpacityByte());
            }
        }
    }
    return out.str();
}

// An action object and its tracks, one line each: name, loop, unit time
// and total time, then per track its tag, whether it found a target, and
// its frames.
inline std::string describe(wick::extension::ActionObject* object) {
    // A track without a target still gets its line, with "no target" and its frames, so a failed
    // lookup shows up in the comparison instead of dropping out of it.
    std::ostringstream out;
    out << "'" << object->getName() << "' loop " << object->getLoop() << " unit " << object->getUnitTime()
        << " total " << object->getTotalTime();
    for (unsigned int i = 0; i < object->getActionNodeList()->count(); ++i) {
        wick::extension::ActionNode* node = nodeAt(object, i);
        out << "\n  tag " << node->getActionTag() << (node->getObject() ? " target" : " no target") << ": "
            << describe(node);
    }
    return out.str();
}

// Files every test loaded an empty list again, so that the process-wide
// manager lets go of their widgets while the director that made them is
// still there.
inline void forget(const std::vector<std::string>& fileNames) {
    for (const std::string& name : fileNames) {
        // A null value in place of the section leaves the name with an empty list, and the null
        // root gives the manager no widget to search or hold.
        wick::extension::ActionManager::getInstance()->initWithDictionary(
            name.c_str(), wick::extension::JsonDictionaryHelper::nullValue(), nullptr);
    }
}

}  // namespace actiontest
