// The binary armature export, read through the loader's checked accessors.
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
#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/TextNumber.h"

namespace wick {
namespace extension {

namespace {

// Compared with the type that a node reports. The root of an export and a colour must both be
// objects before their members are read.
const int kTypeObject = 3;

bool named(const CsbLoader* loader, const CsbNode* node, const char* key) {
    return std::strcmp(node->GetName(loader), key) == 0;
}

// The value text of the child at a position; "" when there is none.
const char* textAt(const CsbLoader* loader, const CsbNode* node, int position) {
    const CsbNode* child = node->GetChild(loader, position);
    return child ? child->GetValue(loader) : "";
}

// Numbers in this format are stored as text, so each numeric field goes through TextNumber, here
// for fractions and below for whole numbers.
float floatOf(const CsbLoader* loader, const CsbNode* node) {
    return TextNumber::toFloat(node->GetValue(loader));
}

int intOf(const CsbLoader* loader, const CsbNode* node) {
    return TextNumber::toInt(node->GetValue(loader));
}

// Booleans are true only for the text "1".
bool boolOf(const CsbLoader* loader, const CsbNode* node) {
    return std::strcmp(node->GetValue(loader), "1") == 0;
}

// Calls `visit` for every child of the node, in stored order.
template <typename Visit>
void eachChild(const CsbLoader* loader, const CsbNode* node, Visit visit) {
    // Null children are skipped, so the visitors can use their argument without a test. They are
    // not told the index; code that depends on a member's position asks for it through textAt or
    // GetChild instead.
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        if (const CsbNode* child = node->GetChild(loader, i)) {
            visit(child);
        }
    }
}

// a, r, g, b from the children at positions 0 to 3 of an object of exactly
// four members.
void readColour(const CsbLoader* loader, const CsbNode* colour, WKBaseData* data) {
    // A value of another shape leaves the colour fields as they were, although decodeNodeBinary
    // has by then already set isUseColorInfo. The members are taken by position and their names
    // are not looked at. The numbers are stored directly as channel values, without the multiplier
    // and offset that the XML export uses.
    if (colour->GetType(loader) != kTypeObject || colour->GetChildNum() != 4) {
        return;
    }
    data->a = TextNumber::toInt(textAt(loader, colour, 0));
    data->r = TextNumber::toInt(textAt(loader, colour, 1));
    data->g = TextNumber::toInt(textAt(loader, colour, 2));
    data->b = TextNumber::toInt(textAt(loader, colour, 3));
}

}  // namespace

void WKDataReaderHelper::addDataFromBinaryCache(const char* bytes, size_t length, _DataInfo* dataInfo) {
    if (!dataInfo) {
        return;
    }
    CsbLoader loader;
    // The order of the two tests matters: the root is asked for only once the loader has accepted
    // the buffer. The loader must outlive the walks below, because the nodes' names, values and
    // children are reached through it.
    if (!loader.ReadBinaryBuffer(bytes, length) || loader.GetRootCsbNode()->GetType(&loader) != kTypeObject) {
        WKLog("WKDataReaderHelper: %s is not a binary armature export", HostQuote::quoted(dataInfo->filename).c_str());
        return;
    }
    WKArmatureDataManager* manager = WKArmatureDataManager::sharedArmatureDataManager();
    const char* file = dataInfo->filename.c_str();
    const CsbNode* root = loader.GetRootCsbNode();
    // Reset so that a scale left in dataInfo by the caller does not apply to a file that stores
    // none. When "content_scale" is 0.5 and comes before the armatures, a bone's x of 200 is
    // stored as 100.
    dataInfo->contentScale = 1.0f;

    // One walk in stored order: a scale stored after the armatures does not
    // reach them, and animations read with the version of the armature
    // decoded last before them.
    eachChild(&loader, root, [&](const CsbNode* member) {
        if (named(&loader, member, "content_scale")) {
            dataInfo->contentScale = floatOf(&loader, member);
        } else if (named(&loader, member, "armature_data")) {
            eachChild(&loader, member, [&](const CsbNode* element) {
                // Besides returning the record, this call leaves the armature's data version in
                // dataInfo, and the animation branch below depends on that to choose between the
                // frame layouts. Treating the branches as independent, for instance by decoding
                // animations first, would read frames with the wrong version.
                WKArmatureData* armatureData = decodeArmatureBinary(&loader, element, dataInfo);
                manager->addArmatureData(armatureData->name.c_str(), armatureData, file);
                armatureData->release();
            });
        } else if (named(&loader, member, "animation_data")) {
            eachChild(&loader, member, [&](const CsbNode* element) {
                WKAnimationData* animationData = decodeAnimationBinary(&loader, element, dataInfo);
                manager->addAnimationData(animationData->name.c_str(), animationData, file);
                animationData->release();
            });
        } else if (named(&loader, member, "texture_data")) {
            eachChild(&loader, member, [&](const CsbNode* element) {
                // Textures take no dataInfo: neither the content scale nor the data version
                // affects how they are read.
                WKTextureData* textureData = decodeTextureBinary(&loader, element);
                manager->addTextureData(textureData->name.c_str(), textureData, file);
                textureData->release();
            });
        }
    });

    // Sprite sheets get a second walk of their own, so they load after the records of this file
    // are registered, wherever the member is stored. Each child's value is one sheet, and an entry
    // that addSpriteSheet refuses does not stop the next.
    if (manager->isAutoLoadSpriteFile()) {
        eachChild(&loader, root, [&](const CsbNode* member) {
            if (named(&loader, member, "config_file_path")) {
                eachChild(&loader, member,
                          [&](const CsbNode* entry) { addSpriteSheet(entry->GetValue(&loader), dataInfo); });
            }
        });
    }
}

WKArmatureData* WKDataReaderHelper::decodeArmatureBinary(CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo) {
    WKArmatureData* armatureData = new WKArmatureData();
    // By position: 1 the data version, 2 the name, 3 the bones.
    armatureData->dataVersion = TextNumber::toFloat(textAt(loader, node, 1));
    // The version has to be in dataInfo before the bones are decoded, since decodeNodeBinary uses
    // it to decide where the colour is stored. It stays there afterwards for the animations.
    dataInfo->dataVersion = armatureData->dataVersion;
    armatureData->name = textAt(loader, node, 2);
    // Without a child at this position the armature is still returned and registered, just with no
    // bones.
    if (const CsbNode* bones = node->GetChild(loader, 3)) {
        eachChild(loader, bones, [&](const CsbNode* element) {
            WKBoneData* boneData = decodeBoneBinary(loader, element, dataInfo);
            armatureData->addBoneData(boneData);
            boneData->release();
        });
    }
    return armatureData;
}

WKBoneData* WKDataReaderHelper::decodeBoneBinary(CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo) {
    WKBoneData* boneData = new WKBoneData();
    // Placement and colour are shared with frames and are read by this helper in a walk of its
    // own. Both walks ignore names they do not know, so neither disturbs the other.
    decodeNodeBinary(boneData, loader, node, dataInfo);
    eachChild(loader, node, [&](const CsbNode* member) {
        if (named(loader, member, "name")) {
            boneData->name = member->GetValue(loader);
        } else if (named(loader, member, "parent")) {
            boneData->parentName = member->GetValue(loader);
        } else if (named(loader, member, "display_data")) {
            eachChild(loader, member, [&](const CsbNode* element) {
                // An object that is not a display yields null and is passed over, so the remaining
                // displays of the bone are still read.
                if (WKDisplayData* displayData = decodeBoneDisplayBinary(loader, element, dataInfo)) {
                    boneData->addDisplayData(displayData);
                    displayData->release();
                }
            });
        }
    });
    return boneData;
}

void WKDataReaderHelper::decodeNodeBinary(WKBaseData* data, CsbLoader* loader, const CsbNode* node,
                                          _DataInfo* dataInfo) {
    // Version 1.1 is the dividing line: from there on the colour is a member named "color",
    // anywhere in the node, and below it the colour is found by position after the walk. A member
    // named "color" in an older file is therefore ignored by the loop.
    const bool colourByName = dataInfo->dataVersion >= 1.1f;
    eachChild(loader, node, [&](const CsbNode* member) {
        const char* key = member->GetName(loader);
        if (std::strcmp(key, "x") == 0) {
            // Only x and y are multiplied by the content scale; scale factors and skews have no
            // length in them. In contrast to the XML reader, y keeps its sign and the skews are
            // stored as they are, with no conversion from degrees.
            data->x = floatOf(loader, member) * dataInfo->contentScale;
        } else if (std::strcmp(key, "y") == 0) {
            data->y = floatOf(loader, member) * dataInfo->contentScale;
        } else if (std::strcmp(key, "z") == 0) {
            data->zOrder = intOf(loader, member);
        } else if (std::strcmp(key, "kX") == 0) {
            data->skewX = floatOf(loader, member);
        } else if (std::strcmp(key, "kY") == 0) {
            data->skewY = floatOf(loader, member);
        } else if (std::strcmp(key, "cX") == 0) {
            data->scaleX = floatOf(loader, member);
        } else if (std::strcmp(key, "cY") == 0) {
            data->scaleY = floatOf(loader, member);
        } else if (colourByName && std::strcmp(key, "color") == 0) {
            data->isUseColorInfo = true;
            readColour(loader, member, data);
        }
    });
    if (!colourByName) {
        // Older exports: the colour is looked for in the first member.
        const CsbNode* first = node->GetChild(loader, 0);
        // A first member without children is a plain value, such as a name or a number, and means
        // that the node has no colour. The flag is then left alone, so the record keeps its
        // default.
        if (first && first->GetChildNum() > 0) {
            data->isUseColorInfo = true;
            readColour(loader, first, data);
        }
    }
}

WKDisplayData* WKDataReaderHelper::decodeBoneDisplayBinary(CsbLoader* loader, const CsbNode* node,
                                                           _DataInfo* dataInfo) {
    // The layout of a display is fixed by position: 0 the name, 1 the type, 2 the skins of a
    // sprite. The name of the member at position 1 is checked before its value is trusted to
    // choose the record class.
    const CsbNode* typeNode = node->GetChild(loader, 1);
    if (!typeNode || !named(loader, typeNode, "displayType")) {
        return nullptr;
    }
    const int type = intOf(loader, typeNode);
    WKDisplayData* displayData = nullptr;
    switch (type) {
        case kWKDisplaySprite: {
            WKSpriteDisplayData* sprite = new WKSpriteDisplayData();
            sprite->displayName = textAt(loader, node, 0);
            const CsbNode* skins = node->GetChild(loader, 2);
            // Just the first skin is used. If the list is missing or empty, the skin data stays as
            // constructed and no scaling takes place.
            if (const CsbNode* skin = skins ? skins->GetChild(loader, 0) : nullptr) {
                eachChild(loader, skin, [&](const CsbNode* member) {
                    const char* key = member->GetName(loader);
                    if (std::strcmp(key, "x") == 0) {
                        sprite->skinData.x = floatOf(loader, member);
                    } else if (std::strcmp(key, "y") == 0) {
                        sprite->skinData.y = floatOf(loader, member);
                    } else if (std::strcmp(key, "cX") == 0) {
                        sprite->skinData.scaleX = floatOf(loader, member);
                    } else if (std::strcmp(key, "cY") == 0) {
                        sprite->skinData.scaleY = floatOf(loader, member);
                    } else if (std::strcmp(key, "kX") == 0) {
                        sprite->skinData.skewX = floatOf(loader, member);
                    } else if (std::strcmp(key, "kY") == 0) {
                        sprite->skinData.skewY = floatOf(loader, member);
                    }
                });
                // The content scale is applied after the walk and not while reading, so it acts
                // exactly once on the final position, even if a member is repeated. With a scale
                // of 0.5, an x of 40 ends as 20.
                sprite->skinData.x *= dataInfo->contentScale;
                sprite->skinData.y *= dataInfo->contentScale;
            }
            displayData = sprite;
            break;
        }
        case kWKDisplayArmature:
            displayData = new WKArmatureDisplayData();
            displayData->displayName = textAt(loader, node, 0);
            break;
        case kWKDisplayParticle:
            displayData = new WKParticleDisplayData();
            eachChild(loader, node, [&](const CsbNode* member) {
                if (named(loader, member, "plist")) {
                    // For a particle the display name is a file path, resolved against the
                    // export's folder. If the name is empty or refused, the helper logs it and
                    // returns "", and the display is kept with an empty name so that the bone
                    // still has its entry.
                    displayData->displayName = dataFilePath(member->GetValue(loader), dataInfo);
                }
            });
            break;
        default:
            // An unknown type still produces a display, as a sprite record with no name or skin
            // read into it. The line after the switch then stores the type as the file gave it, so
            // the record's class and its displayType need not correspond.
            displayData = new WKSpriteDisplayData();
            break;
    }
    displayData->displayType = type;
    return displayData;
}

WKAnimationData* WKDataReaderHelper::decodeAnimationBinary(CsbLoader* loader, const CsbNode* node,
                                                           _DataInfo* dataInfo) {
    // No armature is looked up here, unlike in the XML reader: the frames are stored as the file
    // has them and are not made relative to a parent bone. The animation still depends on the
    // armatures through the data version in dataInfo.
    WKAnimationData* animationData = new WKAnimationData();
    eachChild(loader, node, [&](const CsbNode* member) {
        if (named(loader, member, "name")) {
            animationData->name = member->GetValue(loader);
        } else if (named(loader, member, "mov_data")) {
            eachChild(loader, member, [&](const CsbNode* element) {
                WKMovementData* movementData = decodeMovementBinary(loader, element, dataInfo);
                animationData->addMovement(movementData);
                movementData->release();
            });
        }
    });
    return animationData;
}

WKMovementData* WKDataReaderHelper::decodeMovementBinary(CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo) {
    WKMovementData* movementData = new WKMovementData();
    eachChild(loader, node, [&](const CsbNode* member) {
        const char* key = member->GetName(loader);
        if (std::strcmp(key, "name") == 0) {
            movementData->name = member->GetValue(loader);
        } else if (std::strcmp(key, "lp") == 0) {
            // Anything but the text "1" turns looping off, "true" included. A movement without
            // this member keeps its default.
            movementData->loop = boolOf(loader, member);
        } else if (std::strcmp(key, "drTW") == 0) {
            movementData->durationTween = intOf(loader, member);
        } else if (std::strcmp(key, "to") == 0) {
            movementData->durationTo = intOf(loader, member);
        } else if (std::strcmp(key, "dr") == 0) {
            movementData->duration = intOf(loader, member);
        } else if (std::strcmp(key, "twE") == 0) {
            // The number is taken as it stands. The special "NaN" text and the change from 2 to 3
            // belong to the XML export alone.
            movementData->tweenEasing = intOf(loader, member);
        } else if (std::strcmp(key, "sc") == 0) {
            movementData->scale = floatOf(loader, member);
        } else if (std::strcmp(key, "mov_bone_data") == 0) {
            eachChild(loader, member, [&](const CsbNode* element) {
                WKMovementBoneData* movementBoneData = decodeMovementBoneBinary(loader, element, dataInfo);
                movementData->addMovementBoneData(movementBoneData);
                movementBoneData->release();
            });
        }
    });
    return movementData;
}

WKMovementBoneData* WKDataReaderHelper::decodeMovementBoneBinary(CsbLoader* loader, const CsbNode* node,
                                                                 _DataInfo* dataInfo) {
    WKMovementBoneData* movementBoneData = new WKMovementBoneData();
    // Below version 0.3 frames store how long they last, and their numbers have to be worked out
    // here. From 0.3 on each frame brings its own number, so this method neither numbers frames,
    // nor adds up a duration, nor appends a closing frame.
    const bool numbered = dataInfo->dataVersion < 0.3f;
    eachChild(loader, node, [&](const CsbNode* member) {
        const char* key = member->GetName(loader);
        if (std::strcmp(key, "name") == 0) {
            movementBoneData->name = member->GetValue(loader);
        } else if (std::strcmp(key, "dl") == 0) {
            movementBoneData->delay = floatOf(loader, member);
        } else if (std::strcmp(key, "frame_data") == 0) {
            eachChild(loader, member, [&](const CsbNode* element) {
                WKFrameData* frameData = decodeFrameBinary(loader, element, dataInfo);
                movementBoneData->addFrameData(frameData);
                if (numbered) {
                    // The number is taken before the duration grows, because a frame starts where
                    // the earlier ones end. Durations of 4 and 6 give the numbers 0 and 4, and the
                    // closing frame added at the end gets 10. Swapping the two lines would shift
                    // each frame by its own length.
                    frameData->frameID = frameNumber(movementBoneData->duration);
                    movementBoneData->duration += frameData->duration;
                }
                frameData->release();
            });
        }
    });
    // Data from version 1.0 on keeps its skews untouched. Between 0.3 and 1.0 the skews are
    // smoothed but no closing frame follows, so the two version tests cannot be merged.
    if (dataInfo->dataVersion < 1.0f) {
        smoothSkews(movementBoneData);
    }
    if (numbered) {
        addClosingFrame(movementBoneData);
    }
    return movementBoneData;
}

WKFrameData* WKDataReaderHelper::decodeFrameBinary(CsbLoader* loader, const CsbNode* node, _DataInfo* dataInfo) {
    WKFrameData* frameData = new WKFrameData();
    // This fills position, scale, skew, z order and colour from the same members; the walk below
    // adds what only frames have.
    decodeNodeBinary(frameData, loader, node, dataInfo);
    const bool numbered = dataInfo->dataVersion < 0.3f;
    eachChild(loader, node, [&](const CsbNode* member) {
        const char* key = member->GetName(loader);
        if (std::strcmp(key, "twE") == 0) {
            frameData->tweenEasing = intOf(loader, member);
        } else if (std::strcmp(key, "dI") == 0) {
            frameData->displayIndex = intOf(loader, member);
        } else if (std::strcmp(key, "bd_src") == 0) {
            // The two halves of the blend function are separate members, so a frame that stores
            // one of them keeps the default for the other.
            frameData->blendFunc.src = static_cast<uint32_t>(intOf(loader, member));
        } else if (std::strcmp(key, "bd_dst") == 0) {
            frameData->blendFunc.dst = static_cast<uint32_t>(intOf(loader, member));
        } else if (std::strcmp(key, "tweenFrame") == 0) {
            frameData->isTween = boolOf(loader, member);
        } else if (std::strcmp(key, "evt") == 0) {
            frameData->strEvent = member->GetValue(loader);
        } else if (std::strcmp(key, "dr") == 0) {
            // "dr" and "fi" exclude each other by version, using the same limit of 0.3 as
            // decodeMovementBoneBinary. The two methods must agree: if a stored number were read
            // for an old file, the caller would overwrite it, and a newer file without "fi" would
            // get no number from either.
            if (numbered) {
                frameData->duration = intOf(loader, member);
            }
        } else if (std::strcmp(key, "fi") == 0) {
            if (!numbered) {
                frameData->frameID = intOf(loader, member);
            }
        } else if (std::strcmp(key, "twEP") == 0) {
            const int count = member->GetChildNum();
            std::vector<float> params;
            for (int i = 0; i < count; ++i) {
                // textAt gives "" for a missing child, so each position still contributes one
                // parameter and the vector holds exactly count entries. Skipping the gap would
                // move the later parameters forward and make count wrong. The vector lives only
                // for this member.
                params.push_back(TextNumber::toFloat(textAt(loader, member, i)));
            }
            frameData->setEasingParams(params.data(), count);
        }
    });
    return frameData;
}

WKTextureData* WKDataReaderHelper::decodeTextureBinary(CsbLoader* loader, const CsbNode* node) {
    WKTextureData* textureData = new WKTextureData();
    eachChild(loader, node, [&](const CsbNode* member) {
        const char* key = member->GetName(loader);
        if (std::strcmp(key, "name") == 0) {
            textureData->name = member->GetValue(loader);
        } else if (std::strcmp(key, "width") == 0) {
            textureData->width = floatOf(loader, member);
        } else if (std::strcmp(key, "height") == 0) {
            textureData->height = floatOf(loader, member);
        } else if (std::strcmp(key, "pX") == 0) {
            // The pivot is stored as read, in contrast to the XML reader, which divides by the
            // size and flips the vertical part. Width and height are therefore independent of it
            // here, and the order of the members does not matter.
            textureData->pivotX = floatOf(loader, member);
        } else if (std::strcmp(key, "pY") == 0) {
            textureData->pivotY = floatOf(loader, member);
        } else if (std::strcmp(key, "contour_data") == 0) {
            eachChild(loader, member, [&](const CsbNode* element) {
                WKContourData* contourData = decodeContourBinary(loader, element);
                textureData->addContourData(contourData);
                contourData->release();
            });
        }
    });
    return textureData;
}

WKContourData* WKDataReaderHelper::decodeContourBinary(CsbLoader* loader, const CsbNode* node) {
    WKContourData* contourData = new WKContourData();
    const int count = node->GetChildNum();
    for (int i = 0; i < count; ++i) {
        const CsbNode* member = node->GetChild(loader, i);
        // Members of other names are passed over until the first "vertex" list is found; a contour
        // without one is returned with no vertices.
        if (!member || !named(loader, member, "vertex")) {
            continue;
        }
        // Vertices from the last element to the first; only the first
        // "vertex" member counts.
        for (int v = member->GetChildNum() - 1; v >= 0; --v) {
            const CsbNode* element = member->GetChild(loader, v);
            // Each vertex is a node whose child 0 is x and child 1 is y, taken by position. Since
            // the list is walked from its end, stored corners A, B, C are added as C, B, A, which
            // reverses the direction in which the outline runs. The y value keeps its sign here,
            // while the XML reader negates it.
            const WKPoint vertex(TextNumber::toFloat(textAt(loader, element, 0)),
                                 TextNumber::toFloat(textAt(loader, element, 1)));
            contourData->addVertex(&vertex);
        }
        break;
    }
    return contourData;
}

}  // namespace extension
}  // namespace wick
