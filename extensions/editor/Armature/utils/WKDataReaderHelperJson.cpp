// The JSON armature export, read through the JSON getters only.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/base/WKLog.h"
#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/datas/WKArmatureData.h"
#include "extensions/editor/Armature/datas/WKArmatureDisplayData.h"
#include "extensions/editor/Armature/datas/WKBoneData.h"
#include "extensions/editor/Armature/datas/WKContourData.h"
#include "extensions/editor/Armature/datas/WKFrameData.h"
#include "extensions/editor/Armature/datas/WKMovementBoneData.h"
#include "extensions/editor/Armature/datas/WKMovementData.h"
#include "extensions/editor/Armature/datas/WKParticleDisplayData.h"
#include "extensions/editor/Armature/datas/WKSpriteDisplayData.h"
#include "extensions/editor/Armature/datas/WKTextureData.h"
#include "extensions/editor/Armature/utils/WKArmatureDataManager.h"
#include "extensions/editor/Armature/utils/WKDataReaderHelper.h"
#include "extensions/editor/Json/JsonDictionaryHelper.h"
#include "extensions/editor/Json/JsonParse.h"

namespace wick {
namespace extension {

namespace {

// All member reads in this file go through this one shared helper, so the decoders need no JSON
// state of their own beyond the value they are given.
JsonDictionaryHelper* json() {
    return JsonDictionaryHelper::sharedHelper();
}

// The string member into `target` when it is a string; otherwise the target
// keeps its value.
void readString(const rapidjson::Value& value, const char* key, std::string* target) {
    // The null default marks a missing string, so a string that is present but empty still
    // replaces the target.
    if (const char* text = json()->getStringValue(value, key, nullptr)) {
        *target = text;
    }
}

// The array member `key`; the null value when there is none or it is no
// array. Elements are then taken from it by position: looking the member up
// again for every element would cost the object's size per element.
const rapidjson::Value& arrayMember(const rapidjson::Value& value, const char* key) {
    const rapidjson::Value& array = json()->getSubDictionary(value, key);
    return array.IsArray() ? array : JsonDictionaryHelper::nullValue();
}

// Anything that is not an array counts as zero elements, so the null value from arrayMember gives
// a loop with no passes. The size is capped at INT_MAX because rapidjson's size type is unsigned
// and the loops index with int; a larger size could turn negative in the cast.
int elementCount(const rapidjson::Value& array) {
    return array.IsArray() ? static_cast<int>(std::min<rapidjson::SizeType>(array.Size(), INT_MAX)) : 0;
}

// Calls `decode` for every element of the array member, in order.
template <typename Decode>
void eachElement(const rapidjson::Value& value, const char* key, Decode decode) {
    // The member is looked up once and its elements are then taken by position. A missing member
    // means `decode` is not called at all, which leaves the object being filled without children.
    const rapidjson::Value& array = arrayMember(value, key);
    const int count = elementCount(array);
    for (int i = 0; i < count; ++i) {
        decode(json()->getArrayElement(array, i));
    }
}

// A number element as a float (saturating at the float range), else `def`.
float floatElement(const rapidjson::Value& element, float def) {
    if (!element.IsNumber()) {
        return def;
    }
    // The range is checked while the value is still a double, because converting a double outside
    // the float range is undefined behaviour. For example, 1e39 becomes FLT_MAX and -1e39 becomes
    // -FLT_MAX.
    const double value = element.GetDouble();
    if (value > FLT_MAX) {
        return FLT_MAX;
    }
    if (value < -FLT_MAX) {
        return -FLT_MAX;
    }
    return static_cast<float>(value);
}

}  // namespace

// Parses the whole text, then decodes armatures, animations and textures in that order and
// registers each with the manager under the file's name. `dataInfo` carries state between the
// steps: the content scale set here and the data version set by decodeArmatureJson steer the
// decoders that follow. The text must end in a null character, since its length comes from strlen.
void WKDataReaderHelper::addDataFromJsonCache(const char* jsonText, _DataInfo* dataInfo) {
    if (!jsonText || !dataInfo) {
        return;
    }
    rapidjson::Document document;
    // Parsing comes before any registration, so text that fails to parse leaves the manager
    // untouched.
    if (!parseJsonText(document, jsonText, std::strlen(jsonText))) {
        WKLog("WKDataReaderHelper: %s is not a JSON armature export", HostQuote::quoted(dataInfo->filename).c_str());
        return;
    }
    WKArmatureDataManager* manager = WKArmatureDataManager::sharedArmatureDataManager();
    // This points into dataInfo->filename, so that string must not change while the lambdas below
    // still use the pointer.
    const char* file = dataInfo->filename.c_str();
    // The scale has to be in place before the first decode call, because positions are multiplied
    // by it as they are read.
    dataInfo->contentScale = json()->getFloatValue(document, "content_scale", 1.0f);

    eachElement(document, "armature_data", [&](const rapidjson::Value& element) {
        // The decode functions return a new object that their caller must release. It is released
        // only after the manager has taken it, and its name is read before that, so nothing may
        // use the pointer after the release. Animations, textures and the nested objects further
        // down follow the same pattern.
        WKArmatureData* armatureData = decodeArmatureJson(element, dataInfo);
        manager->addArmatureData(armatureData->name.c_str(), armatureData, file);
        armatureData->release();
    });
    // Animations read with the data version of the armature decoded last.
    eachElement(document, "animation_data", [&](const rapidjson::Value& element) {
        // With armatures of versions 1.0 and 0.2 in that order, all animations are read as 0.2. If
        // the export lists no armature, the version that the caller left in `dataInfo` applies.
        WKAnimationData* animationData = decodeAnimationJson(element, dataInfo);
        manager->addAnimationData(animationData->name.c_str(), animationData, file);
        animationData->release();
    });
    eachElement(document, "texture_data", [&](const rapidjson::Value& element) {
        // Textures take no `dataInfo`, so neither the content scale nor the data version affects
        // them.
        WKTextureData* textureData = decodeTextureJson(element);
        manager->addTextureData(textureData->name.c_str(), textureData, file);
        textureData->release();
    });

    if (manager->isAutoLoadSpriteFile()) {
        const rapidjson::Value& entries = arrayMember(document, "config_file_path");
        const int count = elementCount(entries);
        // This loop is written out because eachElement has no way to stop early.
        for (int i = 0; i < count; ++i) {
            const rapidjson::Value& entry = json()->getArrayElement(entries, i);
            if (!entry.IsString()) {
                // An entry that is no string ends the list.
                break;
            }
            addSpriteSheet(entry.GetString(), dataInfo);
        }
    }
}

// Builds an armature and its bones. A missing version reads as 0.1, which is below every version
// threshold tested in this file and so selects the oldest layout.
WKArmatureData* WKDataReaderHelper::decodeArmatureJson(const rapidjson::Value& value, _DataInfo* dataInfo) {
    WKArmatureData* armatureData = new WKArmatureData();
    readString(value, "name", &armatureData->name);
    armatureData->dataVersion = json()->getFloatValue(value, "version", 0.1f);
    // The version must be published before the bones are decoded, because decodeNodeJson tests it
    // to decide whether to read a colour.
    dataInfo->dataVersion = armatureData->dataVersion;
    eachElement(value, "bone_data", [&](const rapidjson::Value& element) {
        WKBoneData* boneData = decodeBoneJson(element, dataInfo);
        armatureData->addBoneData(boneData);
        boneData->release();
    });
    return armatureData;
}

// The bone's own transform comes from decodeNodeJson, which frames use too. A bone without a
// "parent" string keeps the parentName it was constructed with.
WKBoneData* WKDataReaderHelper::decodeBoneJson(const rapidjson::Value& value, _DataInfo* dataInfo) {
    WKBoneData* boneData = new WKBoneData();
    decodeNodeJson(boneData, value, dataInfo);
    readString(value, "name", &boneData->name);
    readString(value, "parent", &boneData->parentName);
    eachElement(value, "display_data", [&](const rapidjson::Value& element) {
        WKDisplayData* displayData = decodeBoneDisplayJson(element, dataInfo);
        boneData->addDisplayData(displayData);
        displayData->release();
    });
    return boneData;
}

// Fills the fields that bones and frames share. Only x and y are multiplied by the content scale,
// so x = 10 at a scale of 0.5 becomes 5; skew and scale factors are taken as they stand.
void WKDataReaderHelper::decodeNodeJson(WKBaseData* node, const rapidjson::Value& value, _DataInfo* dataInfo) {
    node->x = json()->getFloatValue(value, "x", 0.0f) * dataInfo->contentScale;
    node->y = json()->getFloatValue(value, "y", 0.0f) * dataInfo->contentScale;
    node->zOrder = json()->getIntValue(value, "z", 0);
    node->skewX = json()->getFloatValue(value, "kX", 0.0f);
    node->skewY = json()->getFloatValue(value, "kY", 0.0f);
    node->scaleX = json()->getFloatValue(value, "cX", 1.0f);
    node->scaleY = json()->getFloatValue(value, "cY", 1.0f);
    // A colour is read only from version 1.1 on. Otherwise the node keeps the colour values it was
    // constructed with, and isUseColorInfo is not set here.
    if (dataInfo->dataVersion >= 1.1f && json()->checkKeyExists(value, "color")) {
        const rapidjson::Value& colour = json()->getSubDictionary(value, "color");
        node->a = json()->getIntValue(colour, "a", 255);
        node->r = json()->getIntValue(colour, "r", 255);
        node->g = json()->getIntValue(colour, "g", 255);
        node->b = json()->getIntValue(colour, "b", 255);
        node->isUseColorInfo = true;
    }
}

// Creates the display object that fits the type number and does not return null: an unlisted type
// yields a sprite display with neither name nor skin read.
WKDisplayData* WKDataReaderHelper::decodeBoneDisplayJson(const rapidjson::Value& value, _DataInfo* dataInfo) {
    const int type = json()->getIntValue(value, "displayType", 0);
    WKDisplayData* displayData = nullptr;
    switch (type) {
        case kWKDisplaySprite: {
            WKSpriteDisplayData* sprite = new WKSpriteDisplayData();
            readString(value, "name", &sprite->displayName);
            const rapidjson::Value& skins = arrayMember(value, "skin_data");
            // Only the first skin entry is used. Its offsets are scaled like node positions; with
            // no entry, skinData keeps its constructed values.
            if (elementCount(skins) > 0) {
                const rapidjson::Value& skin = json()->getArrayElement(skins, 0);
                sprite->skinData.x = json()->getFloatValue(skin, "x", 0.0f) * dataInfo->contentScale;
                sprite->skinData.y = json()->getFloatValue(skin, "y", 0.0f) * dataInfo->contentScale;
                sprite->skinData.scaleX = json()->getFloatValue(skin, "cX", 1.0f);
                sprite->skinData.scaleY = json()->getFloatValue(skin, "cY", 1.0f);
                sprite->skinData.skewX = json()->getFloatValue(skin, "kX", 0.0f);
                sprite->skinData.skewY = json()->getFloatValue(skin, "kY", 0.0f);
            }
            displayData = sprite;
            break;
        }
        case kWKDisplayArmature:
            displayData = new WKArmatureDisplayData();
            readString(value, "name", &displayData->displayName);
            break;
        case kWKDisplayParticle:
            displayData = new WKParticleDisplayData();
            // A particle takes its display name from "plist", passed through dataFilePath, and not
            // from "name" as the other types do.
            if (const char* plist = json()->getStringValue(value, "plist", nullptr)) {
                displayData->displayName = dataFilePath(plist, dataInfo);
            }
            break;
        default:
            displayData = new WKSpriteDisplayData();
            break;
    }
    // The raw number is stored even when the default branch was taken, so an unlisted type stays
    // visible to later code.
    displayData->displayType = type;
    return displayData;
}

// Decodes the tree of movements, bones within a movement, and frames. The frames depend on the
// data version, so `dataInfo` must already hold it.
WKAnimationData* WKDataReaderHelper::decodeAnimationJson(const rapidjson::Value& value, _DataInfo* dataInfo) {
    WKAnimationData* animationData = new WKAnimationData();
    readString(value, "name", &animationData->name);
    eachElement(value, "mov_data", [&](const rapidjson::Value& element) {
        WKMovementData* movementData = decodeMovementJson(element, dataInfo);
        animationData->addMovement(movementData);
        movementData->release();
    });
    return animationData;
}

WKMovementData* WKDataReaderHelper::decodeMovementJson(const rapidjson::Value& value, _DataInfo* dataInfo) {
    WKMovementData* movementData = new WKMovementData();
    readString(value, "name", &movementData->name);
    // The speed counts only beside a duration.
    if (json()->checkKeyExists(value, "dr")) {
        movementData->scale = json()->getFloatValue(value, "sc", 1.0f);
    }
    movementData->duration = json()->getIntValue(value, "dr", 0);
    movementData->durationTo = json()->getIntValue(value, "to", 0);
    movementData->durationTween = json()->getIntValue(value, "drTW", 0);
    // A movement without "lp" loops.
    movementData->loop = json()->getBoolValue(value, "lp", true);
    movementData->tweenEasing = json()->getIntValue(value, "twE", 0);
    eachElement(value, "mov_bone_data", [&](const rapidjson::Value& element) {
        WKMovementBoneData* movementBoneData = decodeMovementBoneJson(element, dataInfo);
        movementData->addMovementBoneData(movementBoneData);
        movementBoneData->release();
    });
    return movementData;
}

// Reads one bone's track within a movement. The data version decides how frames get their numbers
// and which finishing steps run after the loop.
WKMovementBoneData* WKDataReaderHelper::decodeMovementBoneJson(const rapidjson::Value& value, _DataInfo* dataInfo) {
    WKMovementBoneData* movementBoneData = new WKMovementBoneData();
    readString(value, "name", &movementBoneData->name);
    movementBoneData->delay = json()->getFloatValue(value, "dl", 0.0f);
    const bool numbered = dataInfo->dataVersion < 0.3f;
    eachElement(value, "frame_data", [&](const rapidjson::Value& element) {
        WKFrameData* frameData = decodeFrameJson(element, dataInfo);
        // The frame is added first and numbered afterwards through the same pointer, so the
        // release has to stay last. With durations 5, 3 and 4 and a total starting at 0, the
        // frames are numbered 0, 5 and 8 and the total ends at 12.
        movementBoneData->addFrameData(frameData);
        if (numbered) {
            // Before 0.3 frames carry no number: it is the running sum of
            // the durations.
            frameData->frameID = frameNumber(movementBoneData->duration);
            movementBoneData->duration += frameData->duration;
        }
        frameData->release();
    });
    // Both finishing steps wait until all frames are present. Skews are smoothed before the
    // closing frame is added, so the smoothing does not see that frame; a version such as 0.5 gets
    // the smoothing but no closing frame.
    if (dataInfo->dataVersion < 1.0f) {
        smoothSkews(movementBoneData);
    }
    if (numbered) {
        addClosingFrame(movementBoneData);
    }
    return movementBoneData;
}

WKFrameData* WKDataReaderHelper::decodeFrameJson(const rapidjson::Value& value, _DataInfo* dataInfo) {
    WKFrameData* frameData = new WKFrameData();
    decodeNodeJson(frameData, value, dataInfo);
    frameData->tweenEasing = json()->getIntValue(value, "twE", 0);
    frameData->displayIndex = json()->getIntValue(value, "dI", 0);
    frameData->blendFunc.src = static_cast<uint32_t>(json()->getIntValue(value, "bd_src", 1));
    frameData->blendFunc.dst = static_cast<uint32_t>(json()->getIntValue(value, "bd_dst", 771));
    frameData->isTween = json()->getBoolValue(value, "tweenFrame", true);
    readString(value, "evt", &frameData->strEvent);
    // Exactly one of the two is read. From 0.3 on a frame states its own number; before that it
    // states a length, 1 if absent, which decodeMovementBoneJson adds up.
    if (dataInfo->dataVersion >= 0.3f) {
        frameData->frameID = json()->getIntValue(value, "fi", 0);
    } else {
        frameData->duration = json()->getIntValue(value, "dr", 1);
    }
    const rapidjson::Value& easing = arrayMember(value, "twEP");
    const int count = elementCount(easing);
    if (count > 0) {
        std::vector<float> params(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // An element that is no number becomes 0 instead of being dropped, so later parameters
            // keep their positions.
            params[static_cast<size_t>(i)] = floatElement(json()->getArrayElement(easing, i), 0.0f);
        }
        // The buffer ends with this block, so the pointer is good only during the call.
        frameData->setEasingParams(params.data(), count);
    }
    return frameData;
}

WKTextureData* WKDataReaderHelper::decodeTextureJson(const rapidjson::Value& value) {
    WKTextureData* textureData = new WKTextureData();
    readString(value, "name", &textureData->name);
    textureData->width = json()->getFloatValue(value, "width", 0.0f);
    textureData->height = json()->getFloatValue(value, "height", 0.0f);
    textureData->pivotX = json()->getFloatValue(value, "pX", 0.0f);
    textureData->pivotY = json()->getFloatValue(value, "pY", 0.0f);
    eachElement(value, "contour_data", [&](const rapidjson::Value& element) {
        WKContourData* contourData = decodeContourJson(element);
        textureData->addContourData(contourData);
        contourData->release();
    });
    return textureData;
}

WKContourData* WKDataReaderHelper::decodeContourJson(const rapidjson::Value& value) {
    WKContourData* contourData = new WKContourData();
    // Vertices are listed from the last to the first.
    const rapidjson::Value& vertices = arrayMember(value, "vertex");
    // Vertices A, B, C are added as C, B, A. The index must be signed: an empty list starts at -1
    // and the loop does not run.
    for (int i = elementCount(vertices) - 1; i >= 0; --i) {
        const rapidjson::Value& element = json()->getArrayElement(vertices, i);
        const WKPoint vertex(json()->getFloatValue(element, "x", 0.0f), json()->getFloatValue(element, "y", 0.0f));
        contourData->addVertex(&vertex);
    }
    return contourData;
}

}  // namespace extension
}  // namespace wick
