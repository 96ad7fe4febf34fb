#version 120
// Wood2: growth rings disturbed by noise, with grain.
uniform vec3 LightPos;
uniform float Scale;
varying float LightIntensity;
varying vec3 MCposition;

void main() {
    vec3 ecPos = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 tnorm = normalize(gl_NormalMatrix * gl_Normal);
    vec3 lightVec = normalize(LightPos - ecPos);
    vec3 reflectVec = reflect(-lightVec, tnorm);
    vec3 viewVec = normalize(-ecPos);
    float spec = pow(max(dot(reflectVec, viewVec), 0.0), 16.0);
    LightIntensity = 0.3 + 0.6 * max(dot(lightVec, tnorm), 0.0) + 0.3 * spec;
    MCposition = vec3(gl_Vertex) * Scale;
    gl_Position = ftransform();
}
