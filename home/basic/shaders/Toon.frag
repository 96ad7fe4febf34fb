#version 120
uniform float Edge;
uniform float Phong;
uniform vec3 DiffuseColor;
uniform vec3 PhongColor;
varying vec3 Normal;
varying vec3 EyeDir;
varying vec3 LightDir;

void main() {
    vec3 n = normalize(Normal);
    vec3 v = normalize(EyeDir);
    vec3 colour = DiffuseColor;
    if (abs(dot(n, v)) < Edge) {
        colour = vec3(0.0);
    } else {
        vec3 h = normalize(normalize(LightDir) + v);
        if (abs(dot(n, h)) > Phong) colour = PhongColor;
    }
    gl_FragColor = vec4(colour, 1.0);
}
