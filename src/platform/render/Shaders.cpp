/*
 * Holds the GLSL for lit meshes, shadow depth, sprites and lines as bodies without a version line,
 * which ShaderSource completes for desktop GL or GLES. Attribute locations are fixed in the text,
 * so the vertex buffers must be laid out to match them. The lit and shadow vertex shaders both
 * read the model matrix from locations 4 to 7 and use the same light matrix, which lets the lit
 * pass look itself up in the shadow map. The sprite pair draws glyphs and procedural shapes
 * through one program, choosing by the id in the first parameter: below 0 is a glyph, 100 a soft
 * disc.
 */
#include "platform/render/Shaders.h"

namespace tt::shaders {

// GLSL wants the version directive ahead of everything but white space and comments, so it is
// added here and a body must not bring its own. The rest of the text is shared by both variants,
// so bodies have to stay within what GLSL 3.30 and ES 3.00 have in common.
std::string ShaderSource(const char* body, bool es) {
    std::string s = es ? "#version 300 es\n" : "#version 330 core\n";
    // GLES has no default float precision in fragment shaders and none at all for shadow samplers,
    // so leaving these out would stop some bodies from compiling there. Desktop GLSL accepts the
    // statements without any effect.
    s += "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\nprecision highp "
         "sampler2DShadow;\n";
    s += body;
    return s;
}

// Places an instance, bends it in the wind and passes its material on. Material 300 is read from
// row 1, columns 176 to 179. The gust factor stays between 0.18 and 1.12, so a plant never leans
// against the wind; the tiny offset keeps normalize defined when the wind has no horizontal part.
// The bend comes before the light and clip positions are computed, so both follow the moved
// vertex. A normal on an axis scaled by 2 is divided by 4 and then multiplied by 2 in the matrix,
// giving the needed half; the lower bound covers a scale of zero.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in uint iMaterial;
uniform mat4 uViewProjection;
// FrameData::materials, four texels an entry, 256 entries a row.
uniform sampler2D uMaterials;
uniform mat4 uLightViewProjection;
uniform float uTime;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vEmission;
out vec4 vParams;
out vec4 vLightPosition;
out vec3 vWorld;
vec4 MaterialTexel(int k) {
    int i = int(iMaterial);
    return texelFetch(uMaterials, ivec2((i % 256) * 4 + k, i / 256), 0);
}
void main() {
    vec4 iColor = MaterialTexel(0);
    vec4 iEmission = MaterialTexel(1);
    vec4 iParams = MaterialTexel(2);
    vec4 iWind = MaterialTexel(3);
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    if (dot(iWind.xyz, iWind.xyz) > 0.0) {
        // Rooted at the object's origin: the higher a vertex, the further it bends; a slow gust
        // rolls across the ground along the wind, with a quicker flutter on top.
        float lever = max(world.y - iModel3.y, 0.0);
        float phase = dot(iModel3.xz, normalize(iWind.xz + vec2(1e-4))) * 0.9;
        float gust = 0.65 + 0.35 * sin(uTime * 2.1 - phase) + 0.12 * sin(uTime * 7.3 + phase * 2.3);
        world.xyz += iWind.xyz * (lever * gust * 0.9);
    }
    // Inverse-transpose for rotation times scale: divide by the squared axis lengths.
    vec3 s = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
    vNormal = mat3(model) * (aNormal / max(s, vec3(1e-8)));
    vUV = aUV;
    vColor = iColor * aColor;
    vEmission = iEmission;
    vParams = iParams;
    vLightPosition = uLightViewProjection * world;
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

// Order matters: rim darkening, light, emission, then fog over the result. With vParams.x 0.1 and
// y 0.3, the colour is 0.7 at the UV edge and full from 0.1 inwards. An emission w of 0.5 or more
// skips lighting but not fog. Points outside the shadow map count as lit; inside, four offset
// samples soften the edge and the 0.002 bias keeps surfaces from shadowing themselves. Shadow dims
// just the directional part: strength 0.6 leaves 0.4 of it, and ambient stays. Fog from 10 to 50
// is half at distance 30; the two ends must differ, as their difference is the divisor.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vEmission;
in vec4 vParams;
in vec4 vLightPosition;
in vec3 vWorld;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
layout(location = 0) out vec4 fragColor;
float ShadowAt(vec3 p) {
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * 0.75 * uShadowTexel, p.z - 0.002));
    return sum * 0.25;
}
void main() {
    vec4 base = vColor;
    if (vParams.x > 0.0) {
        vec2 e = min(vUV, vec2(1.0) - vUV);
        float m = min(e.x, e.y);
        base.rgb *= mix(1.0 - vParams.y, 1.0, smoothstep(vParams.x * 0.5, vParams.x, m));
    }
    vec3 color = base.rgb;
    if (vEmission.w < 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        float lit = 1.0;
        if (uShadows == 1 && vParams.z > 0.5) {
            vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
            lit = mix(1.0 - uShadowStrength, 1.0, ShadowAt(p));
        }
        // A little sky light from above keeps sides apart.
        float sky = 0.85 + 0.15 * n.y;
        color = base.rgb * (uAmbient * sky + uLightColor * diffuse * lit);
    }
    color += vEmission.rgb;
    if (uFogColor.a > 0.5) {
        float fog = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color = mix(color, uFogColor.rgb, fog);
    }
    fragColor = vec4(color, base.a);
}
)";

// Draws casters from the light's point of view. It needs the position and the four matrix columns,
// at the same locations as in the lit shader, so instance data laid out for one serves the other.
// Its light matrix must be the one the lit pass gets, or the depths compared there would belong to
// different points.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

// Depth is written without any fragment output, so there is nothing to compute. The stage is still
// present because a GLES 3.0 program does not link without a fragment shader.
const char* const kShadowFragment = R"(
void main() {}
)";

// One instance a quad: six vertices, two triangles over its corners.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aCorner0;
layout(location = 1) in vec3 aCorner1;
layout(location = 2) in vec3 aCorner2;
layout(location = 3) in vec3 aCorner3;
layout(location = 4) in vec4 aUV;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec4 aOutline;
layout(location = 7) in vec4 aParams;
layout(location = 8) in vec4 aRect;
layout(location = 9) in vec4 aClip;
uniform mat4 uViewProjection;
out vec2 vUV;
out vec4 vColor;
out vec4 vOutline;
out vec4 vParams;
out vec4 vRect;
out vec4 vClip;
void main() {
    const int kCorner[6] = int[6](0, 1, 2, 0, 2, 3);
    int c = kCorner[gl_VertexID];
    vec3 p = c == 0 ? aCorner0 : c == 1 ? aCorner1 : c == 2 ? aCorner2 : aCorner3;
    vUV = vec2(c == 1 || c == 2 ? aUV.z : aUV.x, c >= 2 ? aUV.w : aUV.y);
    vColor = aColor;
    vOutline = aOutline;
    vParams = aParams;
    vRect = aRect;
    vClip = aClip;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// Procedural sprites as signed distances (negative inside) in q, a square -1..1 space.
const char* const kSpriteFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
in vec4 vRect;
in vec4 vClip;
uniform sampler2D uAtlas;
uniform float uSpread;
layout(location = 0) out vec4 fragColor;

float sdBox(vec2 p, vec2 b) { vec2 d = abs(p) - b; return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0); }
float sdRoundBox(vec2 p, vec2 b, float r) { return sdBox(p, b - vec2(r)) - r; }
float sdSegment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float sdStar5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sdHalfPlane(vec2 p, vec2 a, vec2 n) { return dot(p - a, normalize(n)); }
vec2 rot(vec2 p, float a) { float c = cos(a), s = sin(a); return vec2(c * p.x - s * p.y, s * p.x + c * p.y); }

// Returns the distance; `shade` darkens details inside the shape.
float Sprite(int id, vec2 q, vec2 px, vec2 hs, out float shade) {
    shade = 1.0;
    if (id == 0) return sdRoundBox(px, hs, min(vParams.y, min(hs.x, hs.y)));
    if (id == 1) return sdRoundBox(px, hs, vParams.y > 0.0 ? min(vParams.y, min(hs.x, hs.y)) : 0.25 * min(hs.x, hs.y));
    if (id == 2) return length(q) - 1.0;
    if (id == 3) return abs(length(q) - 0.8) - 0.2;
    if (id == 4) {  // arrow, pointing up
        float head = max(max(sdHalfPlane(q, vec2(0.0, 0.95), vec2(1.0, 0.75)), sdHalfPlane(q, vec2(0.0, 0.95), vec2(-1.0, 0.75))), -(q.y - 0.05));
        return min(head, sdBox(q - vec2(0.0, -0.42), vec2(0.24, 0.5)));
    }
    if (id == 5) return min(sdSegment(q, vec2(-0.65, 0.0), vec2(-0.2, -0.5)), sdSegment(q, vec2(-0.2, -0.5), vec2(0.7, 0.55))) - 0.16;
    if (id == 6) {  // gear
        float a = atan(q.y, q.x);
        float teeth = 0.74 + 0.16 * clamp(cos(a * 8.0) * 3.0, -1.0, 1.0);
        return max(length(q) - teeth, -(length(q) - 0.32));
    }
    if (id == 7) {  // skull
        float d = min(length(q - vec2(0.0, 0.15)) - 0.72, sdRoundBox(q - vec2(0.0, -0.5), vec2(0.4, 0.3), 0.1));
        d = max(d, -(length(vec2(abs(q.x), q.y) - vec2(0.28, 0.08)) - 0.17));
        d = max(d, -sdBox(q - vec2(0.0, -0.18), vec2(0.06, 0.1)));
        d = max(d, -sdBox(vec2(abs(q.x), q.y) - vec2(0.14, -0.62), vec2(0.04, 0.12)));
        return d;
    }
    if (id == 8) return sdStar5(q - vec2(0.0, -0.08), 1.0, 0.45);
    if (id == 9) {  // hand, index finger up
        float d = sdRoundBox(q - vec2(0.05, -0.4), vec2(0.42, 0.38), 0.16);
        d = min(d, sdSegment(q, vec2(-0.18, -0.1), vec2(-0.18, 0.82)) - 0.15);
        d = min(d, sdSegment(q, vec2(-0.3, -0.42), vec2(-0.62, -0.05)) - 0.13);
        return d;
    }
    if (id == 10) {  // coin
        float r = length(q);
        if (abs(r - 0.72) < 0.07 || sdBox(q, vec2(0.12, 0.36)) < 0.0) shade = 0.78;
        return r - 1.0;
    }
    if (id == 11) {  // gem
        vec2 p = vec2(abs(q.x), q.y);
        float d = max(q.y - 0.5, sdHalfPlane(p, vec2(0.0, -0.9), vec2(1.05, -0.9)));
        d = max(d, sdHalfPlane(p, vec2(0.9, 0.15), vec2(0.35, 0.35)));
        d = max(d, p.x - 0.9);
        if (q.y > 0.15) shade = 1.18;
        else if (p.x < 0.35 - q.y * 0.2) shade = 0.88;
        return d;
    }
    if (id == 12) {  // sword, tilted
        vec2 p = rot(q, -0.785398);
        float d = max(sdBox(p - vec2(0.0, 0.2), vec2(0.12, 0.68)), sdHalfPlane(vec2(abs(p.x), p.y), vec2(0.0, 1.0), vec2(0.85, 0.5)));
        d = min(d, sdRoundBox(p - vec2(0.0, -0.5), vec2(0.4, 0.06), 0.03));
        d = min(d, sdBox(p - vec2(0.0, -0.72), vec2(0.07, 0.18)));
        d = min(d, length(p - vec2(0.0, -0.92)) - 0.1);
        if (abs(p.x) < 0.03 && p.y > -0.4) shade = 0.8;
        return d;
    }
    if (id == 13) {  // helmet
        float d = max(length(q - vec2(0.0, -0.05)) - 0.82, -(q.y + 0.7));
        d = max(d, -sdBox(q - vec2(0.0, -0.12), vec2(0.56, 0.09)));
        d = min(d, sdBox(q - vec2(0.0, -0.35), vec2(0.07, 0.32)));
        d = min(d, sdRoundBox(q - vec2(0.0, 0.82), vec2(0.1, 0.16), 0.08));
        return d;
    }
    return sdBox(px, hs);
}

void main() {
    if (vClip.z > 0.0 || vClip.w > 0.0) {
        vec2 f = gl_FragCoord.xy;
        if (f.x < vClip.x || f.y < vClip.y || f.x > vClip.x + vClip.z || f.y > vClip.y + vClip.w) discard;
    }
    int id = int(floor(vParams.x + 0.5));
    vec4 color;
    if (id < 0) {
        float d = (texture(uAtlas, vUV).r * 255.0 - 128.0) * uSpread / 128.0;  // atlas texels, + inside
        float w = max(fwidth(d) * 0.75, 1e-4);
        float outline = vParams.y;
        float fillA = smoothstep(-w, w, d);
        if (outline > 0.0) {
            float outA = smoothstep(-w, w, d + outline);
            color = mix(vec4(vOutline.rgb, vOutline.a * outA), vColor, fillA);
        } else {
            color = vec4(vColor.rgb, vColor.a * fillA);
        }
    } else if (id == 100) {  // soft disc: blob shadows, puffs
        float r = length(vUV * 2.0 - 1.0);
        color = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
    } else {
        vec2 hs = max(vRect.xy * 0.5, vec2(1e-4));
        vec2 px = (vUV - 0.5) * vRect.xy;
        vec2 q = px / min(hs.x, hs.y);
        float shade;
        float d = Sprite(id, q, px, hs, shade);
        // Distances of the icon shapes are in q units; scale them to pixels for a crisp edge.
        if (id >= 2) d *= min(hs.x, hs.y);
        float w = max(fwidth(d), 1e-4);
        float a = clamp(0.5 - d / w, 0.0, 1.0);
        if (vParams.w > 0.5) {
            float ang = atan(q.x, q.y) / 6.2831853;
            if (ang < 0.0) ang += 1.0;
            if (ang > vParams.z) a = 0.0;
        } else if (vUV.x > vParams.z) {
            a = 0.0;
        }
        color = vec4(vColor.rgb * shade, vColor.a * a);
    }
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

// Lines have no instance data or model matrix: positions must already be in the space that
// uViewProjection expects. Each vertex brings its own colour, so a line whose ends differ fades
// from one to the other.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The interpolated colour goes out unchanged, with no light, shadow or fog, so a distant line
// keeps its colour where lit meshes fade. Alpha is passed on for blending.
const char* const kLineFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace tt::shaders
