// The reader's file handling, shared helpers and the XML export.
#include "extensions/editor/Armature/utils/WKDataReaderHelper.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "engine/base/WKLog.h"
#include "engine/files/WKFileUtils.h"
#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKArmatureDisplayData.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKContourData.h"
#include "extensions/editor/Armature/datas/WKFrameData.h"
#include "extensions/editor/Armature/datas/WKMovementBoneData.h"
#include "extensions/editor/Armature/datas/WKMovementData.h"
#include "extensions/editor/Armature/datas/WKSpriteDisplayData.h"
#include "extensions/editor/Armature/datas/WKTextureData.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "extensions/editor/Armature/utils/WKParentFrameIndex.h"
#include "extensions/editor/Armature/utils/WKTransformHelper.h"

namespace wick {
namespace extension {

using tinyxml2::XMLElement;

namespace {

const double kPi = 3.14159265358979323846;
const float kDegreesToRadians = 0.017453292f;

// A missing attribute reads as an empty string, since tinyxml2 returns null for it and building a
// std::string from null is undefined. Where "absent" must be told from "empty", the decoders call
// Attribute themselves and leave the field alone on null.
const char* attributeText(const XMLElement* element, const char* name) {
    const char* text = element->Attribute(name);
    return text ? text : "";
}

// "twE": "NaN" for none, 2 standing for 3; absent or not an integer keeps
// the current value.
void readTweenEasing(const XMLElement* element, int* tweenEasing) {
    const char* text = element->Attribute("twE");
    if (!text) {
        return;
    }
    // The text is compared before it is parsed as a number: "NaN" is no integer, so the query
    // below would fail and keep the current value instead of setting 0.
    if (std::strcmp(text, "NaN") == 0) {
        *tweenEasing = 0;
        return;
    }
    int value = 0;
    if (element->QueryIntAttribute("twE", &value) == tinyxml2::XML_SUCCESS) {
        *tweenEasing = value == 2 ? 3 : value;
    }
}

// Maps an export's blend mode number to a source and destination factor pair. A number without a
// case, 0 included, gets the usual blend for premultiplied alpha, so an unknown mode still draws
// as an ordinary picture.
wkBlendFunc blendFor(int mode) {
    switch (mode) {
        case 3:
            return wkBlendFunc{774, 771};  // GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA
        case 5:
            return wkBlendFunc{1, 769};  // GL_ONE, GL_ONE_MINUS_SRC_COLOR
        case 8:
            return wkBlendFunc{770, 1};  // GL_SRC_ALPHA, GL_ONE
        default:
            return wkBlendFunc{1, 771};  // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    }
}

// offset + multiplier x 2.55, truncated, then clamped to a byte: without the
// clamp, 255.99 + 10 would wrap through the low 8 bits to 9.
int colourChannel(int multiplier, int offset) {
    // The product is formed in double, so no int multiplier can overflow it, and the clamp comes
    // before the cast back to int. A multiplier of 50 with offset 10 gives about 137.5 and is cut
    // to 137; multiplier 0 with offset -20 gives -20 and is raised to 0.
    const double value = std::trunc(multiplier * 2.55 + offset);
    return static_cast<int>(std::min(255.0, std::max(0.0, value)));
}

// Position and skew of a frame element, as the frame and the parent-frame
// readings share them.
void readFramePlacement(const XMLElement* element, const _DataInfo* dataInfo, WKBaseData* node) {
    // From version 2.0 on, the position attributes carry a prefix, while kX and kY keep their
    // names in both layouts. Each value is stored only when its query succeeds, so a missing or
    // unreadable attribute leaves what the record's constructor set.
    const bool prefixed = dataInfo->xmlVersion >= 2.0f;
    float value = 0.0f;
    if (element->QueryFloatAttribute(prefixed ? "wick_x" : "x", &value) == tinyxml2::XML_SUCCESS) {
        node->x = value;
    }
    if (element->QueryFloatAttribute(prefixed ? "wick_y" : "y", &value) == tinyxml2::XML_SUCCESS) {
        // The vertical axis of the export points the other way, so y changes its sign here, and
        // skewY below does the same. Angles arrive in degrees: kX="90" is stored as about 1.5708
        // and kY="90" as about -1.5708. Changing one sign without the other would skew pictures
        // against their positions.
        node->y = -value;
    }
    if (element->QueryFloatAttribute("kX", &value) == tinyxml2::XML_SUCCESS) {
        node->skewX = value * kDegreesToRadians;
    }
    if (element->QueryFloatAttribute("kY", &value) == tinyxml2::XML_SUCCESS) {
        node->skewY = -value * kDegreesToRadians;
    }
}

}  // namespace

WKDataReaderHelper* WKDataReaderHelper::sharedDataReaderHelper() {
    static WKDataReaderHelper* s_reader = new WKDataReaderHelper();
    return s_reader;
}

// The list sits in a function-local static, so it is built on the first call and is ready even if
// that call comes from another static's initialisation. It is returned by reference because
// addDataFromFile and removeConfigFile both change it in place.
std::vector<std::string>& WKDataReaderHelper::loadedFiles() {
    static std::vector<std::string> s_files;
    return s_files;
}

void WKDataReaderHelper::addDataFromFile(const char* filePath) {
    if (!filePath) {
        return;
    }
    std::vector<std::string>& files = loadedFiles();
    const std::string path = filePath;
    if (std::find(files.begin(), files.end(), path) != files.end()) {
        return;
    }
    // The path is noted before the file is opened, so a file that cannot be read or decoded also
    // counts as loaded and is not tried again until removeConfigFile drops it. The comparison is
    // by exact text: two spellings of one file are two entries.
    files.push_back(path);

    _DataInfo dataInfo;
    dataInfo.filename = path;
    const size_t slash = path.rfind('/');
    dataInfo.baseFilePath = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // The extension runs from the last dot of the whole path, dot included: "ui/hero.ExportJson"
    // gives ".ExportJson". If the only dot is in a folder name, as in "ui.v2/hero", the result is
    // ".v2/hero", which matches no format below, so nothing is registered.
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);

    WKFileUtils* fileUtils = WKFileUtils::sharedFileUtils();
    const std::string fullPath = fileUtils->fullPathForFilename(filePath);
    unsigned long size = 0;
    unsigned char* bytes = fileUtils->getFileData(fullPath.c_str(), extension == ".csb" ? "rb" : "r", &size);
    if (!bytes) {
        WKLog("WKDataReaderHelper: cannot read armature export %s", HostQuote::quoted(filePath).c_str());
        return;
    }
    // The bytes are copied into a string so that the buffer can be freed at once, whichever
    // decoder runs, and so that the text formats get the terminating zero they need. The binary
    // decoder is given data and size instead, because zero bytes are ordinary content there and
    // would cut a C string short.
    const std::string content(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;

    if (extension == ".xml") {
        addDataFromXmlCache(content.c_str(), &dataInfo);
    } else if (extension == ".json" || extension == ".ExportJson") {
        addDataFromJsonCache(content.c_str(), &dataInfo);
    } else if (extension == ".csb") {
        addDataFromBinaryCache(content.data(), content.size(), &dataInfo);
    }
}

void WKDataReaderHelper::removeConfigFile(const char* configFile) {
    if (!configFile) {
        return;
    }
    std::vector<std::string>& files = loadedFiles();
    // Testing i before the decrement lets an unsigned index count down to 0 and stop, and an empty
    // list skips the body. The search runs from the back, so the entry removed is the last match.
    for (size_t i = files.size(); i-- > 0;) {
        if (files[i] == configFile) {
            files.erase(files.begin() + static_cast<long>(i));
            return;
        }
    }
}

void WKDataReaderHelper::smoothSkews(WKMovementBoneData* movementBoneData) {
    const int count = static_cast<int>(movementBoneData->frameList.count());
    // Walking backwards lets a corrected frame serve as "current" in the next step, so a
    // correction carries on towards the start; the last frame is the fixed reference. With skews
    // 3.0 then -3.0 the difference is -6.0, so the earlier one becomes about -3.28. Tweening then
    // covers 0.28 radians instead of nearly a full turn the wrong way. Lists of zero or one frame
    // are left alone.
    for (int j = count - 1; j > 0; --j) {
        WKFrameData* current = movementBoneData->getFrameData(j);
        WKFrameData* previous = movementBoneData->getFrameData(j - 1);
        const float skewX = current->skewX - previous->skewX;
        if (skewX < -kPi || skewX > kPi) {
            previous->skewX = static_cast<float>(skewX < 0 ? previous->skewX - 2 * kPi : previous->skewX + 2 * kPi);
        }
        const float skewY = current->skewY - previous->skewY;
        if (skewY < -kPi || skewY > kPi) {
            previous->skewY = static_cast<float>(skewY < 0 ? previous->skewY - 2 * kPi : previous->skewY + 2 * kPi);
        }
    }
}

int WKDataReaderHelper::frameNumber(double frames) {
    // NaN needs its own test: it compares false with both limits below and would reach the cast,
    // and casting a double that does not fit an int is undefined. Values within range lose their
    // fraction towards zero, so 7.9 becomes 7.
    if (std::isnan(frames)) {
        return 0;
    }
    if (frames <= INT_MIN) {
        return INT_MIN;
    }
    if (frames >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(frames);
}

void WKDataReaderHelper::addClosingFrame(WKMovementBoneData* movementBoneData) {
    const unsigned int count = movementBoneData->frameList.count();
    if (count == 0) {
        return;
    }
    // Call this once the timeline's duration is final. Frames lasting 5 and 10 are numbered 0 and
    // 5, and the copy lands at 15, so the last pose has an end point to hold until. The copied
    // frameID is overwritten for that reason. A timeline without frames has nothing to copy and
    // stays empty.
    WKFrameData* closing = new WKFrameData();
    closing->copy(movementBoneData->getFrameData(static_cast<int>(count - 1)));
    closing->frameID = frameNumber(movementBoneData->duration);
    movementBoneData->addFrameData(closing);
    closing->release();
}

std::string WKDataReaderHelper::dataFilePath(const char* name, const _DataInfo* dataInfo) {
    if (!name || !*name) {
        WKLog("WKDataReaderHelper: %s names an empty file; skipped", HostQuote::quoted(dataInfo->filename).c_str());
        return std::string();
    }
    // Held to the resource folders like every name a data file gives; a
    // refusal is logged there with the export and the name.
    return WKFileUtils::sharedFileUtils()->dataFilePathRelativeToFile(name, dataInfo->filename.c_str());
}

void WKDataReaderHelper::addSpriteSheet(const char* entry, const _DataInfo* dataInfo) {
    const std::string path = dataFilePath(entry, dataInfo);
    if (path.empty()) {
        return;
    }
    // The extension is cut where the entry as written has it, so a folder
    // with a dot in its name is the entry's own business.
    const bool hasDot = std::string(entry).find('.') != std::string::npos;
    // Cutting at the last dot of the joined path without the test on the entry would damage an
    // entry that has no extension: "hero" in folder "ui.v2/" would shrink to "ui". An entry
    // "hero.png" in "ui/" becomes the stem "ui/hero", from which both file names are built.
    const std::string stem = hasDot ? path.substr(0, path.rfind('.')) : path;
    WKArmatureDataManager::sharedArmatureDataManager()->addSpriteFrameFromFile(
        (stem + ".plist").c_str(), (stem + ".png").c_str(), dataInfo->filename.c_str());
}

void WKDataReaderHelper::addDataFromXmlCache(const char* xmlText, _DataInfo* dataInfo) {
    if (!xmlText || !dataInfo) {
        return;
    }
    tinyxml2::XMLDocument document;
    // The root stays null both when parsing fails and when the document has no root element, so
    // one test covers the two cases. The document owns the elements, and the element pointers
    // passed to the decoders are valid only until this method returns.
    const XMLElement* root = nullptr;
    if (document.Parse(xmlText) == tinyxml2::XML_SUCCESS) {
        root = document.RootElement();
    }
    if (!root) {
        WKLog("WKDataReaderHelper: %s is not an XML armature export", HostQuote::quoted(dataInfo->filename).c_str());
        return;
    }
    // This must be read before any section is decoded, because frames and textures pick their
    // attribute names by it. A root without a readable version keeps the value already in
    // dataInfo, which starts at 0 and so selects the unprefixed names.
    root->QueryFloatAttribute("version", &dataInfo->xmlVersion);
    WKArmatureDataManager* manager = WKArmatureDataManager::sharedArmatureDataManager();
    const char* file = dataInfo->filename.c_str();

    // Armatures first: an animation finds its skeleton by name.
    if (const XMLElement* armatures = root->FirstChildElement("armatures")) {
        for (const XMLElement* e = armatures->FirstChildElement("armature"); e; e = e->NextSiblingElement("armature")) {
            WKArmatureData* armatureData = decodeArmatureXml(e, dataInfo);
            manager->addArmatureData(armatureData->name.c_str(), armatureData, file);
            armatureData->release();
        }
    }
    if (const XMLElement* animations = root->FirstChildElement("animations")) {
        for (const XMLElement* e = animations->FirstChildElement("animation"); e;
             e = e->NextSiblingElement("animation")) {
            // The decoder asks the data manager for the armature with the animation's name, which
            // is why the loop above has to register the armatures before this one starts. Each
            // record is registered under the export's path.
            WKAnimationData* animationData = decodeAnimationXml(e, dataInfo);
            manager->addAnimationData(animationData->name.c_str(), animationData, file);
            animationData->release();
        }
    }
    if (const XMLElement* atlas = root->FirstChildElement("TextureAtlas")) {
        for (const XMLElement* e = atlas->FirstChildElement("SubTexture"); e; e = e->NextSiblingElement("SubTexture")) {
            WKTextureData* textureData = decodeTextureXml(e, dataInfo);
            manager->addTextureData(textureData->name.c_str(), textureData, file);
            textureData->release();
        }
    }
}

WKArmatureData* WKDataReaderHelper::decodeArmatureXml(const XMLElement* element, _DataInfo* dataInfo) {
    WKArmatureData* armatureData = new WKArmatureData();
    armatureData->name = attributeText(element, "name");
    for (const XMLElement* e = element->FirstChildElement("b"); e; e = e->NextSiblingElement("b")) {
        WKBoneData* boneData = decodeBoneXml(e, dataInfo);
        armatureData->addBoneData(boneData);
        boneData->release();
    }
    return armatureData;
}

WKBoneData* WKDataReaderHelper::decodeBoneXml(const XMLElement* element, _DataInfo* dataInfo) {
    WKBoneData* boneData = new WKBoneData();
    boneData->name = attributeText(element, "name");
    // A bone without a parent keeps parentName as constructed. decodeMovementXml tests that string
    // for being empty to tell root bones from children, and otherwise uses it to find the parent's
    // element.
    if (const char* parent = element->Attribute("parent")) {
        boneData->parentName = parent;
    }
    element->QueryIntAttribute("z", &boneData->zOrder);
    for (const XMLElement* e = element->FirstChildElement("d"); e; e = e->NextSiblingElement("d")) {
        WKDisplayData* displayData = decodeBoneDisplayXml(e, dataInfo);
        boneData->addDisplayData(displayData);
        displayData->release();
    }
    return boneData;
}

WKDisplayData* WKDataReaderHelper::decodeBoneDisplayXml(const XMLElement* element, _DataInfo* dataInfo) {
    int isArmature = 0;
    // The flag is read as an integer, so a text such as "true" fails to parse, leaves 0 and yields
    // a sprite display. Any non-zero number selects the armature display.
    element->QueryIntAttribute("isArmature", &isArmature);
    WKDisplayData* displayData = nullptr;
    if (isArmature != 0) {
        displayData = new WKArmatureDisplayData();
    } else {
        displayData = new WKSpriteDisplayData();
    }
    if (const char* name = element->Attribute("name")) {
        displayData->displayName = name;
    }
    return displayData;
}

WKAnimationData* WKDataReaderHelper::decodeAnimationXml(const XMLElement* element, _DataInfo* dataInfo) {
    WKAnimationData* animationData = new WKAnimationData();
    animationData->name = attributeText(element, "name");
    // The link between an animation and its skeleton is the shared name alone. When no such
    // armature is registered, the result is null and decodeMovementXml reads the bones as having
    // no parent, so their frames stay as the export places them.
    WKArmatureData* armatureData =
        WKArmatureDataManager::sharedArmatureDataManager()->getArmatureData(animationData->name.c_str());
    for (const XMLElement* e = element->FirstChildElement("mov"); e; e = e->NextSiblingElement("mov")) {
        WKMovementData* movementData = decodeMovementXml(e, armatureData, dataInfo);
        animationData->addMovement(movementData);
        movementData->release();
    }
    return animationData;
}

WKMovementData* WKDataReaderHelper::decodeMovementXml(const XMLElement* element, WKArmatureData* armatureData,
                                                      _DataInfo* dataInfo) {
    WKMovementData* movementData = new WKMovementData();
    movementData->name = attributeText(element, "name");
    element->QueryIntAttribute("dr", &movementData->duration);
    element->QueryIntAttribute("to", &movementData->durationTo);
    element->QueryIntAttribute("drTW", &movementData->durationTween);
    int loop = 0;
    // The loop flag passes through an int and is assigned only on success, so a movement without
    // "lp" keeps the record's default instead of being switched off by the local 0.
    if (element->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS) {
        movementData->loop = loop != 0;
    }
    readTweenEasing(element, &movementData->tweenEasing);

    // The first bone element of each name, and the frames of each parent
    // once laid out: a parent shared by many bones is read once, not once
    // per child.
    std::unordered_map<std::string, const XMLElement*> boneElements;
    for (const XMLElement* b = element->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        // emplace ignores a name that is already present, which is what makes the first element of
        // a name win. Collecting the names in a pass of its own also lets a child find its parent
        // when the parent is written after it.
        boneElements.emplace(attributeText(b, "name"), b);
    }
    std::unordered_map<const XMLElement*, std::unique_ptr<WKParentFrameIndex>> parentFrames;
    const WKParentFrameIndex noParent(nullptr);

    const XMLElement* e = element->FirstChildElement("b");
    while (e) {
        const char* boneName = attributeText(e, "name");
        if (movementData->getMovementBoneData(boneName)) {
            // A bone the movement already has: the walk goes on with the
            // next element, whatever its name.
            e = e->NextSiblingElement();
            continue;
        }
        // Parent frames are taken from the XML and not from a decoded parent, whose frames have
        // already been made relative to its own parent. The shared empty index stands in when the
        // skeleton is unknown, the bone is a root, or the parent has no element in this movement.
        const WKParentFrameIndex* parent = &noParent;
        WKBoneData* boneData = armatureData ? armatureData->getBoneData(boneName) : nullptr;
        if (boneData && !boneData->parentName.empty()) {
            const auto found = boneElements.find(boneData->parentName);
            if (found != boneElements.end()) {
                // Indexing the map creates an empty slot on first use, which the next lines fill;
                // later children of the same parent reuse it. The map outlives the loop, so the
                // pointer taken from the slot stays valid for the decoding call.
                std::unique_ptr<WKParentFrameIndex>& frames = parentFrames[found->second];
                if (!frames) {
                    frames.reset(new WKParentFrameIndex(found->second));
                }
                parent = frames.get();
            }
        }
        WKMovementBoneData* movementBoneData = decodeMovementBoneXml(e, *parent, dataInfo);
        movementData->addMovementBoneData(movementBoneData);
        movementBoneData->release();
        e = e->NextSiblingElement("b");
    }
    return movementData;
}

WKMovementBoneData* WKDataReaderHelper::decodeMovementBoneXml(const XMLElement* element,
                                                              const XMLElement* parentElement, _DataInfo* dataInfo) {
    // This form suits a caller with a single bone: the index it builds lives just until the call
    // ends. decodeMovementXml uses the other overload, so that brothers and sisters share one
    // index.
    return decodeMovementBoneXml(element, WKParentFrameIndex(parentElement), dataInfo);
}

WKMovementBoneData* WKDataReaderHelper::decodeMovementBoneXml(const XMLElement* element,
                                                              const WKParentFrameIndex& parentFrames,
                                                              _DataInfo* dataInfo) {
    WKMovementBoneData* movementBoneData = new WKMovementBoneData();
    element->QueryFloatAttribute("sc", &movementBoneData->scale);
    float delay = 0.0f;
    if (element->QueryFloatAttribute("dl", &delay) == tinyxml2::XML_SUCCESS) {
        // A positive delay is stored one lower, so "dl" of 1 becomes 0 and 3 becomes 2, while zero
        // and negative values pass unchanged. Without the attribute the record's default stays.
        movementBoneData->delay = delay > 0.0f ? delay - 1.0f : delay;
    }
    movementBoneData->name = attributeText(element, "name");

    // Frame counts of a file may be anything: the running sum is kept wide,
    // so no sequence of "dr" values can overflow it.
    long long total = 0;
    size_t parentCursor = 0;
    for (const XMLElement* f = element->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
        // total is the start of the current frame at this point, so the lookup finds the parent's
        // frame for that moment; the cursor carries the search position from one frame to the
        // next. With durations 3 and 4 the frames start at 0 and 3, the duration ends as 7, and
        // the closing frame is numbered 7. Adding the duration before the lookup would pair each
        // child frame with a later parent frame.
        const XMLElement* parentFrame = parentFrames.frameAt(total, &parentCursor);
        WKFrameData* frameData = decodeFrameXml(f, parentFrame, dataInfo);
        movementBoneData->addFrameData(frameData);
        frameData->frameID = frameNumber(static_cast<double>(total));
        total += frameData->duration;
        movementBoneData->duration = static_cast<float>(total);
        frameData->release();
    }
    // The skews are smoothed after the loop because each step compares neighbours, and by then the
    // frames are already relative to the parent. Smoothing the raw angles would not do, since
    // making them relative can bring in new jumps.
    smoothSkews(movementBoneData);
    addClosingFrame(movementBoneData);
    return movementBoneData;
}

WKFrameData* WKDataReaderHelper::decodeFrameXml(const XMLElement* element, const XMLElement* parentFrame,
                                                _DataInfo* dataInfo) {
    WKFrameData* frameData = new WKFrameData();
    if (const char* text = element->Attribute("mov")) {
        frameData->strMovement = text;
    }
    if (const char* text = element->Attribute("evt")) {
        frameData->strEvent = text;
    }
    if (const char* text = element->Attribute("sd")) {
        frameData->strSound = text;
    }
    if (const char* text = element->Attribute("sdE")) {
        frameData->strSoundEffect = text;
    }
    element->QueryBoolAttribute("tweenFrame", &frameData->isTween);
    readFramePlacement(element, dataInfo, frameData);
    element->QueryFloatAttribute("cX", &frameData->scaleX);
    element->QueryFloatAttribute("cY", &frameData->scaleY);
    element->QueryIntAttribute("dr", &frameData->duration);
    element->QueryIntAttribute("dI", &frameData->displayIndex);
    element->QueryIntAttribute("z", &frameData->zOrder);
    element->QueryFloatAttribute("twR", &frameData->tweenRotate);
    int blendMode = 0;
    // The blend function is replaced only when "bd" is a readable integer. An absent attribute
    // keeps the record's default and does not go through the mapping's default case.
    if (element->QueryIntAttribute("bd", &blendMode) == tinyxml2::XML_SUCCESS) {
        frameData->blendFunc = blendFor(blendMode);
    }
    readTweenEasing(element, &frameData->tweenEasing);

    if (const XMLElement* colour = element->FirstChildElement("colorTransform")) {
        // An absent multiplier leaves its channel as it is (100 %), an
        // absent offset adds nothing; blue keeps its historical pair.
        int a = 0, r = 0, g = 0, b = 100;
        int aM = 100, rM = 100, gM = 100, bM = 0;
        colour->QueryIntAttribute("a", &a);
        colour->QueryIntAttribute("r", &r);
        colour->QueryIntAttribute("g", &g);
        colour->QueryIntAttribute("b", &b);
        colour->QueryIntAttribute("aM", &aM);
        colour->QueryIntAttribute("rM", &rM);
        colour->QueryIntAttribute("gM", &gM);
        colour->QueryIntAttribute("bM", &bM);
        // With no attributes at all, blue works out as 0 x 2.55 + 100 = 100, whereas the other
        // three start from a multiplier of 100 and an offset of 0. The colour flag is set whenever
        // the element exists, even if it is empty.
        frameData->a = colourChannel(aM, a);
        frameData->r = colourChannel(rM, r);
        frameData->g = colourChannel(gM, g);
        frameData->b = colourChannel(bM, b);
        frameData->isUseColorInfo = true;
    }

    // The parent's placement is read with the same sign and unit conversions as the frame's own,
    // so both are in one coordinate system before the frame is made relative. This has to follow
    // readFramePlacement for the frame itself. The parent's scale and colour are not read.
    if (parentFrame) {
        WKBaseData parent;
        readFramePlacement(parentFrame, dataInfo, &parent);
        WKTransformHelper::transformFromParent(*frameData, parent);
    }
    return frameData;
}

WKTextureData* WKDataReaderHelper::decodeTextureXml(const XMLElement* element, _DataInfo* dataInfo) {
    WKTextureData* textureData = new WKTextureData();
    if (const char* name = element->Attribute("name")) {
        textureData->name = name;
    }
    const bool prefixed = dataInfo->xmlVersion >= 2.0f;
    float pX = 0.0f, pY = 0.0f, width = 0.0f, height = 0.0f;
    const bool hasPX = element->QueryFloatAttribute(prefixed ? "wick_pX" : "pX", &pX) == tinyxml2::XML_SUCCESS;
    const bool hasPY = element->QueryFloatAttribute(prefixed ? "wick_pY" : "pY", &pY) == tinyxml2::XML_SUCCESS;
    element->QueryFloatAttribute("width", &width);
    element->QueryFloatAttribute("height", &height);
    // A pivot is a fraction of a size: without a positive size (or without
    // the pivot itself) the anchor stays centred, so that no infinite or NaN
    // anchor reaches a skin.
    if (hasPX && width > 0.0f) {
        // The horizontal pivot is a plain fraction: pX 50 of width 200 gives 0.25. The vertical
        // one below is measured from the opposite edge because the axis is flipped: pY 25 of
        // height 100 gives 0.75. The finite test catches what the size test lets through, such as
        // a quotient too large for a float.
        const float pivot = pX / width;
        if (std::isfinite(pivot)) {
            textureData->pivotX = pivot;
        }
    }
    if (hasPY && height > 0.0f) {
        const float pivot = (height - pY) / height;
        if (std::isfinite(pivot)) {
            textureData->pivotY = pivot;
        }
    }
    for (const XMLElement* e = element->FirstChildElement("con"); e; e = e->NextSiblingElement("con")) {
        WKContourData* contourData = decodeContourXml(e, dataInfo);
        textureData->addContourData(contourData);
        contourData->release();
    }
    return textureData;
}

WKContourData* WKDataReaderHelper::decodeContourXml(const XMLElement* element, _DataInfo* dataInfo) {
    WKContourData* contourData = new WKContourData();
    for (const XMLElement* e = element->FirstChildElement("con_vt"); e; e = e->NextSiblingElement("con_vt")) {
        float x = 0.0f, y = 0.0f;
        e->QueryFloatAttribute("x", &x);
        e->QueryFloatAttribute("y", &y);
        // The y value changes sign just as frame positions do, so the outline matches the picture
        // it belongs to. A coordinate that is missing counts as 0 and the vertex is still added,
        // which keeps the number of corners.
        const WKPoint vertex(x, -y);
        contourData->addVertex(&vertex);
    }
    return contourData;
}

}  // namespace extension
}  // namespace wick
