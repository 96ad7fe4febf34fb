#version 120
// A lattice: the surface is cut into a grid of bars, lit by one light.
uniform vec3 LightPosition;
uniform vec3 LightColor;
uniform vec3 EyePosition;
uniform vec3 Specular;
uniform vec3 Ambient;
uniform float Kd;
varying vec3 DiffuseColor;
varying vec3 SpecularColor;
varying vec2 Position;

void main() {
    vec3 ecPos = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 tnorm = normalize(gl_NormalMatrix * gl_Normal);
    vec3 lightVec = normalize(LightPosition - ecPos);
    vec3 viewVec = normalize(EyePosition - ecPos);
    vec3 halfway = normalize(viewVec + lightVec);
    float spec = pow(clamp(dot(halfway, tnorm), 0.0, 1.0), 32.0);
    DiffuseColor = LightColor * vec3(Kd * abs(dot(lightVec, tnorm))) + Ambient;
    SpecularColor = Specular * spec;
    Position = vec2(gl_Vertex.x + gl_Vertex.z, gl_Vertex.y - gl_Vertex.z) * 0.1;
    gl_Position = ftransform();
}
