#version 120
uniform vec3 SurfaceColor;
uniform vec3 WarmColor;
uniform vec3 CoolColor;
uniform float DiffuseWarm;
uniform float DiffuseCool;
varying float NdotL;
varying vec3 ReflectVec;
varying vec3 ViewVec;

void main() {
    vec3 cool = min(CoolColor + DiffuseCool * SurfaceColor, 1.0);
    vec3 warm = min(WarmColor + DiffuseWarm * SurfaceColor, 1.0);
    vec3 colour = mix(cool, warm, NdotL);
    float spec = pow(max(dot(normalize(ReflectVec), normalize(ViewVec)), 0.0), 32.0);
    gl_FragColor = vec4(min(colour + spec, 1.0), 1.0);
}
