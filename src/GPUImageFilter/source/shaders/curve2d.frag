// Each pixel goes through the colour matrix, then each channel through its own curve: the curve map is
// 256 x 1 texels, texel i holding the red, green and blue outputs for the input i / 255.
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform mat4 colorMat;
void main() {
    vec3 source = texture2D(inputImageTexture, textureCoordinate).rgb;
    vec3 mixed = clamp((colorMat * vec4(source, 1.0)).rgb, 0.0, 1.0);
    vec3 at = (mixed * 255.0 + 0.5) / 256.0;
    gl_FragColor = vec4(texture2D(inputImageTexture2, vec2(at.r, 0.5)).r,
                        texture2D(inputImageTexture2, vec2(at.g, 0.5)).g,
                        texture2D(inputImageTexture2, vec2(at.b, 0.5)).b, 1.0);
}
