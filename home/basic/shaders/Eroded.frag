#version 120
uniform sampler3D sampler3d;
uniform vec3 Offset;
varying float LightIntensity;
varying vec3 MCposition;

// The sum of the noise texture's four octaves lies between about 0.27 and
// 0.65, half of it below 0.46: below the threshold the surface is eaten
// away (about a third of it), and the stone darkens towards the holes' rims.
const float Threshold = 0.44;

void main() {
    vec4 noise = texture3D(sampler3d, MCposition + Offset);
    float intensity = noise.r + noise.g + noise.b + noise.a;
    if (intensity < Threshold) discard;
    float depth = clamp((intensity - Threshold) * 8.0, 0.0, 1.0);
    vec3 colour = vec3(0.75, 0.6, 0.45) * (0.45 + 0.55 * depth) * LightIntensity;
    gl_FragColor = vec4(min(colour, 1.0), 1.0);
}
