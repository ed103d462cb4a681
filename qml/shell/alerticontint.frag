#version 440

// An alert picture in one colour: the colour's own alpha decides how much of
// the picture's colour it replaces, the picture's alpha is kept. Both are
// premultiplied, so they are divided out before mixing.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 pixel = texture(source, qt_TexCoord0);
    vec3 picture = pixel.rgb / max(pixel.a, 1.0 / 256.0);
    vec3 tint = color.rgb / max(color.a, 1.0 / 256.0);
    fragColor = vec4(mix(picture, tint, color.a) * pixel.a, pixel.a) * qt_Opacity;
}
