#pragma once

// GLSL ES 1.00 sources of the engine's built-in programs. Each is compiled
// behind the header WKGLProgram puts in front of every source, which declares
// the matrix and time uniforms (but not "WK_Texture0": a fragment stage that
// samples the main texture declares it itself).

namespace wick {

// Vertex stages.
extern const char* const wkPositionTextureColor_vert;       // position, tex coords, colour
extern const char* const wkPositionColor_vert;              // position, colour
extern const char* const wkPositionTexture_vert;            // position, tex coords
extern const char* const wkPosition_uColor_vert;            // position; "u_color", "u_pointSize"
extern const char* const wkPositionColorLengthTexture_vert; // position, "a_texcoord", colour (premultiplied out)

// Fragment stages.
extern const char* const wkPositionTextureColor_frag;           // colour x texture
extern const char* const wkPositionTextureColorAlphaTest_frag;  // texture x colour, alpha above "WK_alpha_value"
extern const char* const wkPositionColor_frag;                  // colour
extern const char* const wkPositionTexture_frag;                // texture
extern const char* const wkPositionTexture_uColor_frag;         // texture x "u_color"
extern const char* const wkPositionTextureA8Color_frag;         // colour, alpha from an A8 texture
extern const char* const wkPositionColorLengthTexture_frag;     // colour inside the unit circle of the tex coords
extern const char* const wkControlSwitch_frag;                  // "u_texture" with the alpha of "u_mask", x colour

}  // namespace wick
