#version 120
uniform vec3 Spacing;
uniform float DotSize;
uniform vec3 ModelColor;
uniform vec3 PolkaDotColor;
varying float LightIntensity;
varying vec3 MCposition;

void main() {
    vec3 cell = mod(MCposition, Spacing) - Spacing * 0.5;
    float inside = 1.0 - smoothstep(DotSize - 0.02, DotSize, length(cell));
    vec3 colour = mix(ModelColor, PolkaDotColor, inside) * LightIntensity;
    gl_FragColor = vec4(min(colour, 1.0), 1.0);
}
