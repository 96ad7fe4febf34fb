#version 120
// A glowing orb: the colour is brightest where the surface faces the eye.
varying vec3 Normal;
varying vec3 EyeDir;

void main() {
    vec3 ecPos = vec3(gl_ModelViewMatrix * gl_Vertex);
    Normal = normalize(gl_NormalMatrix * gl_Normal);
    EyeDir = -ecPos;
    gl_Position = ftransform();
}
