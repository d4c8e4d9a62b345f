/*
 * Holds the GLSL text of small vertex and fragment stages that are paired into programs. A vertex
 * stage transforms the position by WK_MVPMatrix and passes colour or texture coordinates on
 * through varyings, which the fragment stage combines with its samplers and uniforms. A pair links
 * only if the vertex stage declares each varying the fragment stage reads, under the same name and
 * type, so renaming one means changing both sides.
 */
#include "engine/render/wkShaders.h"

namespace wick {

// GL fills components an array does not supply from (0, 0, 0, 1), so a two-component position
// arrives as (x, y, 0, 1) and still transforms correctly.
const char* const wkPositionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = WK_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const wkPositionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = WK_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const wkPositionTexture_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

varying mediump vec2 v_texCoord;

void main()
{
    gl_Position = WK_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// The colour is one uniform for the whole draw, so no colour array is needed; gl_PointSize matters
// only when points are drawn.
const char* const wkPosition_uColor_vert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

varying lowp vec4 v_fragmentColor;

void main()
{
    gl_Position = WK_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

// Multiplies colour by alpha here, so (1, 0.5, 0, 0.5) leaves as (0.5, 0.25, 0, 0.5) and suits a
// blend source factor of GL_ONE. Its varyings are v_color and v_texcoord, not the v_fragmentColor
// and v_texCoord of the other stages.
const char* const wkPositionColorLengthTexture_vert = R"(
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;

varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = WK_MVPMatrix * a_position;
}
)";

const char* const wkPositionTextureColor_frag = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D WK_Texture0;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(WK_Texture0, v_texCoord);
}
)";

// The test reads the texture's own alpha before the vertex colour scales it, so fading a node does
// not change which texels are dropped. A texel equal to the threshold goes too: at 0.0 only fully
// transparent ones are discarded.
const char* const wkPositionTextureColorAlphaTest_frag = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D WK_Texture0;
uniform mediump float WK_alpha_value;

void main()
{
    vec4 texColor = texture2D(WK_Texture0, v_texCoord);
    // Only texels whose alpha is above the threshold survive.
    if (texColor.a <= WK_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* const wkPositionColor_frag = R"(
precision lowp float;

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* const wkPositionTexture_frag = R"(
precision lowp float;

varying mediump vec2 v_texCoord;
uniform sampler2D WK_Texture0;

void main()
{
    gl_FragColor = texture2D(WK_Texture0, v_texCoord);
}
)";

const char* const wkPositionTexture_uColor_frag = R"(
precision lowp float;

uniform vec4 u_color;
varying mediump vec2 v_texCoord;
uniform sampler2D WK_Texture0;

void main()
{
    gl_FragColor = texture2D(WK_Texture0, v_texCoord) * u_color;
}
)";

// An alpha-only texture samples with rgb 0, so multiplying whole vectors would give black; only
// the alphas are multiplied, 0.5 by 0.5 giving 0.25.
const char* const wkPositionTextureA8Color_frag = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D WK_Texture0;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb,
                        v_fragmentColor.a * texture2D(WK_Texture0, v_texCoord).a);
}
)";

// At length 1 step(0.0, 0.0) is 1 and the colour stays; at 1.25 it is step(0.0, -0.25), which
// zeroes alpha along with rgb.
const char* const wkPositionColorLengthTexture_frag = R"(
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;

void main()
{
    // Edge fringes carry tex coords of length 1 at their outer rim, so the
    // shape keeps its colour up to there and nothing beyond.
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// Both textures are sampled at the same coordinates, so the mask must line up with the picture.
// Only the mask's alpha counts, and it does not scale rgb.
const char* const wkControlSwitch_frag = R"(
precision lowp float;

varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;

void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    vec4 maskColor = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_fragmentColor * vec4(texColor.rgb, maskColor.a * texColor.a);
}
)";

}  // namespace wick
