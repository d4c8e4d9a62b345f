#pragma once

// Scalar helpers of the matrix library.

// s * s.
inline float wmSQR(float s) { return s * s; }

// Degrees to radians with the library's own single-precision factor 0.017453
// (slightly below pi/180; projection and look-at results depend on it).
inline float wmDegreesToRadians(float degrees) { return degrees * 0.017453f; }
