// The engine's sprite vertex stage, as a file of one's own: the position
// by the model-view-projection, the colour and texture coordinates passed on.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    gl_Position = WK_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
