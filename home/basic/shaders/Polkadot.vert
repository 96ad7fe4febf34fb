#version 120
// Polka dots fixed in the model's space, on a lit surface.
uniform vec3 LightPosition;
uniform float SpecularContribution;
varying float LightIntensity;
varying vec3 MCposition;

void main() {
    vec3 ecPos = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 tnorm = normalize(gl_NormalMatrix * gl_Normal);
    vec3 lightVec = normalize(LightPosition - ecPos);
    vec3 reflectVec = reflect(-lightVec, tnorm);
    vec3 viewVec = normalize(-ecPos);
    float spec = pow(max(dot(reflectVec, viewVec), 0.0), 16.0);
    LightIntensity = (1.0 - SpecularContribution) * max(dot(lightVec, tnorm), 0.0) +
                     SpecularContribution * spec + 0.2;
    MCposition = vec3(gl_Vertex);
    gl_Position = ftransform();
}
