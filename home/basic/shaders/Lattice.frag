#version 120
uniform vec3 SurfaceColor;
uniform vec2 Scale;
uniform vec2 Threshold;
varying vec3 DiffuseColor;
varying vec3 SpecularColor;
varying vec2 Position;

void main() {
    vec2 cell = fract(Position * Scale);
    if (cell.x > Threshold.x && cell.y > Threshold.y) discard;
    vec3 colour = SurfaceColor * DiffuseColor + SpecularColor;
    gl_FragColor = vec4(min(colour, 1.0), 1.0);
}
