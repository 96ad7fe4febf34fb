#version 120
// Inferno: flames rising through the noise texture, lit by light 0.
uniform float Scale;
varying float LightIntensity;
varying vec3 MCposition;

void main() {
    vec3 ecPos = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 tnorm = normalize(gl_NormalMatrix * gl_Normal);
    vec3 light = gl_LightSource[0].position.w == 0.0
        ? normalize(gl_LightSource[0].position.xyz)
        : normalize(gl_LightSource[0].position.xyz - ecPos);
    LightIntensity = 0.4 + 0.6 * abs(dot(light, tnorm));
    MCposition = vec3(gl_Vertex) * Scale;
    gl_Position = ftransform();
}
