#version 120
uniform sampler3D sampler3d;
uniform float Extent;
uniform float Offset;
uniform vec3 FireColor1;
uniform vec3 FireColor2;
varying float LightIntensity;
varying vec3 MCposition;

void main() {
    vec4 noise = texture3D(sampler3d, MCposition + vec3(0.0, Offset, 0.0));
    float intensity = abs(noise.r - 0.25) + abs(noise.g - 0.125) + abs(noise.b - 0.0625) +
                      abs(noise.a - 0.03125);
    float t = clamp(intensity * 3.0 / Extent, 0.0, 1.0);
    gl_FragColor = vec4(mix(FireColor1, FireColor2, t) * LightIntensity, 1.0);
}
