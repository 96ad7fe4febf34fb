#version 120
uniform vec3 OrbColour;
varying vec3 Normal;
varying vec3 EyeDir;

void main() {
    float facing = abs(dot(normalize(Normal), normalize(EyeDir)));
    vec3 colour = OrbColour * (0.3 + 0.7 * facing) + vec3(pow(facing, 16.0));
    gl_FragColor = vec4(min(colour, 1.0), 1.0);
}
