#version 440

// A readout icon lifted towards white by `brightness`, for the dark theme.
// The colour is premultiplied: it is divided out before mixing and the alpha
// put back after.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float brightness;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 pixel = texture(source, qt_TexCoord0);
    vec3 colour = pixel.rgb / max(pixel.a, 1.0 / 256.0);
    fragColor = vec4(mix(colour, vec3(1.0), brightness) * pixel.a, pixel.a) * qt_Opacity;
}
