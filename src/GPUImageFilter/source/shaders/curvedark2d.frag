// The curve-map filter, then darker down the picture: from gradStart to gradEnd (fractions of the height from
// the top) the colour falls linearly to half; below gradEnd it stays at half. Equal ends darken nothing.
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform mat4 colorMat;
uniform float gradStart;
uniform float gradEnd;
void main() {
    vec3 source = texture2D(inputImageTexture, textureCoordinate).rgb;
    vec3 mixed = clamp((colorMat * vec4(source, 1.0)).rgb, 0.0, 1.0);
    vec3 at = (mixed * 255.0 + 0.5) / 256.0;
    vec3 curved = vec3(texture2D(inputImageTexture2, vec2(at.r, 0.5)).r,
                       texture2D(inputImageTexture2, vec2(at.g, 0.5)).g,
                       texture2D(inputImageTexture2, vec2(at.b, 0.5)).b);
    float fall = gradEnd > gradStart
        ? clamp((textureCoordinate.y - gradStart) / (gradEnd - gradStart), 0.0, 1.0) : 0.0;
    gl_FragColor = vec4(curved * (1.0 - 0.5 * fall), 1.0);
}
