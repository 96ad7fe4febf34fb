#version 120
// Cartoon shading in three flat tones: an outline where the surface turns
// away from the eye, a highlight, and the diffuse colour everywhere else.
varying vec3 Normal;
varying vec3 EyeDir;
varying vec3 LightDir;

void main() {
    vec3 ecPos = vec3(gl_ModelViewMatrix * gl_Vertex);
    Normal = normalize(gl_NormalMatrix * gl_Normal);
    EyeDir = -ecPos;
    LightDir = gl_LightSource[0].position.w == 0.0 ? gl_LightSource[0].position.xyz
                                                   : gl_LightSource[0].position.xyz - ecPos;
    gl_Position = ftransform();
}
