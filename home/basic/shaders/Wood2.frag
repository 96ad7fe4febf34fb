#version 120
uniform sampler3D Noise;
uniform vec3 LightWoodColor;
uniform vec3 DarkWoodColor;
uniform float RingFreq;
uniform vec3 NoiseScale;
uniform float Noisiness;
uniform float GrainThreshold;
uniform float LightGrains;
uniform float GrainScale;
varying float LightIntensity;
varying vec3 MCposition;

void main() {
    vec3 noise = vec3(texture3D(Noise, MCposition * NoiseScale)) * Noisiness;
    vec3 location = MCposition + noise;
    float dist = sqrt(location.x * location.x + location.z * location.z) * RingFreq;
    float r = fract(dist + noise.r + noise.g + noise.b) * 2.0;
    if (r > 1.0) r = 2.0 - r;
    vec3 colour = mix(LightWoodColor, DarkWoodColor, r);
    r = fract((MCposition.x + MCposition.z) * GrainScale + 0.5);
    noise.b *= r;
    if (r < GrainThreshold) colour += LightWoodColor * LightGrains * noise.b;
    else colour -= LightWoodColor * LightGrains * noise.b;
    gl_FragColor = vec4(clamp(colour * LightIntensity, 0.0, 1.0), 1.0);
}
