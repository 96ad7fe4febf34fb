#version 120
uniform sampler3D sampler3d;
uniform vec3 Offset;
varying float LightIntensity;
varying vec3 MCposition;

void main() {
    vec4 noise = texture3D(sampler3d, MCposition + Offset);
    float intensity = noise.r + noise.g + noise.b + noise.a;
    if (intensity < 0.9) discard;
    vec3 colour = vec3(0.75, 0.6, 0.45) * (intensity - 0.4) * LightIntensity;
    gl_FragColor = vec4(min(colour, 1.0), 1.0);
}
