#version 120
uniform sampler3D Noise;
uniform vec3 SkyColor;
uniform vec3 CloudColor;
varying float LightIntensity;
varying vec3 MCposition;

void main() {
    vec4 noise = texture3D(Noise, MCposition);
    float intensity = (noise.r + noise.g + noise.b + noise.a) * 1.5;
    vec3 colour = mix(SkyColor, CloudColor, clamp(intensity - 0.5, 0.0, 1.0)) * LightIntensity;
    gl_FragColor = vec4(min(colour, 1.0), 1.0);
}
