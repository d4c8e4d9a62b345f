#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/WKObject.h"

namespace tinyxml2 {
class XMLElement;
}

namespace wick {
namespace extension {

class CsbLoader;
struct CsbNode;
class WKAnimationData;
class WKArmatureData;
class WKBaseData;
class WKBoneData;
class WKContourData;
class WKDisplayData;
class WKFrameData;
class WKMovementBoneData;
class WKMovementData;
class WKParentFrameIndex;
class WKTextureData;

// What travels through the decoding of one export file. Every field starts
// defined: positions unscaled, the attribute names of XML exports below
// version 2.0, and the JSON default data version.
struct _DataInfo {
    // Factor for the positions of bones, frames and skins (JSON, binary).
    float contentScale = 1.0f;
    // The path exactly as given; every record is registered under it.
    std::string filename;
    // filename up to and including its last "/"; names inside the export
    // are relative to it.
    std::string baseFilePath;
    // The XML root's "version".
    float xmlVersion = 0.0f;
    // The data version of the armature being decoded (JSON, binary).
    float dataVersion = 0.1f;
};

// Turns armature exports into the armature records and registers them with
// the data manager: XML (".xml"), JSON (".json", ".ExportJson") and binary
// editor files (".csb"), chosen by the file's extension, exactly as spelled.
// A file is read once until it is forgotten (removeConfigFile, which the
// data manager calls when it unloads the file).
//
// Exports are often broken or hostile. A file that cannot be read, or whose
// text or bytes are refused as a whole, registers nothing and logs one line
// naming it; a missing or unreadable value takes its default quietly, and a
// part that cannot be read contributes nothing. Names inside an export that
// become file paths (sprite sheets, particle files) are used only when they
// are safe data-file names (relative, no ".." segment), else skipped with a
// log line. Numbers in binary exports saturate instead of overflowing, and
// frame numbers are kept within the int range, so no value can make a
// decoder overflow, divide by zero, recurse on depth or loop without end.
//
// Each decoder returns a new record holding one reference, which its caller
// hands to a container or the data manager and then releases. Main thread
// only; the list of loaded files is process-wide.
class WKDataReaderHelper : public WKObject {
public:
    static WKDataReaderHelper* sharedDataReaderHelper();

    // Reads the file (resolved through the file utilities) and registers its
    // records; nothing when the path was already given.
    static void addDataFromFile(const char* filePath);
    // Forgets the path (its last entry) so that it is read again.
    static void removeConfigFile(const char* configFile);

    // XML export held in memory (zero-terminated text).
    static void addDataFromXmlCache(const char* xmlText, _DataInfo* dataInfo);
    static WKArmatureData* decodeArmatureXml(const tinyxml2::XMLElement* element, _DataInfo* dataInfo);
    static WKBoneData* decodeBoneXml(const tinyxml2::XMLElement* element, _DataInfo* dataInfo);
    static WKDisplayData* decodeBoneDisplayXml(const tinyxml2::XMLElement* element, _DataInfo* dataInfo);
    static WKAnimationData* decodeAnimationXml(const tinyxml2::XMLElement* element, _DataInfo* dataInfo);
    static WKMovementData* decodeMovementXml(const tinyxml2::XMLElement* element, WKArmatureData* armatureData,
                                             _DataInfo* dataInfo);
    // Frames are numbered and made relative to the parent bone's frames.
    static WKMovementBoneData* decodeMovementBoneXml(const tinyxml2::XMLElement* element,
                                                     const tinyxml2::XMLElement* parentElement, _DataInfo* dataInfo);
    static WKMovementBoneData* decodeMovementBoneXml(const tinyxml2::XMLElement* element,
                                                     const WKParentFrameIndex& parentFrames, _DataInfo* dataInfo);
    static WKFrameData* decodeFrameXml(const tinyxml2::XMLElement* element, const tinyxml2::XMLElement* parentFrame,
                                       _DataInfo* dataInfo);
    static WKTextureData* decodeTextureXml(const tinyxml2::XMLElement* element, _DataInfo* dataInfo);
    static WKContourData* decodeContourXml(const tinyxml2::XMLElement* element, _DataInfo* dataInfo);

    // JSON export held in memory (zero-terminated text).
    static void addDataFromJsonCache(const char* jsonText, _DataInfo* dataInfo);
    static WKArmatureData* decodeArmatureJson(const rapidjson::Value& json, _DataInfo* dataInfo);
    static WKBoneData* decodeBoneJson(const rapidjson::Value& json, _DataInfo* dataInfo);
    static void decodeNodeJson(WKBaseData* node, const rapidjson::Value& json, _DataInfo* dataInfo);
    static WKDisplayData* decodeBoneDisplayJson(const rapidjson::Value& json, _DataInfo* dataInfo);
    static WKAnimationData* decodeAnimationJson(const rapidjson::Value& json, _DataInfo* dataInfo);
    static WKMovementData* decodeMovementJson(const rapidjson::Value& json, _DataInfo* dataInfo);
    static WKMovementBoneData* decodeMovementBoneJson(const rapidjson::Value& json, _DataInfo* dataInfo);
    static WKFrameData* decodeFrameJson(const rapidjson::Value& json, _DataInfo* dataInfo);
    static WKTextureData* decodeTextureJson(const rapidjson::Value& json);
    static WKContourData* decodeContourJson(const rapidjson::Value& json);

    // Binary export: `length` bytes.
    static void addDataFromBinaryCache(const char* bytes, size_t length, _DataInfo* dataInfo);
    static WKArmatureData* decodeArmatureBinary(CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo);
    static WKBoneData* decodeBoneBinary(CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo);
    static void decodeNodeBinary(WKBaseData* data, CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo);
    // Null when the object has no "displayType" at position 1.
    static WKDisplayData* decodeBoneDisplayBinary(CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo);
    static WKAnimationData* decodeAnimationBinary(CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo);
    static WKMovementData* decodeMovementBinary(CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo);
    static WKMovementBoneData* decodeMovementBoneBinary(CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo);
    static WKFrameData* decodeFrameBinary(CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo);
    static WKTextureData* decodeTextureBinary(CsbLoader* loader, const CsbNode* node);
    static WKContourData* decodeContourBinary(CsbLoader* loader, const CsbNode* node);

private:
    WKDataReaderHelper() = default;

    static std::vector<std::string>& loadedFiles();

    // Shared by the three formats.
    // From the last frame to the second: a skew that jumps by more than pi
    // from its predecessor moves the predecessor by 2 pi towards it.
    static void smoothSkews(WKMovementBoneData* movementBoneData);
    // A closing frame: a copy of the last, at the timeline's duration.
    static void addClosingFrame(WKMovementBoneData* movementBoneData);
    // A frame count kept inside the int range.
    static int frameNumber(double frames);
    // The name joined to the export's folder when it stays among the
    // resources (WKFileUtils::dataFilePathRelativeToFile); else "" and a log
    // line naming the export and the name.
    static std::string dataFilePath(const char* name, const _DataInfo* dataInfo);
    // Loads the sprite sheet an export's "config_file_path" entry names.
    static void addSpriteSheet(const char* entry, const _DataInfo* dataInfo);
};

}  // namespace extension
}  // namespace wick
