/*
 * Turns a frame's draw list into clip-space vertices, four per quad, and into batches, runs of
 * neighbouring quads that share their drawing state. For each quad Build() reads the material,
 * converts the corners, drops what is culled or has no GPU texture, then joins the quad to the
 * last batch or opens a new one. Only the last batch can grow, so the order of the list is kept.
 * States, footprints and picture positions are filled in step with the vertices, and a dropped
 * quad adds to none of them.
 */
#include "backends/gl/GlBatcher.h"

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderNames.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace gl {

namespace {

// Clamps before converting: without the upper limit 1.2 would become 306 and wrap to 50 in a byte.
std::uint8_t Unorm(float v)
{
    if (!(v > 0.0f)) return 0; // NaN and negatives
    if (v >= 1.0f) return 255;
    // Rounds to the nearest step, so 0.5 gives 127.5 and is stored as 128.
    return std::uint8_t(std::lround(v * 255.0f));
}

void Pack(std::uint8_t out[4], const engine::Color& c)
{
    out[0] = Unorm(c.r);
    out[1] = Unorm(c.g);
    out[2] = Unorm(c.b);
    out[3] = Unorm(c.a);
}

// The per-material values of a quad, read once per run of quads with the same material.
struct MaterialValues {
    ShaderKind kind = ShaderKind::Sprite;
    engine::Color color = engine::Color::White();
    engine::Color highlight = engine::Color::Clear();
    engine::Color inner = engine::Color::Clear();
    // In order: the alpha threshold of a piece, the faintness of a preview, and the shader mode
    // from ModeOf(). Build() adds the texture slot as a fourth value.
    float params[3] = {0.0f, 0.0f, 0.0f};
    std::uint32_t motif = 0;
    // Borrowed from the material's slot and set together with motif; it stays null when the slot's
    // texture is missing or released.
    const engine::Texture* motifTexture = nullptr;
    engine::Vector2 motifScale{1.0f, 1.0f};
    engine::Vector2 motifOffset{0.0f, 0.0f};
};

// A null material gives the defaults, a white sprite without a motif.
MaterialValues Read(const engine::Material* m)
{
    MaterialValues v;
    if (!m) return v;
    v.kind = Batcher::KindOf(m->ShaderName());
    v.params[2] = ModeOf(v.kind);
    v.color = m->GetColor();
    if (v.kind == ShaderKind::Piece) {
        v.highlight = m->GetColor(engine::shaderprops::HIGHLIGHT_COLOR);
        v.inner = m->GetColor(engine::shaderprops::INNER_HIGHLIGHT_COLOR);
        v.params[0] = m->GetFloat(engine::shaderprops::ALPHA_CEIL_THRESHOLD);
    } else if (v.kind == ShaderKind::Preview) {
        v.params[1] = m->GetFloat(engine::shaderprops::FAINTNESS);
    }
    if (v.kind == ShaderKind::Piece || v.kind == ShaderKind::Preview) {
        if (const engine::TextureSlot* slot = m->GetTextureSlot(engine::shaderprops::MOTIVE)) {
            if (slot->texture && !slot->texture->IsReleased()) {
                v.motif = slot->texture->GpuHandle();
                v.motifTexture = slot->texture.get();
            }
            v.motifScale = slot->scale;
            v.motifOffset = slot->offset;
        }
    }
    return v;
}

// Length of a vector in clip space, in screen pixels.
float PixelLength(engine::Vector2 clipDelta, float width, float height)
{
    // Clip space is 2 units wide, hence the half: a delta of 1 on a screen 800 pixels wide is 400
    // pixels.
    return std::hypot(clipDelta.x * 0.5f * width, clipDelta.y * 0.5f * height);
}

// The screen-pixel footprint of a quad's sprite texture from its corners (clip space, bl br tr
// tl) and uv rectangle: the inverse of the map from uv to screen pixels.
QuadFootprint FootprintOf(const std::array<engine::Vector2, 4>& clip, const engine::SpriteUv& uv, float width,
    float height, const engine::Texture* texture)
{
    QuadFootprint f;
    const engine::Vector2 a{(clip[1].x - clip[0].x) * 0.5f * width, (clip[1].y - clip[0].y) * 0.5f * height};
    const engine::Vector2 b{(clip[3].x - clip[0].x) * 0.5f * width, (clip[3].y - clip[0].y) * 0.5f * height};
    const float det = a.x * b.y - b.x * a.y;
    // A quad collapsed to a line has no inverse, so it keeps the default footprint.
    if (std::abs(det) < 1e-9f) return f;
    // Along a the uv moves by (du, 0), along b by (0, dv).
    const float du = uv.U1 - uv.U0;
    // Corner 0 lies at V1 and corner 3 at V0, so going up the quad changes v by V0 - V1.
    const float dv = uv.V0 - uv.V1;
    // The uv change for one pixel to the right, and below it for one pixel up. An upright quad of
    // 100 by 50 pixels showing a whole texture has a = (100, 0), b = (0, 50) and det = 5000, which
    // gives perX = (0.01, 0) and perY = (0, -0.02).
    const engine::Vector2 perX{du * b.y / det, -dv * a.y / det};
    const engine::Vector2 perY{-du * b.x / det, dv * a.x / det};
    // Adding the absolute values gives the uv box around one pixel, which also holds for a rotated
    // quad.
    f.pixelU = std::abs(perX.x) + std::abs(perY.x);
    f.pixelV = std::abs(perX.y) + std::abs(perY.y);
    if (texture) {
        const float w = float(texture->Width());
        const float h = float(texture->Height());
        // The longer of the two steps in texels picks the mip level. With a 200 by 200 texture the
        // example above gives 2 and 4, so rho is 4 and the level is 2 plus the bias.
        const float rho = std::max(std::hypot(perX.x * w, perX.y * h), std::hypot(perY.x * w, perY.y * h));
        f.lod = std::log2(std::max(rho, 1e-6f)) + texture->MipMapBias();
    }
    return f;
}

// ProgramOf() uses this same test, so adding a kind here also moves it to the board program.
bool Cullable(ShaderKind k) { return k == ShaderKind::Piece || k == ShaderKind::Shadow || k == ShaderKind::Preview; }

// A board quad's look, with edges found per pixel: a piece shows edges while it has a highlight.
BoardLook LookOf(const MaterialValues& v)
{
    switch (v.kind) {
    case ShaderKind::Piece: return v.highlight.a > 0.0f || v.inner.a > 0.0f ? BoardLook::SearchedPiece : BoardLook::Piece;
    case ShaderKind::Shadow: return BoardLook::SearchedShadow;
    case ShaderKind::Preview: return BoardLook::Preview;
    default: return BoardLook::Shared;
    }
}
bool UsesMotif(ShaderKind k) { return k == ShaderKind::Piece || k == ShaderKind::Preview; }

} // namespace

// Records a texture that is shrunk beyond the given limit, once per handle. The mip bias counts in
// powers of two: with a bias of -1, 3 texels per pixel are treated as 1.5.
void Batcher::NoteFootprint(const engine::Texture* texture, std::uint32_t handle, float texelsPerPixel, float minified)
{
    if (handle == 0 || texelsPerPixel * std::exp2(texture->MipMapBias()) <= minified) return;
    if (std::find(_minified.begin(), _minified.end(), handle) == _minified.end()) _minified.push_back(handle);
}

void Batcher::SetTextureSlots(TextureSlots slots)
{
    // At least one slot must remain, because a new batch puts its first texture in slot 0 without
    // asking for room.
    _slots.board = std::clamp(slots.board, 1, MAX_BOARD_TEXTURES);
    _slots.sprite = std::clamp(slots.sprite, 1, MAX_BATCH_TEXTURES);
}

ProgramKind ProgramOf(ShaderKind kind) { return Cullable(kind) ? ProgramKind::Board : ProgramKind::Sprite; }

// The number reaches the shader as params[2]. Piece and Text can both be 1 because they belong to
// different programs.
float ModeOf(ShaderKind kind)
{
    switch (kind) {
    case ShaderKind::Piece: return 1.0f;
    case ShaderKind::Shadow: return 2.0f;
    case ShaderKind::Preview: return 3.0f;
    case ShaderKind::Text: return 1.0f;
    case ShaderKind::Sprite:
    case ShaderKind::UI: break;
    }
    return 0.0f;
}

// An unknown name falls back to Sprite without a message, so a misspelt shader name draws as a
// plain sprite.
ShaderKind Batcher::KindOf(const std::string& name)
{
    if (name == engine::shaders::PIECE) return ShaderKind::Piece;
    if (name == engine::shaders::SHADOW) return ShaderKind::Shadow;
    if (name == engine::shaders::PREVIEW) return ShaderKind::Preview;
    if (name == engine::shaders::UI) return ShaderKind::UI;
    if (name == engine::shaders::TEXT) return ShaderKind::Text;
    return ShaderKind::Sprite;
}

void Batcher::Build(const engine::DrawList& list)
{
    _vertices.clear();
    _batches.clear();
    _states.clear();
    _footprints.clear();
    _minified.clear();
    _culled = 0;
    _skipped = 0;
    _batchNeedsMotif = false;
    _camera = {list.CameraPosition.x, list.CameraPosition.y, list.CameraOrthographicSize};
    _pictures.clear();
    _picturePositions.clear();
    _picturePositions.reserve(list.Quads.size() * 4);
    _vertices.reserve(list.Quads.size() * 4);
    _states.reserve(list.Quads.size());
    _footprints.reserve(list.Quads.size());

    // 0 keeps both faces, 1 drops front faces and 2 drops back faces; only board kinds are tested.
    const int cullMode = engine::Material::GetGlobalInt(engine::shaderprops::PUNCH_CULL_MODE, 0);
    const float width = float(std::max(list.ScreenWidth, 1));
    const float height = float(std::max(list.ScreenHeight, 1));
    const float ortho = list.CameraOrthographicSize > 0.0f ? list.CameraOrthographicSize : 1.0f;
    // The orthographic size is half the view's height in world units. With size 5 and aspect 2, a
    // point 10 units right of the camera lands at clip x = 1.
    const float worldX = 1.0f / (ortho * list.Aspect());
    const float worldY = 1.0f / ortho;

    const engine::Material* lastMaterial = nullptr;
    MaterialValues values;
    bool haveValues = false;
    // The picture of the last quad kept, and the pictures whose run of quads has ended.
    std::uint32_t runPicture = 0;
    std::vector<std::uint32_t> endedPictures;
    // Finds the picture a quad may be drawn into, or null to draw it directly. Once a picture's
    // run has ended its id is refused, so each picture covers one unbroken run and later quads
    // keep their place in the order.
    auto pictureOf = [&](const engine::DrawQuad& q) -> const engine::WorldPicture* {
        if (!_worldPictures || q.Picture == 0 || q.Space != engine::DrawSpace::World) return nullptr;
        if (std::find(endedPictures.begin(), endedPictures.end(), q.Picture) != endedPictures.end()) return nullptr;
        for (const engine::WorldPicture& p : list.Pictures)
            if (p.Id == q.Picture && p.Width > 0 && p.Height > 0 && p.World.width > 0.0f && p.World.height > 0.0f) return &p;
        return nullptr;
    };

    for (const engine::DrawQuad& q : list.Quads) {
        if (!haveValues || q.Mat != lastMaterial) {
            values = Read(q.Mat);
            lastMaterial = q.Mat;
            haveValues = true;
        }
        std::array<engine::Vector2, 4> clip;
        for (int i = 0; i < 4; ++i) {
            const engine::Vector2 p = q.Corners[std::size_t(i)];
            if (q.Space == engine::DrawSpace::World) {
                clip[std::size_t(i)] = {(p.x - list.CameraPosition.x) * worldX, (p.y - list.CameraPosition.y) * worldY};
            } else {
                // Screen-space corners are pixels counted from the bottom left: on a width of 800,
                // x = 600 becomes 0.5.
                clip[std::size_t(i)] = {p.x / width * 2.0f - 1.0f, p.y / height * 2.0f - 1.0f};
            }
        }
        if (Cullable(values.kind) && cullMode != 0) {
            // Corners run counter-clockwise on an unmirrored quad: that is its front face.
            float area = 0.0f;
            // The sum is twice the signed area, and only its sign is used. A quad with no area
            // counts as a back face.
            for (int i = 0; i < 4; ++i) {
                const engine::Vector2 a = clip[std::size_t(i)];
                const engine::Vector2 b = clip[std::size_t((i + 1) % 4)];
                area += a.x * b.y - b.x * a.y;
            }
            const bool front = area > 0.0f;
            if ((cullMode == 1 && front) || (cullMode == 2 && !front)) {
                ++_culled;
                continue;
            }
        }

        // A sprite whose texture has no GPU copy (released at quit, or refused by the device) is
        // left out rather than drawn as a white block; a quad without texture is a flat colour.
        if (q.MainTexture && (q.MainTexture->IsReleased() || q.MainTexture->GpuHandle() == 0)) {
            ++_skipped;
            continue;
        }
        const std::uint32_t mainTex = q.MainTexture ? q.MainTexture->GpuHandle() : 0;
        std::optional<ScissorRect> scissor;
        if (q.ScreenClip) {
            const engine::Rect& r = *q.ScreenClip;
            // Rounds outward so that partly covered pixels stay visible: from 10.4 to 15.6 becomes
            // 10 to 16. The width and height are held at 0 or more because GL rejects negative
            // scissor sizes.
            const int x0 = int(std::floor(r.x));
            const int y0 = int(std::floor(r.y));
            const int x1 = int(std::ceil(r.XMax()));
            const int y1 = int(std::ceil(r.YMax()));
            scissor = ScissorRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        const bool usesMotif = UsesMotif(values.kind);
        const std::uint32_t motif = usesMotif ? values.motif : 0;
        const ProgramKind program = ProgramOf(values.kind);
        const BoardLook look = _looksApart ? LookOf(values) : BoardLook::Shared;
        // A fade of 0 is left out of the grouping because the tint is divided by FadeAlpha further
        // down.
        const bool grouped = _fadeGroups && q.FadeGroup != 0 && q.FadeAlpha > 0.0f;
        const std::uint32_t fadeGroup = grouped ? q.FadeGroup : 0;
        const engine::WorldPicture* picture = pictureOf(q);
        const std::uint32_t pictureId = picture ? picture->Id : 0;
        // A change of picture ends the run, also when the next quad has none. Dropped quads do not
        // reach this point, so they do not split a run.
        if (runPicture != 0 && pictureId != runPicture) endedPictures.push_back(runPicture);
        runPicture = pictureId;
        // The first quad of a run adds the picture, with its left, bottom, right and top edges in
        // clip space.
        if (picture && (_pictures.empty() || _pictures.back().id != pictureId)) {
            const engine::Rect& w = picture->World;
            _pictures.push_back({pictureId, picture->Width, picture->Height, (w.x - list.CameraPosition.x) * worldX,
                (w.y - list.CameraPosition.y) * worldY, (w.x + w.width - list.CameraPosition.x) * worldX,
                (w.y + w.height - list.CameraPosition.y) * worldY});
        }
        // Taken before this quad's vertices are added, so it is the quad's own index.
        const std::uint32_t quadIndex = std::uint32_t(_vertices.size() / 4);
        // A quad that ignores the motif (a shadow) joins whatever motif the batch has bound; a
        // batch without a motif yet takes the first one a quad asks for. Sprite textures join
        // the batch's set while it has room.
        int slot = -1;
        if (!_batches.empty()) {
            const Batch& b = _batches.back();
            // With one shared look, a shadow, a piece with motif 7 and another shadow can share a
            // batch, while a following piece with motif 9 opens a new one. With looks apart,
            // shadows and pieces split already.
            if (b.program == program && b.look == look && b.fadeGroup == fadeGroup && b.picture == pictureId && b.clip == scissor
                && (!usesMotif || !_batchNeedsMotif || b.motifTexture == motif)) {
                for (int i = 0; i < b.textureCount && slot < 0; ++i)
                    if (b.textures[std::size_t(i)] == mainTex) slot = i;
                // A slot equal to textureCount means that the texture is new to the batch; it is
                // stored further down. A flat-coloured quad uses handle 0 and takes a slot like
                // any other.
                if (slot < 0 && b.textureCount < _slots.For(program)) slot = b.textureCount;
            }
        }
        if (slot < 0) {
            Batch b;
            b.program = program;
            b.look = look;
            b.fadeGroup = fadeGroup;
            b.picture = pictureId;
            b.motifTexture = motif;
            b.clip = scissor;
            b.firstQuad = quadIndex;
            _batches.push_back(b);
            // Notes whether the batch's motif is settled. If its first quad ignores motifs, the
            // next one that uses a motif may still choose it.
            _batchNeedsMotif = usesMotif;
            slot = 0;
        } else if (usesMotif && !_batchNeedsMotif) {
            _batches.back().motifTexture = motif;
            _batchNeedsMotif = true;
        }
        Batch& batch = _batches.back();
        if (slot == batch.textureCount) batch.textures[std::size_t(batch.textureCount++)] = mainTex;
        ++_batches.back().quadCount;
        _states.push_back({program, mainTex, motif, scissor, fadeGroup, grouped ? q.FadeAlpha : 1.0f, pictureId});
        // Sprite quads add an empty footprint so that the list keeps one entry per kept quad.
        _footprints.push_back(program == ProgramKind::Board ? FootprintOf(clip, q.Uv, width, height, q.MainTexture)
                                                            : QuadFootprint{});

        // How many texels one screen pixel covers along the quad's two sides, for the sprite
        // texture and the motif (whose uvs are the sprite's through the slot's scale).
        const float across = std::max(PixelLength(clip[1] - clip[0], width, height), 1e-6f);
        const float up = std::max(PixelLength(clip[3] - clip[0], width, height), 1e-6f);
        const float du = std::abs(q.Uv.U1 - q.Uv.U0);
        const float dv = std::abs(q.Uv.V1 - q.Uv.V0);
        if (q.MainTexture) {
            // For example, 512 texels across 128 pixels are 4 texels per pixel; the worse of the
            // two directions counts.
            NoteFootprint(q.MainTexture, mainTex,
                std::max(du * float(q.MainTexture->Width()) / across, dv * float(q.MainTexture->Height()) / up),
                program == ProgramKind::Board ? MINIFIED_FOOTPRINT : SPRITE_MINIFIED_FOOTPRINT);
        }
        if (motif != 0 && values.motifTexture) {
            const engine::Texture& m = *values.motifTexture;
            NoteFootprint(&m, motif,
                std::max(du * std::abs(values.motifScale.x) * float(m.Width()) / across,
                    dv * std::abs(values.motifScale.y) * float(m.Height()) / up),
                MINIFIED_FOOTPRINT);
        }

        // Texture uv per corner in memory order (v down): bl, br, tr, tl.
        const engine::SpriteUv& uv = q.Uv;
        // The v axis points down, so the two bottom corners take V1 and the two top ones V0.
        const float us[4] = {uv.U0, uv.U1, uv.U1, uv.U0};
        const float vs[4] = {uv.V1, uv.V1, uv.V0, uv.V0};
        QuadVertex v;
        // Sorted into minimum and maximum, because a mirrored sprite can have U0 greater than U1.
        v.rect[0] = std::min(uv.U0, uv.U1);
        v.rect[1] = std::min(uv.V0, uv.V1);
        v.rect[2] = std::max(uv.U0, uv.U1);
        v.rect[3] = std::max(uv.V0, uv.V1);
        engine::Color tint = q.Tint;
        // Undoes the fade already in the tint: an alpha of 0.3 at a fade of 0.6 is drawn as 0.5,
        // and fading the group by 0.6 brings back 0.3.
        if (grouped) tint.a = std::min(1.0f, tint.a / q.FadeAlpha); // the picture is faded as a whole
        Pack(v.tint, tint);
        Pack(v.color, values.color);
        Pack(v.highlight, values.highlight);
        Pack(v.inner, values.inner);
        v.params[0] = values.params[0];
        v.params[1] = values.params[1];
        v.params[2] = values.params[2];
        v.params[3] = float(slot);
        for (int i = 0; i < 4; ++i) {
            v.x = clip[std::size_t(i)].x;
            v.y = clip[std::size_t(i)].y;
            v.u = us[i];
            v.v = vs[i];
            // The motif maps from the sprite texture's uv with the origin at the bottom left,
            // through the slot's scale and offset; its own rows are stored top first.
            const float bu = us[i];
            const float bv = 1.0f - vs[i];
            // The scale and offset apply with v pointing up, so v is flipped before and after: v =
            // 0.25 with scale 1 and offset 0 becomes 0.75 and ends as 0.25 again.
            v.mu = bu * values.motifScale.x + values.motifOffset.x;
            v.mv = 1.0f - (bv * values.motifScale.y + values.motifOffset.y);
            _vertices.push_back(v);
            // Inside a picture the corners also get positions in its own clip space, where its
            // world rectangle spans -1 to 1. Other quads add zeros, so both lists share one vertex
            // index.
            if (picture) {
                const engine::Vector2 p = q.Corners[std::size_t(i)];
                const engine::Rect& w = picture->World;
                _picturePositions.push_back({(p.x - w.x) / w.width * 2.0f - 1.0f, (p.y - w.y) / w.height * 2.0f - 1.0f});
            } else {
                _picturePositions.push_back({0.0f, 0.0f});
            }
        }
    }
}

} // namespace gl
