#version 120
// Bricks laid in the model's xy plane, with mortar between them.
uniform vec3 LightPosition;
varying float LightIntensity;
varying vec2 MCposition;

void main() {
    vec3 ecPos = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 tnorm = normalize(gl_NormalMatrix * gl_Normal);
    vec3 lightVec = normalize(LightPosition - ecPos);
    vec3 reflectVec = reflect(-lightVec, tnorm);
    vec3 viewVec = normalize(-ecPos);
    float spec = pow(max(dot(reflectVec, viewVec), 0.0), 16.0);
    LightIntensity = 0.2 + 0.7 * max(dot(lightVec, tnorm), 0.0) + 0.3 * spec;
    MCposition = gl_Vertex.xy;
    gl_Position = ftransform();
}
