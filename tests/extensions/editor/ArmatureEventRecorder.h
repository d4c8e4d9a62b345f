#pragma once

#include <string>
#include <vector>

#include "engine/base/WKObject.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"

// Receives a player's movement and frame events and writes each down as a
// line: "start m", "complete m", "loop m", "frame bone event origin current".
class ArmatureEventRecorder : public wick::WKObject {
public:
    void listenTo(wick::extension::WKArmature* armature) {
        armature->getAnimation()->setMovementEventCallFunc(
            this, movementEvent_selector(ArmatureEventRecorder::onMovement));
        armature->getAnimation()->setFrameEventCallFunc(this, frameEvent_selector(ArmatureEventRecorder::onFrame));
    }

    void onMovement(wick::extension::WKArmature*, wick::extension::MovementEventType type, const char* movementID) {
        static const char* const kNames[] = {"start", "complete", "loop"};
        events.push_back(std::string(kNames[type]) + " " + movementID);
    }

    void onFrame(wick::extension::WKBone* bone, const char* name, int origin, int current) {
        events.push_back("frame " + bone->getName() + " " + name + " " + std::to_string(origin) + " " +
                         std::to_string(current));
    }

    // The events since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    std::vector<std::string> events;
};
