/*
 * Turns animation descriptions into a tree of FixtureValue nodes. A document wraps a section,
 * which holds animations, their tracks and the frames of each track; every level completes its
 * list of children before putting it into its own object. The form is handed down unchanged and
 * matters only at the bottom, for the order of the colour keys.
 */
#include "tools/editor-fixtures/AnimationSection.h"

namespace editorfixtures {

// An optional property that is unset leaves its keys out altogether, so a frame with only an id
// and a tween type gives two keys. No default is written in its place.
FixtureValue AnimationSection::frameEntry(const Frame& frame, Form form) {
    FixtureValue entry = FixtureValue::object();
    entry.set("frameid", FixtureValue::integer(frame.frameId));
    entry.set("tweenType", FixtureValue::integer(frame.tweenType));
    if (!frame.tweenParameters.empty()) {
        FixtureValue parameters = FixtureValue::array();
        for (double parameter : frame.tweenParameters) {
            parameters.add(FixtureValue::number(parameter));
        }
        entry.set("tweenParameter", parameters);
    }
    if (frame.position) {
        entry.set("positionx", FixtureValue::number(frame.position->first));
        entry.set("positiony", FixtureValue::number(frame.position->second));
    }
    if (frame.scale) {
        entry.set("scalex", FixtureValue::number(frame.scale->first));
        entry.set("scaley", FixtureValue::number(frame.scale->second));
    }
    if (frame.rotation) {
        entry.set("rotation", FixtureValue::number(*frame.rotation));
    }
    if (frame.opacity) {
        entry.set("opacity", FixtureValue::integer(*frame.opacity));
    }
    if (frame.color) {
        const std::array<int, 3>& c = *frame.color;
        // Both branches set the same three values and differ only in order. A colour of 255, 128,
        // 0 is set as red, green, blue for kJson, and as blue 0, green 128, red 255 otherwise.
        if (form == kJson) {
            entry.set("colorr", FixtureValue::integer(c[0]));
            entry.set("colorg", FixtureValue::integer(c[1]));
            entry.set("colorb", FixtureValue::integer(c[2]));
        } else {
            entry.set("colorb", FixtureValue::integer(c[2]));
            entry.set("colorg", FixtureValue::integer(c[1]));
            entry.set("colorr", FixtureValue::integer(c[0]));
        }
    }
    return entry;
}

FixtureValue AnimationSection::track(const Track& track, Form form) {
    FixtureValue frames = FixtureValue::array();
    // Frames keep the order given and are not sorted by id; a track without frames still gets an
    // empty list.
    for (const Frame& frame : track.frames) {
        frames.add(frameEntry(frame, form));
    }
    FixtureValue node = FixtureValue::object();
    node.set("ActionTag", FixtureValue::integer(track.actionTag));
    node.set("actionframelist", frames);
    return node;
}

FixtureValue AnimationSection::animation(const Animation& animation, Form form) {
    FixtureValue tracks = FixtureValue::array();
    for (const Track& t : animation.tracks) {
        // The loop variable is called t because one called track would hide the method called
        // here.
        tracks.add(track(t, form));
    }
    FixtureValue object = FixtureValue::object();
    object.set("name", FixtureValue::string(animation.name));
    object.set("loop", FixtureValue::boolean(animation.loop));
    // Unlike name and loop, which are set in every case, this key appears only when a unit time is
    // given.
    if (animation.unitTime) {
        object.set("unittime", FixtureValue::number(*animation.unitTime));
    }
    object.set("actionnodelist", tracks);
    return object;
}

// With no animations the result is still an object, holding an empty actionlist.
FixtureValue AnimationSection::section(const std::vector<Animation>& animations, Form form) {
    FixtureValue list = FixtureValue::array();
    for (const Animation& a : animations) {
        list.add(animation(a, form));
    }
    FixtureValue result = FixtureValue::object();
    result.set("actionlist", list);
    return result;
}

// Adds the outer "animation" key; section gives the same content without it.
FixtureValue AnimationSection::document(const std::vector<Animation>& animations, Form form) {
    FixtureValue result = FixtureValue::object();
    result.set("animation", section(animations, form));
    return result;
}

}  // namespace editorfixtures
