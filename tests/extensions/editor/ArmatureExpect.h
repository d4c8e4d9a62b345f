/*
 * Value structs describe what a loaded armature record should hold, and the helpers compare live
 * records with them field by field. A test starts from a default expectation, chains setters for
 * the fields that differ, and passes the result with a text naming the place, which each helper
 * adds to its failure messages. Timelines go down to frames and frames to the base fields. A
 * failed ASSERT leaves only the helper it stands in, so a caller that goes on to use the same
 * pointer has to check it again.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "extensions/editor/Armature/datas/WKBaseData.h"
#include "extensions/editor/Armature/datas/WKContourData.h"
#include "extensions/editor/Armature/datas/WKContourVertex2.h"
#include "extensions/editor/Armature/datas/WKFrameData.h"
#include "extensions/editor/Armature/datas/WKMovementBoneData.h"

// Expected armature records, spelled field by field. Each starts with the
// record's constructor values; the chained setters change what a case
// expects.
struct BaseExpect {
    float x = 0, y = 0, skewX = 0, skewY = 0, scaleX = 1, scaleY = 1, tweenRotate = 0;
    int zOrder = 0;
    bool useColour = false;
    int a = 255, r = 255, g = 255, b = 255;
};

// Adds the frame-only fields to the shared transform, order and colour fields, so the base part of
// a frame can go through expectBase unchanged.
struct FrameExpect : BaseExpect {
    int frameID = 0, duration = 1, tweenEasing = 0, displayIndex = 0;
    bool isTween = true;
    unsigned src = 1, dst = 771;
    std::string event, movement, sound, soundEffect;
    std::vector<float> easing;

    // Changes this object and returns it, as the other setters do, so a chain can begin on a
    // temporary. Store the end of such a chain by value, because a reference to it would outlive
    // the temporary.
    FrameExpect& id(int v) {
        frameID = v;
        return *this;
    }
    FrameExpect& dur(int v) {
        duration = v;
        return *this;
    }
    FrameExpect& at(float vx, float vy) {
        x = vx;
        y = vy;
        return *this;
    }
    FrameExpect& skew(float vx, float vy) {
        skewX = vx;
        skewY = vy;
        return *this;
    }
    FrameExpect& scale(float vx, float vy) {
        scaleX = vx;
        scaleY = vy;
        return *this;
    }
    FrameExpect& z(int v) {
        zOrder = v;
        return *this;
    }
    FrameExpect& turns(float v) {
        tweenRotate = v;
        return *this;
    }
    // Takes alpha first, and also switches useColour on, so a frame expected to carry no colour
    // must not call it.
    FrameExpect& colour(int va, int vr, int vg, int vb) {
        useColour = true;
        a = va;
        r = vr;
        g = vg;
        b = vb;
        return *this;
    }
    FrameExpect& ease(int v) {
        tweenEasing = v;
        return *this;
    }
    FrameExpect& params(std::vector<float> v) {
        easing = std::move(v);
        return *this;
    }
    FrameExpect& display(int v) {
        displayIndex = v;
        return *this;
    }
    FrameExpect& noTween() {
        isTween = false;
        return *this;
    }
    FrameExpect& blend(unsigned s, unsigned d) {
        src = s;
        dst = d;
        return *this;
    }
    // Sets all four texts at once; the ones left out go back to empty, so a second call does not
    // add to the first.
    FrameExpect& events(const std::string& evt, const std::string& mov = "", const std::string& sd = "",
                        const std::string& sdE = "") {
        event = evt;
        movement = mov;
        sound = sd;
        soundEffect = sdE;
        return *this;
    }
};

inline void expectBase(const wick::extension::WKBaseData* d, const BaseExpect& e, const std::string& where) {
    ASSERT_NE(d, nullptr) << where;
    // The tolerances are absolute: positions may be off by 1e-4, skews and scales by 1e-5, while
    // the fields below must match exactly.
    EXPECT_NEAR(d->x, e.x, 1e-4) << where << " x";
    EXPECT_NEAR(d->y, e.y, 1e-4) << where << " y";
    EXPECT_NEAR(d->skewX, e.skewX, 1e-5) << where << " skewX";
    EXPECT_NEAR(d->skewY, e.skewY, 1e-5) << where << " skewY";
    EXPECT_NEAR(d->scaleX, e.scaleX, 1e-5) << where << " scaleX";
    EXPECT_NEAR(d->scaleY, e.scaleY, 1e-5) << where << " scaleY";
    EXPECT_EQ(d->tweenRotate, e.tweenRotate) << where << " tweenRotate";
    EXPECT_EQ(d->zOrder, e.zOrder) << where << " zOrder";
    EXPECT_EQ(d->isUseColorInfo, e.useColour) << where << " isUseColorInfo";
    EXPECT_EQ(d->a, e.a) << where << " a";
    EXPECT_EQ(d->r, e.r) << where << " r";
    EXPECT_EQ(d->g, e.g) << where << " g";
    EXPECT_EQ(d->b, e.b) << where << " b";
}

inline void expectFrame(const wick::extension::WKFrameData* f, const FrameExpect& e, const std::string& where) {
    ASSERT_NE(f, nullptr) << where;
    // The frame is passed on as its base record; the null check inside cannot fire here, since the
    // pointer was checked just above.
    expectBase(f, e, where);
    EXPECT_EQ(f->frameID, e.frameID) << where << " frameID";
    EXPECT_EQ(f->duration, e.duration) << where << " duration";
    EXPECT_EQ(f->tweenEasing, e.tweenEasing) << where << " tweenEasing";
    EXPECT_EQ(f->displayIndex, e.displayIndex) << where << " displayIndex";
    EXPECT_EQ(f->isTween, e.isTween) << where << " isTween";
    EXPECT_EQ(f->blendFunc.src, e.src) << where << " blend src";
    EXPECT_EQ(f->blendFunc.dst, e.dst) << where << " blend dst";
    EXPECT_EQ(f->strEvent, e.event) << where << " strEvent";
    EXPECT_EQ(f->strMovement, e.movement) << where << " strMovement";
    EXPECT_EQ(f->strSound, e.sound) << where << " strSound";
    EXPECT_EQ(f->strSoundEffect, e.soundEffect) << where << " strSoundEffect";
    // Has to stop the helper on a mismatch, because the loop below indexes easingParams by the
    // expected size.
    ASSERT_EQ(f->easingParamNumber, static_cast<int>(e.easing.size())) << where << " easingParamNumber";
    // The pointer must be null exactly when no parameters are expected, not merely come with a
    // count of 0.
    EXPECT_EQ(f->easingParams == nullptr, e.easing.empty()) << where;
    for (size_t i = 0; i < e.easing.size(); ++i) {
        EXPECT_FLOAT_EQ(f->easingParams[i], e.easing[i]) << where << " easing " << i;
    }
}

// The timeline's frames, one expectation each, in order.
inline void expectTimeline(wick::extension::WKMovementBoneData* t, float delay, float scale, float duration,
                           const std::vector<FrameExpect>& frames, const std::string& where) {
    ASSERT_NE(t, nullptr) << where;
    EXPECT_FLOAT_EQ(t->delay, delay) << where << " delay";
    EXPECT_FLOAT_EQ(t->scale, scale) << where << " scale";
    EXPECT_FLOAT_EQ(t->duration, duration) << where << " duration";
    // Equal counts are needed before the loop, which walks the expected frames and fetches the
    // timeline's frame at the same index.
    ASSERT_EQ(t->frameList.count(), frames.size()) << where << " frames";
    for (size_t i = 0; i < frames.size(); ++i) {
        expectFrame(t->getFrameData(static_cast<int>(i)), frames[i], where + " frame " + std::to_string(i));
    }
}

inline void expectContour(wick::extension::WKContourData* c, const std::vector<std::pair<float, float>>& vertices,
                          const std::string& where) {
    ASSERT_NE(c, nullptr) << where;
    ASSERT_EQ(c->vertexList.count(), vertices.size()) << where;
    for (size_t i = 0; i < vertices.size(); ++i) {
        // The list holds untyped objects and this cast checks nothing at run time, so pass only
        // contours whose list holds vertices.
        auto* v =
            static_cast<wick::extension::WKContourVertex2*>(c->vertexList.objectAtIndex(static_cast<unsigned>(i)));
        EXPECT_FLOAT_EQ(v->x, vertices[i].first) << where << " vertex " << i;
        EXPECT_FLOAT_EQ(v->y, vertices[i].second) << where << " vertex " << i;
    }
}
