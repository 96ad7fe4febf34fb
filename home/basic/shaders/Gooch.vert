#version 120
// Gooch shading: the surface runs from a cool colour where it faces away
// from the light to a warm colour where it faces the light.
uniform vec3 LightPosition;
varying float NdotL;
varying vec3 ReflectVec;
varying vec3 ViewVec;

void main() {
    vec3 ecPos = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 tnorm = normalize(gl_NormalMatrix * gl_Normal);
    vec3 lightVec = normalize(LightPosition - ecPos);
    ReflectVec = normalize(reflect(-lightVec, tnorm));
    ViewVec = normalize(-ecPos);
    NdotL = (dot(lightVec, tnorm) + 1.0) * 0.5;
    gl_Position = ftransform();
}
