#pragma once

namespace wick {
namespace extension {

// Easing types of key frames and movements.
enum WKTweenType {
    TWEEN_CUSTOM = -1,  // cubic Bezier of the key frame's own parameters
    TWEEN_LINEAR = 0,
    TWEEN_SINE_IN = 1,
    TWEEN_SINE_OUT = 2,
    TWEEN_SINE_IN_OUT = 3,
    TWEEN_QUAD_IN = 4,
    TWEEN_QUAD_OUT = 5,
    TWEEN_QUAD_IN_OUT = 6,
    TWEEN_CUBIC_IN = 7,
    TWEEN_CUBIC_OUT = 8,
    TWEEN_CUBIC_IN_OUT = 9,
    TWEEN_QUART_IN = 10,
    TWEEN_QUART_OUT = 11,
    TWEEN_QUART_IN_OUT = 12,
    TWEEN_QUINT_IN = 13,
    TWEEN_QUINT_OUT = 14,
    TWEEN_QUINT_IN_OUT = 15,
    TWEEN_EXPO_IN = 16,
    TWEEN_EXPO_OUT = 17,
    TWEEN_EXPO_IN_OUT = 18,
    TWEEN_CIRC_IN = 19,
    TWEEN_CIRC_OUT = 20,
    TWEEN_CIRC_IN_OUT = 21,
    TWEEN_ELASTIC_IN = 22,
    TWEEN_ELASTIC_OUT = 23,
    TWEEN_ELASTIC_IN_OUT = 24,
    TWEEN_BACK_IN = 25,
    TWEEN_BACK_OUT = 26,
    TWEEN_BACK_IN_OUT = 27,
    TWEEN_BOUNCE_IN = 28,
    TWEEN_BOUNCE_OUT = 29,
    TWEEN_BOUNCE_IN_OUT = 30,
    TWEEN_NONE = 10000,  // no interpolation; never passed to the functions
};

// The easing functions of the armature tweens, selected by type. Sines,
// cosines and powers are taken in single precision and the circular family's
// square roots in double, so that curves match the exporter's to the bit.
//
// Parameters come from files: every function is told how many there are and
// reads no further. The custom curve needs eight (the x, y of four control
// points) and answers t with fewer; the elastic period is the first
// parameter when there is one. No function answers NaN for a finite time,
// whatever the parameters' count.
class WKTweenFunction {
public:
    // The value of the easing type at `time` (0 .. 1); unknown types ease
    // as sine in-out.
    static float tweenTo(float time, int type, const float* easingParams, int paramCount);
    // Type -1: only the y values weigh; t is the curve parameter.
    static float customEase(float time, const float* easingParams, int paramCount);
    // The bounce curve of types 28 to 30.
    static float bounceTime(float time);
};

}  // namespace extension
}  // namespace wick
