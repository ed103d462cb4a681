#version 440

// The grey of a device icon: each pixel's mean of red, green and blue, the
// icon's own alpha kept.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 pixel = texture(source, qt_TexCoord0);
    float grey = (pixel.r + pixel.g + pixel.b) / 3.0;
    fragColor = vec4(vec3(grey), pixel.a) * qt_Opacity;
}
