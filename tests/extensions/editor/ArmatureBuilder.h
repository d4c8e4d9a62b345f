/*
 * Assembles one armature record and one animation record under a shared name. Bones with their
 * displays go into the armature record, movements into the animation record, tracks into a
 * movement and key frames into a track, so the calls follow that nesting. Each adding call leaves
 * the new record to its container and answers a borrowed pointer, through which a test can set
 * further fields but which it must not release. Once filled, registerWith passes both records to
 * the data manager; addTexture does the same for a single texture without a builder.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/WKGeometry.h"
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

// Armature records built in memory and registered with the data manager,
// as a reader would register them, for runtime tests that need exact data
// (frame numbers, easings, parents) rather than a file.
namespace armtest {

using namespace wick::extension;

// A display description: 0 sprite (a frame name), 1 armature, 2 particles.
struct Display {
    // Any number other than 1 or 2 makes a sprite record, which still carries the number given
    // here.
    int type;
    std::string name;
};

class ArmatureBuilder {
public:
    // The default version 0.2 keeps animated values apart from the bone descriptions; tests that
    // want the two added pass 0.3f. The builder owns one reference to each of the two records.
    explicit ArmatureBuilder(const std::string& name, float dataVersion = 0.2f)
        : m_armature(new WKArmatureData()), m_animation(new WKAnimationData()) {
        m_armature->name = name;
        m_armature->dataVersion = dataVersion;
        m_animation->name = name;
    }
    // Gives back only the builder's own references, so whoever needs the records for longer must
    // hold one too.
    ~ArmatureBuilder() {
        m_armature->release();
        m_animation->release();
    }
    // A copy would share both pointers and release them a second time.
    ArmatureBuilder(const ArmatureBuilder&) = delete;
    ArmatureBuilder& operator=(const ArmatureBuilder&) = delete;

    // A bone; its description's transform stays at the origin unless set
    // through the answer.
    WKBoneData* bone(const std::string& name, const std::string& parent, std::vector<Display> displays = {},
                     int z = 0) {
        WKBoneData* bone = new WKBoneData();
        bone->name = name;
        bone->parentName = parent;
        bone->zOrder = z;
        for (const Display& d : displays) {
            WKDisplayData* display = nullptr;
            if (d.type == 1) {
                display = new WKArmatureDisplayData();
            } else if (d.type == 2) {
                display = new WKParticleDisplayData();
            } else {
                display = new WKSpriteDisplayData();
            }
            display->displayType = d.type;
            display->displayName = d.name;
            bone->addDisplayData(display);
            // The bone's list holds the display by now, so the reference from new is given up.
            display->release();
        }
        m_armature->addBoneData(bone);
        bone->release();
        // Still valid after the release, because the armature record keeps the bone. The same
        // pattern is used for movements, tracks and frames.
        return bone;
    }

    // For keys at frames 0 and 10 the tests pass a duration of 11, counting both ends, and a
    // durationTween of 10. With durationTo 0 there is no lead-in: the first update already stands
    // at frame 1.
    WKMovementData* movement(const std::string& name, int duration, int durationTo, int durationTween, bool loop,
                             int easing = 0, float scale = 1.0f) {
        WKMovementData* movement = new WKMovementData();
        movement->name = name;
        movement->duration = duration;
        movement->durationTo = durationTo;
        movement->durationTween = durationTween;
        movement->loop = loop;
        movement->tweenEasing = easing;
        movement->scale = scale;
        m_animation->addMovement(movement);
        movement->release();
        return movement;
    }

    // A track belongs to its bone by name alone, so the text has to match the name given to
    // bone().
    static WKMovementBoneData* track(WKMovementData* movement, const std::string& bone, float delay = 0.0f,
                                     float scale = 1.0f) {
        WKMovementBoneData* track = new WKMovementBoneData();
        track->name = bone;
        track->delay = delay;
        track->scale = scale;
        movement->addMovementBoneData(track);
        track->release();
        return track;
    }

    // A key frame at frameID, placed at (x, y), showing display 0.
    static WKFrameData* frame(WKMovementBoneData* track, int frameID, float x = 0.0f, float y = 0.0f) {
        WKFrameData* frame = new WKFrameData();
        frame->frameID = frameID;
        frame->x = x;
        frame->y = y;
        track->addFrameData(frame);
        frame->release();
        return frame;
    }

    // The keys are read from the records at this moment, so a name changed through armature() or
    // animation() decides where the record is registered.
    void registerWith(WKArmatureDataManager* manager) {
        manager->addArmatureData(m_armature->name.c_str(), m_armature);
        manager->addAnimationData(m_animation->name.c_str(), m_animation);
    }

    // Both pointers are borrowed from the builder and are not to be released by the caller.
    WKArmatureData* armature() { return m_armature; }
    WKAnimationData* animation() { return m_animation; }

private:
    WKArmatureData* m_armature;
    WKAnimationData* m_animation;
};

// Texture data for a frame: its pivot and contours.
inline WKTextureData* addTexture(WKArmatureDataManager* manager, const std::string& name, float pivotX,
                                 float pivotY, std::vector<std::vector<wick::WKPoint>> contours = {}) {
    WKTextureData* texture = new WKTextureData();
    texture->name = name;
    texture->pivotX = pivotX;
    texture->pivotY = pivotY;
    // Each inner list becomes one contour with its vertices in the order given; an empty outer
    // list leaves the texture without contours.
    for (const std::vector<wick::WKPoint>& vertices : contours) {
        WKContourData* contour = new WKContourData();
        for (const wick::WKPoint& v : vertices) {
            // Passing the address of a caller's point is fine, since the contour makes a vertex
            // object of its own from the coordinates.
            contour->addVertex(&v);
        }
        texture->addContourData(contour);
        contour->release();
    }
    manager->addTextureData(name.c_str(), texture);
    texture->release();
    return texture;
}

}  // namespace armtest
