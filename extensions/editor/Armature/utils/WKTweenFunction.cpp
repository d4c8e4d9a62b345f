/*
 * Maps a tween's time to an eased progress value. tweenTo filters NaN and hands the time to curve,
 * which picks a formula by type and calls back into customEase and bounceTime for the Bezier and
 * bounce types. Times are not clamped, and the back and elastic curves leave 0 .. 1 on purpose, so
 * callers must accept values outside that range. Nothing is stored between calls.
 */
#include "extensions/editor/Armature/utils/WKTweenFunction.h"

#include <cmath>

namespace wick {
namespace extension {

namespace {

// pi / 2 and pi as single-precision values: the curves are computed in
// float, as the exporter computes them.
const float kHalfPi = 1.5707964f;
const float kPi = 3.1415927f;
const float kDefaultPeriod = 0.3f;
const float kBack = 1.70158f;
const float kBackInOut = 2.5949094f;  // 1.70158 x 1.525

// A square root that stays real just outside 0 .. 1, where only broken
// key-frame data takes the circular curves.
float circleRoot(float x) {
    const double radicand = 1.0 - static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(radicand > 0.0 ? radicand : 0.0));
}

// Types 22 and 23 need a positive period: none, zero, a negative or a NaN
// one takes the default, so the sine's argument never divides by zero.
float elasticPeriod(const float* params, int count) {
    const float period = params && count > 0 ? params[0] : kDefaultPeriod;
    return period > 0.0f ? period : kDefaultPeriod;
}

// The quarter-period shift makes the wave -1 at q = 0. That lets the elastic curves join their
// ends: type 23 starts at 1 * -1 + 1 = 0, and type 22 arrives at -1 * -1 = 1.
float elasticWave(float q, float period) {
    return sinf((q - period / 4.0f) * kPi * 2.0f / period);
}

float curve(float t, int type, const float* params, int count) {
    switch (type) {
        case TWEEN_CUSTOM:
            return WKTweenFunction::customEase(t, params, count);
        case TWEEN_LINEAR:
            return t;
        case TWEEN_SINE_IN:
            return -cosf(t * kHalfPi) + 1.0f;
        case TWEEN_SINE_OUT:
            return sinf(t * kHalfPi);
        case TWEEN_QUAD_IN:
            return t * t;
        case TWEEN_QUAD_OUT:
            return -t * (t - 2.0f);
        // The in-out curves double the time and join two halves at s = 1, where both give 0.5.
        // Here t = 0.75 gives s = 1.5, then 0.5 after the shift, and the result is -0.5 * (0.5 *
        // -1.5 - 1) = 0.875.
        case TWEEN_QUAD_IN_OUT: {
            float s = t * 2.0f;
            if (s < 1.0f) {
                return 0.5f * s * s;
            }
            s -= 1.0f;
            return -0.5f * (s * (s - 2.0f) - 1.0f);
        }
        case TWEEN_CUBIC_IN:
            return t * t * t;
        case TWEEN_CUBIC_OUT: {
            const float q = t - 1.0f;
            return q * q * q + 1.0f;
        }
        case TWEEN_CUBIC_IN_OUT: {
            float s = t * 2.0f;
            if (s < 1.0f) {
                return 0.5f * s * s * s;
            }
            // Shifting by 2 makes s run from -1 to 0 over the second half. For t = 0.75, s is -0.5
            // and the result 0.5 * (-0.125 + 2) = 0.9375.
            s -= 2.0f;
            return 0.5f * (s * s * s + 2.0f);
        }
        case TWEEN_QUART_IN:
            return t * t * t * t;
        case TWEEN_QUART_OUT: {
            const float q = t - 1.0f;
            // The fourth power loses the sign of q, so the curve is negated as a whole; the cubic
            // and quintic versions keep the sign and need no minus.
            return -(q * q * q * q - 1.0f);
        }
        case TWEEN_QUART_IN_OUT: {
            float s = t * 2.0f;
            if (s < 1.0f) {
                return 0.5f * s * s * s * s;
            }
            s -= 2.0f;
            return -0.5f * (s * s * s * s - 2.0f);
        }
        case TWEEN_QUINT_IN:
            return t * t * t * t * t;
        case TWEEN_QUINT_OUT: {
            const float q = t - 1.0f;
            return q * q * q * q * q + 1.0f;
        }
        case TWEEN_QUINT_IN_OUT: {
            float s = t * 2.0f;
            if (s < 1.0f) {
                return 0.5f * s * s * s * s * s;
            }
            s -= 2.0f;
            return 0.5f * (s * s * s * s * s + 2.0f);
        }
        case TWEEN_EXPO_IN:
            // The start is pinned because the formula would give 2^-10 - 0.001, slightly below 0.
            return t == 0.0f ? 0.0f : powf(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
        case TWEEN_EXPO_OUT:
            // The end is pinned because the formula alone stops at 1 - 2^-10, about 0.999.
            return t == 1.0f ? 1.0f : -powf(2.0f, -10.0f * t) + 1.0f;
        case TWEEN_EXPO_IN_OUT: {
            const float s = t / 0.5f;
            if (s < 1.0f) {
                return 0.5f * powf(2.0f, 10.0f * (s - 1.0f));
            }
            return 0.5f * (-powf(2.0f, -10.0f * (s - 1.0f)) + 2.0f);
        }
        case TWEEN_CIRC_IN:
            return -(circleRoot(t) - 1.0f);
        case TWEEN_CIRC_OUT:
            return circleRoot(t - 1.0f);
        case TWEEN_CIRC_IN_OUT: {
            float s = t * 2.0f;
            if (s < 1.0f) {
                return -0.5f * (circleRoot(s) - 1.0f);
            }
            s -= 2.0f;
            return 0.5f * (circleRoot(s) + 1.0f);
        }
        case TWEEN_ELASTIC_IN: {
            // Both ends return exactly, since the damped wave is small but not zero there; at t =
            // 0 its factor is still 2^-10.
            if (t == 0.0f || t == 1.0f) {
                return t;
            }
            const float period = elasticPeriod(params, count);
            const float q = t - 1.0f;
            return -powf(2.0f, 10.0f * q) * elasticWave(q, period);
        }
        case TWEEN_ELASTIC_OUT: {
            if (t == 0.0f || t == 1.0f) {
                return t;
            }
            const float period = elasticPeriod(params, count);
            return powf(2.0f, -10.0f * t) * elasticWave(t, period) + 1.0f;
        }
        case TWEEN_ELASTIC_IN_OUT: {
            if (t == 0.0f || t == 1.0f) {
                return t;
            }
            // This type does not use elasticPeriod: a missing parameter gives 0.3, an exact 0
            // gives 0.45, and a negative period is kept. The sign has no effect, because the
            // shifted sine equals -cos(2 pi q / period). A NaN period makes the value NaN, which
            // tweenTo replaces with the time.
            float period = params && count > 0 ? params[0] : kDefaultPeriod;
            if (period == 0.0f) {
                period = kDefaultPeriod * 1.5f;
            }
            const float q = t * 2.0f - 1.0f;
            if (q < 0.0f) {
                return -0.5f * powf(2.0f, 10.0f * q) * elasticWave(q, period);
            }
            return powf(2.0f, -10.0f * q) * elasticWave(q, period) * 0.5f + 1.0f;
        }
        case TWEEN_BACK_IN:
            // Dips below 0 before rising: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
            // The out version mirrors this and overshoots 1 by the same amount.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case TWEEN_BACK_OUT: {
            const float q = t - 1.0f;
            return q * q * ((kBack + 1.0f) * q + kBack) + 1.0f;
        }
        case TWEEN_BACK_IN_OUT: {
            float s = t * 2.0f;
            if (s < 1.0f) {
                return s * s * ((kBackInOut + 1.0f) * s - kBackInOut) / 2.0f;
            }
            s -= 2.0f;
            return s * s * ((kBackInOut + 1.0f) * s + kBackInOut) / 2.0f + 1.0f;
        }
        case TWEEN_BOUNCE_IN:
            // The out curve turned round in both time and value, so the small bounces come first.
            return 1.0f - WKTweenFunction::bounceTime(1.0f - t);
        case TWEEN_BOUNCE_OUT:
            return WKTweenFunction::bounceTime(t);
        case TWEEN_BOUNCE_IN_OUT:
            if (t < 0.5f) {
                // Each half runs a full bounce at half height. For t = 0.25, bounceTime(0.5) is
                // 0.765625, so the result is (1 - 0.765625) * 0.5, about 0.117.
                return (1.0f - WKTweenFunction::bounceTime(1.0f - t * 2.0f)) * 0.5f;
            }
            return WKTweenFunction::bounceTime(t * 2.0f - 1.0f) * 0.5f + 0.5f;
        case TWEEN_SINE_IN_OUT:
        default:
            return -0.5f * (cosf(kPi * t) - 1.0f);
    }
}

}  // namespace

float WKTweenFunction::tweenTo(float time, int type, const float* easingParams, int paramCount) {
    // Tested before the curve, because the fallback at the end returns the time itself and would
    // pass a NaN on.
    if (std::isnan(time)) {
        return 0.0f;
    }
    const float value = curve(time, type, easingParams, paramCount);
    // Only times far outside 0 .. 1 or parameters that are not numbers lead
    // here; the time itself keeps the bone on its straight path.
    return std::isnan(value) ? time : value;
}

// Weighs the four y values at indices 1, 3, 5 and 7 with the cubic Bernstein weights. With y
// values 0, 0, 1, 1 and time 0.25 the result is 3 * 0.0625 * 0.75 + 0.015625 = 0.15625. The curve
// starts at the first y and ends at the last, whatever these are. paramCount counts floats, not
// points.
float WKTweenFunction::customEase(float time, const float* easingParams, int paramCount) {
    if (!easingParams || paramCount < 8) {
        return time;
    }
    const float u = 1.0f - time;
    return easingParams[1] * u * u * u + 3.0f * easingParams[3] * time * u * u +
           3.0f * easingParams[5] * time * time * u + easingParams[7] * time * time * time;
}

// Four parabolas of the same steepness, with low points 0, 0.75, 0.9375 and 0.984375, meet at
// height 1. The factor 7.5625 is 2.75 squared, so the first one reaches 1 exactly at 1 / 2.75. An
// offset must change together with its limits, or the curve jumps.
float WKTweenFunction::bounceTime(float time) {
    // The limits compare in double; the offsets are the float values of
    // 1.5 / 2.75, 2.25 / 2.75 and 2.625 / 2.75.
    const double t = time;
    if (t < 1.0 / 2.75) {
        return 7.5625f * time * time;
    }
    if (t < 2.0 / 2.75) {
        const float q = time - 0.54545456f;
        return 7.5625f * q * q + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        const float q = time - 0.8181818f;
        return 7.5625f * q * q + 0.9375f;
    }
    const float q = time - 0.95454544f;
    return 7.5625f * q * q + 0.984375f;
}

}  // namespace extension
}  // namespace wick
