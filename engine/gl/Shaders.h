#pragma once
// Shader sources without their version line, so the same text serves OpenGL 3.3 core and
// OpenGL ES 3.0 (the backend prepends the line that fits the context).

namespace engine::gl::shaders {

// The most lights one draw is shaded with (the size of the arrays in kMeshFragment).
inline constexpr int kMaxLightsPerDraw = 16;

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec2 aShading;  // emission, 1 when lit
uniform mat4 uViewProj;
uniform int uFlipV;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vUv;  // xy texture coordinates, zw aShading (one input less to set up per triangle)
flat out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
  // Exact for rotation and scale (no shear), and far cheaper than an inverse per vertex.
  mat3 m = mat3(model);
  vNormal = m * (aNormal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
  vUv = vec4(aUv.x, uFlipV == 1 ? 1.0 - aUv.y : aUv.y, aShading);
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Linked per number of light slots, with or without a picture and spot lights (LIGHTS, TEXTURED
// and SPOTS defined before it). Software GL runs a loop of a fixed length unrolled, where one
// bounded by a uniform cost about three times the lights' own maths; and it runs both ways of a
// test, even one every pixel of a draw takes alike. So a picture is read only by draws that have
// one, the cone only for draws with a spot, and no light tests its type: every type takes the
// same formula (LightUpload says how each is written).
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vUv;
flat in vec4 vColor;
uniform sampler2D uTex;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec4 uLightPos[16];    // xyz position, w 1 / range^2
uniform vec4 uLightColor[16];  // rgb colour * intensity, w cosine where a spot's cone is full
uniform vec4 uLightDir[16];    // xyz direction, w cosine of the half cone
out vec4 fragColor;
void main() {
  vec4 base = vColor;
#if TEXTURED
  base *= texture(uTex, vUv.xy);
#endif
  vec3 n = normalize(vNormal);
  vec3 toEye = uCamPos - vWorld;
  if (dot(n, toEye) < 0.0) n = -n;
  vec3 light = uAmbient;
  for (int i = 0; i < LIGHTS; ++i) {
    vec3 d = uLightPos[i].xyz - vWorld;
    float d2 = dot(d, d);
    float inv = inversesqrt(max(d2, 1e-8));  // 1 / distance, without a square root
    float f = clamp(1.0 - d2 * uLightPos[i].w, 0.0, 1.0);
    float share = f * f * max(dot(n, d), 0.0) * inv;
#if SPOTS
    share *= smoothstep(uLightDir[i].w, uLightColor[i].w, -dot(d, uLightDir[i].xyz) * inv);
#endif
    light += uLightColor[i].rgb * share;
  }
  // Interpolated, the flag may stray from 1 by a rounding step.
  vec3 rgb = vUv.w > 0.5 ? base.rgb * light : base.rgb;
  rgb += base.rgb * vUv.z;
  fragColor = vec4(rgb, base.a);
}
)";

// Vertices lie in the z = 0 plane and uMvp alone places them, so the same shader serves pixel
// layouts and quads standing in a 3D scene.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uMvp;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uMvp * vec4(aPos, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;  // 0: colour alone, 1: a picture, 2: the font's one-channel coverage
out vec4 fragColor;
void main() {
  vec4 c = uColor;
  if (uHasTex == 1) c *= texture(uTex, vUv);
  if (uHasTex == 2) c.a *= texture(uTex, vUv).r;
  fragColor = c;
}
)";

// Barrel distortion of one eye's picture (the viewer's lenses undo it): the centre keeps its
// scale, r = 1 at the eye's horizontal edge, and what falls outside the picture stays black.
inline constexpr const char* kDistortFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uK;
uniform float uAspect;  // eye width / height
uniform vec2 uSmooth;   // edge smoothing offset, in texture coordinates
out vec4 fragColor;
void main() {
  vec2 q = (vUv * 2.0 - 1.0) * vec2(1.0, 1.0 / uAspect);
  float r2 = dot(q, q);
  float f = 1.0 + uK.x * r2 + uK.y * r2 * r2;
  vec2 s = q * f * vec2(1.0, uAspect) * 0.5 + 0.5;
  if (s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0) {
    fragColor = vec4(0.0, 0.0, 0.0, 1.0);
  } else {
    // Four taps a fraction of a texel apart (none when uSmooth is zero): stair-stepped edges of
    // a single-sampled eye come out smooth, flat areas unchanged.
    vec3 c = texture(uTex, s + vec2(uSmooth.x, 0.5 * uSmooth.y)).rgb;
    c += texture(uTex, s + vec2(-0.5 * uSmooth.x, uSmooth.y)).rgb;
    c += texture(uTex, s - vec2(uSmooth.x, 0.5 * uSmooth.y)).rgb;
    c += texture(uTex, s - vec2(-0.5 * uSmooth.x, uSmooth.y)).rgb;
    fragColor = vec4(c * 0.25, 1.0);
  }
}
)";

}  // namespace engine::gl::shaders
