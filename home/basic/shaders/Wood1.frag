#version 120
uniform float GrainSizeRecip;
uniform vec3 DarkColor;
uniform vec3 spread;
varying float LightIntensity;
varying vec3 MCposition;

void main() {
    float ring = fract(length(MCposition.xy) * GrainSizeRecip * 4.0 + MCposition.z * 0.1);
    vec3 colour = (DarkColor + spread * ring) * LightIntensity;
    gl_FragColor = vec4(min(colour, 1.0), 1.0);
}
