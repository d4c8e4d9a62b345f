// The sprite's texel times a tint given by name ("u_tint").
uniform sampler2D WK_Texture0;
uniform vec4 u_tint;
varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    gl_FragColor = texture2D(WK_Texture0, v_texCoord) * v_color * u_tint;
}
