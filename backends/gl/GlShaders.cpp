#include "backends/gl/GlShaders.h"

namespace gl {

namespace {

const char* Header(bool es)
{
    return es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n" : "#version 330 core\n";
}

const char* const VERTEX = R"(
in vec2 aPosition;
in vec2 aUv;
in vec2 aMotifUv;
in vec4 aUvRect;
in vec4 aTint;
in vec4 aColor;
in vec4 aHighlight;
in vec4 aInner;
in vec4 aParams;
out vec2 vUv;
out vec2 vMotifUv;
out vec4 vUvRect;
out vec4 vTint;
out vec4 vColor;
out vec4 vHighlight;
out vec4 vInner;
out vec4 vParams;
void main()
{
    vUv = aUv;
    vMotifUv = aMotifUv;
    vUvRect = aUvRect;
    vTint = aTint;
    vColor = aColor;
    vHighlight = aHighlight;
    vInner = aInner;
    vParams = aParams;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// Inputs both fragment stages share (the batch's sprite textures uTex0.. with their mip-map
// biases uBias, applied in the shader because ES has no per-texture level-of-detail bias, are
// declared by Uniforms). Textures hold
// premultiplied colour; both stages write premultiplied colour, blended with (one, one minus
// source alpha).
const char* const COMMON = R"(
in vec2 vUv;
in vec2 vMotifUv;
in vec4 vUvRect;
in vec4 vTint;
in vec4 vColor;
in vec4 vHighlight;
in vec4 vInner;
in vec4 vParams;
out vec4 fragColor;
)";

// Sprites, interface images (mode 0: the texture's colour) and text (mode 1: the atlas holds
// coverage in alpha), times the renderer's tint and the material's main colour.
const char* const SPRITE = R"(
// The quad's own texture among the batch's eight, read with gradients taken outside the branch.
vec4 SampleSlot(vec2 uv, vec2 dx, vec2 dy)
{
#if TEXTURES == 1
    return textureGrad(uTex0, uv, dx, dy);
#else
    // Branches, not selections: a selection would read every texture it chooses between.
    float slot = vParams.w;
    if (slot < 3.5) {
        if (slot < 1.5) {
            if (slot < 0.5) return textureGrad(uTex0, uv, dx, dy);
            return textureGrad(uTex1, uv, dx, dy);
        }
        if (slot < 2.5) return textureGrad(uTex2, uv, dx, dy);
        return textureGrad(uTex3, uv, dx, dy);
    }
    if (slot < 5.5) {
        if (slot < 4.5) return textureGrad(uTex4, uv, dx, dy);
        return textureGrad(uTex5, uv, dx, dy);
    }
    if (slot < 6.5) return textureGrad(uTex6, uv, dx, dy);
    return textureGrad(uTex7, uv, dx, dy);
#endif
}

void main()
{
#if TEXTURES == 1
    // One texture: the level of detail from the pixel's own footprint, plus the bias.
    vec4 t = texture(uTex0, vUv, uBias[0]);
#else
    // A bias of b samples as if the footprint were 2^b times larger.
    float scale = exp2(uBias[int(vParams.w + 0.5)]);
    vec4 t = SampleSlot(vUv, dFdx(vUv) * scale, dFdy(vUv) * scale);
#endif
    vec4 c = vTint * vColor;
    vec4 premultiplied = vec4(c.rgb * c.a, c.a);
    fragColor = vParams.z > 0.5 ? premultiplied * t.a : t * premultiplied;
}
)";

// Pieces (mode 1), their shadows (mode 2) and the snap preview (mode 3). Every texture read
// uses explicit gradients taken before the branch on the mode, so they stay defined in it.
//   piece:   the shape from the mask alpha, filled with the motif; the main colour laid over by
//            its alpha; the highlight as a rim two to three pixels wide inside the edge, the inner
//            highlight as a softer band inside that; above the alpha ceiling threshold the shape
//            is opaque, so finished pieces meet without seams.
//   shadow:  the shape blurred over a few pixels (coarser mip levels), in the tint's colour and
//            opacity.
//   preview: the motif, faint, inside the preview sprite's shape.
const char* const BOARD = R"(
vec2 gMaskDx;
vec2 gMaskDy;

// The texel of the quad's mask (or of its baked edges, see BAKE) at a point, zero outside the
// sprite's own rectangle of the texture; the quad's texture is one of the batch's four.
vec4 TexelsAt(vec2 uv)
{
    vec2 inside = step(vUvRect.xy, uv) * step(uv, vUvRect.zw);
#if TEXTURES == 1
    vec4 t = textureGrad(uTex0, uv, gMaskDx, gMaskDy);
#else
    // Branches, not selections: a selection would read every texture it chooses between.
    float slot = vParams.w;
    vec4 t;
    if (slot < 1.5) {
        if (slot < 0.5) t = textureGrad(uTex0, uv, gMaskDx, gMaskDy);
        else t = textureGrad(uTex1, uv, gMaskDx, gMaskDy);
    } else {
        if (slot < 2.5) t = textureGrad(uTex2, uv, gMaskDx, gMaskDy);
        else t = textureGrad(uTex3, uv, gMaskDx, gMaskDy);
    }
#endif
    return t * (inside.x * inside.y);
}

float MaskAt(vec2 uv) { return TexelsAt(uv).a; }

)";

// The edge searches shared by the board program and the bake, over the MaskAt each defines.
const char* const EDGES = R"(
// Mean mask alpha on a ring of eight points; the radius is in screen pixels.
float Ring(vec2 pixel, float radius)
{
    const float D = 0.70710678;
    vec2 r = vec2(radius) * pixel;
    vec2 d = vec2(D, D) * r;
    float sum = MaskAt(vUv + vec2(r.x, 0.0)) + MaskAt(vUv - vec2(r.x, 0.0))
              + MaskAt(vUv + vec2(0.0, r.y)) + MaskAt(vUv - vec2(0.0, r.y))
              + MaskAt(vUv + d) + MaskAt(vUv - d)
              + MaskAt(vUv + vec2(d.x, -d.y)) + MaskAt(vUv - vec2(d.x, -d.y));
    return sum * 0.125;
}

// The highlight as a rim two to three pixels wide inside the edge (from the ring at 3 px), the
// inner highlight as a softer band inside that (from the ring at 8 px).
float Rim(float ring3) { return clamp((1.0 - ring3) * 3.0, 0.0, 1.0); }
float Band(float ring8, float rim) { return clamp((1.0 - ring8) * 1.6, 0.0, 1.0) * (1.0 - rim); }

// The shadow's shape blurred over a few pixels: five points (read two mip levels coarser by the
// caller, a four-pixel box), a soft edge for a third of the samples two rings would take.
float Soft(vec2 pixel)
{
    vec2 d = vec2(2.5) * pixel;
    return (MaskAt(vUv) + MaskAt(vUv + d) + MaskAt(vUv - d) + MaskAt(vUv + vec2(d.x, -d.y))
          + MaskAt(vUv - vec2(d.x, -d.y))) * 0.2;
}

)";

const char* const BOARD_MAIN = R"(
void main()
{
    // A bias of b samples as if the footprint were 2^b times larger.
    int slot = int(vParams.w + 0.5);
    float mainScale = exp2(uBias[slot]);
    gMaskDx = dFdx(vUv) * mainScale;
    gMaskDy = dFdy(vUv) * mainScale;
    float motifScale = exp2(uMotiveBias);
    vec2 motifDx = dFdx(vMotifUv) * motifScale;
    vec2 motifDy = dFdy(vMotifUv) * motifScale;
    // A baked texture holds the rim, the band and the shadow's soft shape beside the mask's
    // alpha: one read gives all of them. A program made for one look knows both the mode and
    // whether its edges are baked, and the compiler drops the code of every other look.
#if LOOK == 0
    bool baked = uBaked[slot] > 0.5;
    float mode = vParams.z;
#else
    const bool baked = LOOK == 2 || LOOK == 4;
    const float mode = LOOK <= 3 ? 1.0 : (LOOK <= 5 ? 2.0 : 3.0);
#endif
    vec4 texel = TexelsAt(vUv);
    // Texture-space size of one screen pixel, so rims and blur keep their width at every zoom.
    vec2 pixel = max(abs(dFdx(vUv)) + abs(dFdy(vUv)), vec2(1e-6));
    float alpha = texel.a;

    if (mode < 1.5) {
        // Outside the shape nothing shows; skip the edge search.
        if (alpha <= 0.0) {
            fragColor = vec4(0.0);
            return;
        }
        vec4 motif = textureGrad(uMotive, vMotifUv, motifDx, motifDy);
        vec3 picture = motif.a > 0.0 ? motif.rgb / motif.a : vec3(0.0);
        vec3 color = mix(picture, vColor.rgb, vColor.a);
        // Finished pieces carry no highlight: skip the edge search.
#if LOOK != 1
        if (vHighlight.a + vInner.a > 0.0) {
            float rim;
            float band;
            if (baked) {
                rim = texel.r;
                band = texel.g;
            } else {
                rim = Rim(Ring(pixel, 3.0));
                band = Band(Ring(pixel, 8.0), rim);
            }
            color = mix(color, vHighlight.rgb, vHighlight.a * rim);
            color = mix(color, vInner.rgb, vInner.a * band);
        }
#endif
        if (vParams.x > 0.0 && alpha > vParams.x) alpha = 1.0;
        float a = alpha * vTint.a;
        fragColor = vec4(color * vTint.rgb * a, a);
    } else if (mode < 2.5) {
        float soft;
        if (baked) {
            soft = texel.b;
        } else {
            gMaskDx *= 4.0;
            gMaskDy *= 4.0;
            soft = Soft(pixel);
        }
        // The quad ends at the sprite's rectangle, which the shape touches at its outermost
        // points: fade the blur out over the last pixels so the shadow never ends in a line.
        vec2 border = min(vUv - vUvRect.xy, vUvRect.zw - vUv) / pixel;
        soft *= clamp(min(border.x, border.y) / 3.0, 0.0, 1.0);
        vec4 c = vTint * vColor;
        float a = soft * c.a;
        fragColor = vec4(c.rgb * a, a);
    } else {
        vec4 motif = textureGrad(uMotive, vMotifUv, motifDx, motifDy);
        vec3 picture = motif.a > 0.0 ? motif.rgb / motif.a : vec3(0.0);
        vec4 c = vTint * vColor;
        float a = alpha * vParams.y * c.a;
        fragColor = vec4(picture * c.rgb * a, a);
    }
}
)";

// The edges of the pieces baked once: for every texel of a sprite's rectangle of a mask, the
// rim (red), the band (green) and the shadow's soft shape (blue) the board shader would find
// around it at the play zoom (uPixel: the texture-space size of a screen pixel, uLod: the
// level the mask is read at), and the mask's own alpha. Drawn into a texture of the mask's
// size, quad by quad, without blending.
const char* const BAKE_MASK = R"(
float gLod;

float MaskAt(vec2 uv)
{
    vec2 inside = step(vUvRect.xy, uv) * step(uv, vUvRect.zw);
    return textureLod(uTex0, uv, gLod).a * inside.x * inside.y;
}

)";

const char* const BAKE = R"(
void main()
{
    gLod = uLod;
    float rim = Rim(Ring(uPixel, 3.0));
    float band = Band(Ring(uPixel, 8.0), rim);
    // The shadow reads two levels coarser (a four-pixel box).
    gLod = uLod + 2.0;
    float soft = Soft(uPixel);
    ivec2 texel = ivec2(gl_FragCoord.xy);
    fragColor = vec4(rim, band, soft, texelFetch(uTex0, texel, 0).a);
}
)";

// The uniform declarations of a program: the sprite program chooses among all the batch's
// textures, the board program among its four masks plus the motif.
std::string Uniforms(ProgramKind program)
{
    const bool board = program == ProgramKind::Board;
    std::string out;
    for (int unit = 0; unit < (board ? MAX_BOARD_TEXTURES : MAX_BATCH_TEXTURES); ++unit)
        out += "uniform sampler2D " + SpriteTextureUniform(unit) + ";\n";
    out += "uniform float " + std::string(uniforms::SPRITE_BIAS) + "[" + std::to_string(MAX_BATCH_TEXTURES) + "];\n";
    if (board) {
        out += "uniform sampler2D " + std::string(uniforms::MOTIVE) + ";\n";
        out += "uniform float " + std::string(uniforms::MOTIVE_BIAS) + ";\n";
        out += "uniform float " + std::string(uniforms::BAKED) + "[" + std::to_string(MAX_BOARD_TEXTURES) + "];\n";
    }
    return out;
}

} // namespace

std::string SpriteTextureUniform(int unit) { return std::string(uniforms::SPRITE_TEXTURE) + std::to_string(unit); }

std::string VertexSource(bool es) { return std::string(Header(es)) + VERTEX; }

std::string FragmentSource(ProgramKind program, bool es, int textures, BoardLook look)
{
    const std::string head = std::string(Header(es)) + "#define TEXTURES " + std::to_string(textures > 1 ? textures : 1) +
                             "\n#define LOOK " + std::to_string(int(look)) + "\n" + COMMON + Uniforms(program);
    if (program == ProgramKind::Board) return head + BOARD + EDGES + BOARD_MAIN;
    return head + SPRITE;
}

std::string BakeFragmentSource(bool es)
{
    return std::string(Header(es)) + COMMON + "uniform sampler2D " + SpriteTextureUniform(0) + ";\nuniform vec2 " +
           std::string(uniforms::BAKE_PIXEL) + ";\nuniform float " + std::string(uniforms::BAKE_LOD) + ";\n" + BAKE_MASK +
           EDGES + BAKE;
}

std::string PictureFragmentSource(bool es, bool faded)
{
    // A low-precision sampler hands a software rasteriser's shader half floats, and the
    // conversion alone keeps the copy off its fast path.
    std::string out = es ? "#version 300 es\nprecision highp float;\nprecision highp sampler2D;\n" : "#version 330 core\n";
    out += "in vec2 vUv;\nout vec4 fragColor;\nuniform sampler2D " + SpriteTextureUniform(0) + ";\n";
    if (faded) out += "uniform float " + std::string(uniforms::PICTURE_ALPHA) + ";\n";
    out += "void main() { fragColor = texture(" + SpriteTextureUniform(0) + ", vUv)";
    out += faded ? " * " + std::string(uniforms::PICTURE_ALPHA) + "; }\n" : "; }\n";
    return out;
}

const char* AttributeName(unsigned attribute)
{
    static const char* const names[ATTRIBUTE_COUNT] = {"aPosition", "aUv",   "aMotifUv", "aUvRect", "aTint",
                                                       "aColor",    "aHighlight", "aInner", "aParams"};
    return attribute < ATTRIBUTE_COUNT ? names[attribute] : "";
}

} // namespace gl

