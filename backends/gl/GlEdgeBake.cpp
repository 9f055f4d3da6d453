// The GL renderer's baked piece edges (see GlRenderer): which masks are drawn from a bake each
// frame, and the bake itself.
#include "backends/gl/GlApi.h"
#include "backends/gl/GlRenderer.h"
#include "backends/gl/GlShaders.h"

#include <algorithm>
#include <cmath>

namespace gl {

namespace {

Api& F() { return Functions(); }

// Footprints this close (relative) from one frame to the next count as standing still: a camera
// closing in slowly moves them by more than this each frame.
constexpr float STILL = 0.0005f;
// A bake made for a footprint this close to the pieces' is not made again.
constexpr float REBAKE_AT = 0.08f;
// Beyond this ratio of footprints a bake would draw rims visibly too wide or too thin, so the
// edges are found per pixel until the new bake is made.
constexpr float USABLE_RATIO = 1.6f;

float Ratio(float a, float b) { return a > 0.0f && b > 0.0f ? std::max(a / b, b / a) : 1e9f; }

bool Within(const QuadFootprint& a, const QuadFootprint& b, float tolerance)
{
    return Ratio(a.pixelU, b.pixelU) <= 1.0f + tolerance && Ratio(a.pixelV, b.pixelV) <= 1.0f + tolerance;
}

using Rect = std::array<float, 4>;

Rect RectOf(const QuadVertex& v) { return {v.rect[0], v.rect[1], v.rect[2], v.rect[3]}; }

bool Has(const std::vector<Rect>& rects, const Rect& r) { return std::find(rects.begin(), rects.end(), r) != rects.end(); }

// What one mask's quads ask of it this frame.
struct MaskUse {
    std::uint32_t mask = 0;
    std::vector<QuadFootprint> edged; // quads that show edges: highlighted pieces and shadows
    std::vector<Rect> rects;          // every board quad's rectangle of the mask
    int highlights = 0;               // the sum of the edged quads' highlight opacities
};

} // namespace

void GlRenderer::FreeBake(std::uint32_t mask)
{
    auto it = _bakes.find(mask);
    if (it == _bakes.end()) return;
    if (it->second.framebuffer) F().DeleteFramebuffers(1, &it->second.framebuffer);
    if (it->second.texture) F().DeleteTextures(1, &it->second.texture);
    _bakes.erase(it);
    _bakedNow.erase(mask);
}

bool GlRenderer::EnsureBakeTarget(Bake& bake, const TextureInfo& mask)
{
    // A bake read at mip levels is made with room for them: levels added later to a texture
    // made with one would be a second copy, and the framebuffer drawing into the first level
    // keeps the old one alive beside it.
    if (bake.texture != 0 && bake.width == mask.width && bake.height == mask.height && bake.levels == mask.hasMipmaps)
        return true;
    if (bake.framebuffer) F().DeleteFramebuffers(1, &bake.framebuffer);
    if (bake.texture) F().DeleteTextures(1, &bake.texture);
    bake.framebuffer = 0;
    bake.texture = 0;
    bake.rects.clear();
    bake.mipmaps = false;
    F().GenTextures(1, &bake.texture);
    F().ActiveTexture(TEXTURE0);
    F().BindTexture(TEXTURE_2D, bake.texture);
    // The filter is set first: it tells the driver how many levels to make room for.
    F().TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, CLAMP_TO_EDGE);
    F().TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, CLAMP_TO_EDGE);
    F().TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, LINEAR);
    F().TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, mask.hasMipmaps ? LINEAR_MIPMAP_LINEAR : LINEAR);
    F().TexImage2D(TEXTURE_2D, 0, GLint(RGBA8), mask.width, mask.height, 0, RGBA, UNSIGNED_BYTE, nullptr);
    F().BindTexture(TEXTURE_2D, 0);
    F().GenFramebuffers(1, &bake.framebuffer);
    F().BindFramebuffer(FRAMEBUFFER, bake.framebuffer);
    F().FramebufferTexture2D(FRAMEBUFFER, COLOR_ATTACHMENT0, TEXTURE_2D, bake.texture, 0);
    const bool complete = F().CheckFramebufferStatus(FRAMEBUFFER) == FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Texels outside every baked rectangle read as transparent, like the mask's padding.
        F().Viewport(0, 0, mask.width, mask.height);
        F().Disable(SCISSOR_TEST);
        F().ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        F().Clear(COLOR_BUFFER_BIT);
    }
    F().BindFramebuffer(FRAMEBUFFER, _target);
    bake.width = mask.width;
    bake.height = mask.height;
    bake.levels = mask.hasMipmaps;
    return complete;
}

void GlRenderer::BakeRects(Bake& bake, std::uint32_t mask, const std::vector<Rect>& rects)
{
    if (rects.empty()) return;
    // One quad per rectangle, covering its texels of the bake; clip space is the texture's uv.
    std::vector<QuadVertex> vertices;
    vertices.reserve(rects.size() * 4);
    for (const Rect& r : rects) {
        const float us[4] = {r[0], r[2], r[2], r[0]};
        const float vs[4] = {r[1], r[1], r[3], r[3]};
        QuadVertex v;
        std::copy(r.begin(), r.end(), v.rect);
        for (int i = 0; i < 4; ++i) {
            v.u = us[i];
            v.v = vs[i];
            v.x = us[i] * 2.0f - 1.0f;
            v.y = vs[i] * 2.0f - 1.0f;
            vertices.push_back(v);
        }
    }
    F().BindFramebuffer(FRAMEBUFFER, bake.framebuffer);
    F().Viewport(0, 0, bake.width, bake.height);
    F().Disable(SCISSOR_TEST);
    F().Disable(BLEND);
    F().UseProgram(_bakeProgram);
    if (_bakePixel >= 0) F().Uniform2f(_bakePixel, bake.footprint.pixelU, bake.footprint.pixelV);
    if (_bakeLod >= 0) F().Uniform1f(_bakeLod, bake.footprint.lod);
    F().ActiveTexture(TEXTURE0);
    F().BindTexture(TEXTURE_2D, mask);
    F().BindVertexArray(_vao);
    EnsureIndices(rects.size());
    F().BindBuffer(ARRAY_BUFFER, _vertexBuffer);
    F().BufferData(ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(QuadVertex)), vertices.data(), STREAM_DRAW);
    F().DrawElements(TRIANGLES, GLsizei(rects.size() * 6), UNSIGNED_INT, nullptr);
    F().BindVertexArray(0);
    F().BindFramebuffer(FRAMEBUFFER, _target);
    F().Enable(BLEND);
    F().UseProgram(0);
    bake.rects.insert(bake.rects.end(), rects.begin(), rects.end());
    bake.mipmaps = false;
    _stats.piecesBaked += int(rects.size());
}

void GlRenderer::PrepareBakes()
{
    std::unordered_set<std::uint32_t> before;
    before.swap(_bakedNow);
    if (!_bakingEnabled || _bakeProgram == 0) {
        if (!before.empty()) PixelsChanged();
        return;
    }

    const std::vector<QuadState>& states = _batcher.QuadStates();
    const std::vector<QuadVertex>& vertices = _batcher.Vertices();
    const std::vector<QuadFootprint>& footprints = _batcher.Footprints();
    _bakeDue = false;
    const bool cameraStill = _batcher.Camera() == _bakeCamera;
    _bakeCamera = _batcher.Camera();
    std::vector<MaskUse> uses;
    for (std::size_t q = 0; q < states.size(); ++q) {
        const QuadState& state = states[q];
        if (state.program != ProgramKind::Board || state.texture == 0 || _textures.count(state.texture) == 0) continue;
        auto use = std::find_if(uses.begin(), uses.end(), [&](const MaskUse& u) { return u.mask == state.texture; });
        if (use == uses.end()) {
            uses.push_back({state.texture, {}, {}});
            use = uses.end() - 1;
        }
        const QuadVertex& v = vertices[q * 4];
        const Rect rect = RectOf(v);
        if (!Has(use->rects, rect)) use->rects.push_back(rect);
        const float mode = v.params[2];
        const bool highlighted = mode < 1.5f && (v.highlight[3] != 0 || v.inner[3] != 0);
        const bool shadow = mode > 1.5f && mode < 2.5f;
        if (highlighted || shadow) {
            use->edged.push_back(footprints[q]);
            use->highlights += v.highlight[3] + v.inner[3];
        }
    }

    bool changed = false;
    for (MaskUse& use : uses) {
        // Masks without edges to show (finished pieces, the preview) read their own alpha.
        if (use.edged.empty()) continue;
        // The zoom most of the mask's pieces are seen at (a pulsing or swollen piece is not).
        std::nth_element(use.edged.begin(), use.edged.begin() + std::ptrdiff_t(use.edged.size() / 2), use.edged.end(),
            [](const QuadFootprint& a, const QuadFootprint& b) { return a.pixelU < b.pixelU; });
        const QuadFootprint seen = use.edged[use.edged.size() / 2];
        if (seen.pixelU <= 0.0f || seen.pixelV <= 0.0f) continue;

        const TextureInfo& mask = _textures.at(use.mask);
        Bake& bake = _bakes[use.mask];
        bake.askedFrame = _bakeFrames;
        // The pieces rest at a zoom while the camera stands and neither their footprint nor their
        // edges' opacity moves: a zoom in progress, however slow, pieces turning in flight and
        // rims fading in or out keep the bake they have.
        const bool still = cameraStill && use.highlights == bake.seenHighlights && Within(seen, bake.seen, STILL);
        bake.seenFrames = bake.seenFrames > 0 && still ? bake.seenFrames + 1 : 1;
        bake.seen = seen;
        bake.seenHighlights = use.highlights;
        // A mask that gained mip levels as the camera drew back wants a bake with room for them;
        // until the pieces rest the old one is read at its one level.
        const bool levelsMissing = !bake.levels && mask.hasMipmaps;
        const bool exists = bake.texture != 0 && bake.width == mask.width && bake.height == mask.height
                            && (bake.levels == mask.hasMipmaps || levelsMissing);
        const bool stale = exists && (levelsMissing || !Within(seen, bake.footprint, REBAKE_AT));
        const bool rebake = !exists || (stale && bake.seenFrames >= REBAKE_STEADY_FRAMES);
        // Frames that look the same may not be drawn at all: a bake waiting for the pieces to
        // rest asks for them (BakeDue), or it would wait for the next change on the screen.
        if (stale && !rebake) _bakeDue = true;
        if (rebake) {
            if (!EnsureBakeTarget(bake, mask)) {
                FreeBake(use.mask);
                continue;
            }
            bake.rects.clear();
            bake.footprint = seen;
        } else if (!Within(seen, bake.footprint, USABLE_RATIO - 1.0f)) {
            continue;
        }
        std::vector<Rect> missing;
        for (const Rect& r : use.rects)
            if (!Has(bake.rects, r)) missing.push_back(r);
        if (!missing.empty()) {
            BakeRects(bake, use.mask, missing);
            changed = true;
        }
        // Read at the levels the mask is read at.
        if (mask.hasMipmaps && bake.levels && !bake.mipmaps) {
            F().ActiveTexture(TEXTURE0);
            F().BindTexture(TEXTURE_2D, bake.texture);
            F().GenerateMipmap(TEXTURE_2D);
            F().TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, LINEAR_MIPMAP_LINEAR);
            F().BindTexture(TEXTURE_2D, 0);
            bake.mipmaps = true;
            changed = true;
        }
        _bakedNow.insert(use.mask);
    }
    // A bake whose edges no quad has shown for a while (its pieces all finished, or gone with
    // their game) gives its memory back; shown again, the edges are baked again.
    for (auto it = _bakes.begin(); it != _bakes.end();) {
        const std::uint32_t mask = it->first;
        const bool unused = _bakeFrames - it->second.askedFrame > UNUSED_BAKE_FRAMES;
        ++it;
        if (unused) FreeBake(mask);
    }
    ++_bakeFrames;
    // The cached layer holds pixels drawn the other way.
    if (changed || before != _bakedNow) PixelsChanged();
}

} // namespace gl
