#version 120
uniform sampler3D Noise;
uniform float NoiseScale;
uniform vec3 Color1;
uniform vec3 Color2;
uniform vec3 Offset;
varying float LightIntensity;
varying vec3 MCposition;

void main() {
    vec4 noise = texture3D(Noise, MCposition * NoiseScale + Offset);
    float intensity = abs(noise.r - 0.25) + abs(noise.g - 0.125) + abs(noise.b - 0.0625) +
                      abs(noise.a - 0.03125);
    float wave = sin(MCposition.y * 12.0 + intensity * 24.0) * 0.5 + 0.5;
    vec3 colour = mix(Color1, Color2, wave) * LightIntensity;
    gl_FragColor = vec4(min(colour, 1.0), 1.0);
}
