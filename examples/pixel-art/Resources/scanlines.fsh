// Scan lines, as on an old television: every other row of the picture's
// pixels darker by u_darkness (0: none, 1: black). Drawn at the picture's
// own size, so each line is a whole row of art pixels, however far the
// picture is scaled up. Edit it while `pixel-art --watch` runs: the picture
// takes it at the next frame.
uniform sampler2D WK_Texture0;
uniform float u_darkness;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main() {
    vec4 texel = texture2D(WK_Texture0, v_texCoord) * v_fragmentColor;
    float odd = mod(floor(gl_FragCoord.y), 2.0);
    gl_FragColor = vec4(texel.rgb * (1.0 - u_darkness * odd), texel.a);
}
