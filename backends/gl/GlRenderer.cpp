#include "backends/gl/GlRenderer.h"

#include "backends/gl/GlApi.h"
#include "backends/gl/GlDamage.h"
#include "backends/gl/GlShaders.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gl {

namespace {

Api& F() { return Functions(); }

// The texture unit of the motif in the board program (after its four mask units).
constexpr int MOTIF_UNIT = 4;

// Bytes of pixels premultiplied and sent to the GPU at a time.
constexpr std::size_t UPLOAD_BAND_BYTES = 256 * 1024;

unsigned Compile(GLenum type, const std::string& source, const char* what)
{
    const GLuint shader = F().CreateShader(type);
    const GLchar* text = source.c_str();
    F().ShaderSource(shader, 1, &text, nullptr);
    F().CompileShader(shader);
    GLint ok = 0;
    F().GetShaderiv(shader, COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        F().GetShaderiv(shader, INFO_LOG_LENGTH, &length);
        std::string log(std::size_t(std::max(length, 1)), '\0');
        F().GetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        engine::Log::Error(std::string("GlRenderer: the ") + what + " shader does not compile: " + log);
        F().DeleteShader(shader);
        return 0;
    }
    return shader;
}

// A program of the shared vertex stage and one fragment stage (deleted here), its attributes
// bound by name; 0 with an error naming it when it does not link.
unsigned Link(unsigned vertex, unsigned fragment, const std::string& what)
{
    const GLuint program = F().CreateProgram();
    F().AttachShader(program, vertex);
    F().AttachShader(program, fragment);
    for (unsigned a = 0; a < ATTRIBUTE_COUNT; ++a) F().BindAttribLocation(program, a, AttributeName(a));
    F().LinkProgram(program);
    F().DeleteShader(fragment);
    GLint linked = 0;
    F().GetProgramiv(program, LINK_STATUS, &linked);
    if (linked) return program;
    GLint length = 0;
    F().GetProgramiv(program, INFO_LOG_LENGTH, &length);
    std::string log(std::size_t(std::max(length, 1)), '\0');
    F().GetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
    engine::Log::Error("GlRenderer: the " + what + " program does not link: " + log);
    F().DeleteProgram(program);
    return 0;
}

// Whether every pixel is white at some opacity, or fully clear (whatever its colour).
bool WhiteWithAlpha(const std::uint8_t* rgba, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels * 4; i += 4)
        if (rgba[i + 3] != 0 && (rgba[i] != 255 || rgba[i + 1] != 255 || rgba[i + 2] != 255)) return false;
    return true;
}

const char* KindName(ProgramKind k) { return k == ProgramKind::Board ? "board" : "sprite"; }

} // namespace

GlRenderer::GlRenderer(const Options& options)
{
    if (!Load()) return;
    const char* version = reinterpret_cast<const char*>(F().GetString(VERSION));
    _version = version ? version : "";
    const char* rendererName = reinterpret_cast<const char*>(F().GetString(RENDERER));
    const std::string name = rendererName ? rendererName : "";
    _software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                name.find("SwiftShader") != std::string::npos;
    _targetAgeOf = options.targetAge;
    if (options.textureSlots) _batcher.SetTextureSlots(*options.textureSlots);
    else if (_software) _batcher.SetTextureSlots({1, 1});
    _batcher.SetLooksApart(options.programPerLook.value_or(_software));
    _batcher.SetFadeGroups(true);
    _es = _version.find("OpenGL ES") != std::string::npos;
    // WebGL leaves out the texture swizzle of ES 3.0 and GL 3.3.
    _swizzles = _version.find("WebGL") == std::string::npos;
    F().GetIntegerv(MAX_TEXTURE_SIZE, &_maxTextureSize);

    // GL ES 3 and desktop GL 3 sample sides of any size with mip-maps and repeat; only ES 2
    // devices without the extension could not, and they cannot run these shaders anyway.
    int major = 0;
    const std::size_t digit = _version.find_first_of("0123456789");
    if (digit != std::string::npos) major = _version[digit] - '0';
    engine::Texture::SetSupportsFullNonPowerOfTwo(major >= 3);
    if (major < 3) {
        engine::Log::Warning("GlRenderer: GL " + _version + " is older than ES 3.0 / 3.3; nothing will be drawn");
        return;
    }

    if (!BuildPrograms()) return;

    F().GenVertexArrays(1, &_vao);
    F().BindVertexArray(_vao);
    F().GenBuffers(1, &_vertexBuffer);
    F().GenBuffers(1, &_indexBuffer);
    F().BindBuffer(ARRAY_BUFFER, _vertexBuffer);
    auto attrib = [](unsigned index, int size, GLenum type, bool normalized, std::size_t offset) {
        const GLsizei stride = sizeof(QuadVertex);
        F().EnableVertexAttribArray(index);
        F().VertexAttribPointer(index, size, type, normalized ? 1 : 0, stride, reinterpret_cast<const void*>(offset));
    };
    attrib(POSITION, 2, FLOAT, false, offsetof(QuadVertex, x));
    attrib(UV, 2, FLOAT, false, offsetof(QuadVertex, u));
    attrib(MOTIF_UV, 2, FLOAT, false, offsetof(QuadVertex, mu));
    attrib(UV_RECT, 4, FLOAT, false, offsetof(QuadVertex, rect));
    attrib(TINT, 4, UNSIGNED_BYTE, true, offsetof(QuadVertex, tint));
    attrib(COLOR, 4, UNSIGNED_BYTE, true, offsetof(QuadVertex, color));
    attrib(HIGHLIGHT, 4, UNSIGNED_BYTE, true, offsetof(QuadVertex, highlight));
    attrib(INNER, 4, UNSIGNED_BYTE, true, offsetof(QuadVertex, inner));
    attrib(PARAMS, 4, FLOAT, false, offsetof(QuadVertex, params));
    EnsureIndices(256);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    F().GenTextures(1, &_white);
    F().BindTexture(TEXTURE_2D, _white);
    F().PixelStorei(UNPACK_ALIGNMENT, 1);
    F().TexImage2D(TEXTURE_2D, 0, GLint(RGBA8), 1, 1, 0, RGBA, UNSIGNED_BYTE, white);
    F().TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, LINEAR);
    F().TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, LINEAR);
    F().BindVertexArray(0);
    _ok = F().GetError() == NO_ERROR_CODE;
    if (!_ok) engine::Log::Warning("GlRenderer: setting up the GL state failed");
}

GlRenderer::~GlRenderer()
{
    if (!F().DeleteTextures) return;
    ForgetAllTextures();
    if (_white) F().DeleteTextures(1, &_white);
    for (const Program& p : _programs)
        if (p.id) F().DeleteProgram(p.id);
    for (const Program& p : _lookPrograms)
        if (p.id) F().DeleteProgram(p.id);
    if (_vertexBuffer) F().DeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer) F().DeleteBuffers(1, &_indexBuffer);
    if (_vao) F().DeleteVertexArrays(1, &_vao);
    if (_layer.framebuffer) F().DeleteFramebuffers(1, &_layer.framebuffer);
    if (_layer.texture) F().DeleteTextures(1, &_layer.texture);
    while (!_bakes.empty()) FreeBake(_bakes.begin()->first);
    for (auto& [group, picture] : _fadePictures) FreePicture(picture);
    for (auto& [id, picture] : _worldPictures) FreeWorldPicture(picture);
    if (_bakeProgram) F().DeleteProgram(_bakeProgram);
    _pictures.Free();
}

bool GlRenderer::BuildProgram(unsigned vertex, const std::string& fragmentSource, const std::string& what, Program& p)
{
    const unsigned fragment = Compile(FRAGMENT_SHADER, fragmentSource, what.c_str());
    if (!fragment) return false;
    const GLuint program = Link(vertex, fragment, what);
    if (!program) return false;
    p.id = program;
    p.bias = F().GetUniformLocation(program, std::string(uniforms::SPRITE_BIAS).c_str());
    p.motiveBias = F().GetUniformLocation(program, std::string(uniforms::MOTIVE_BIAS).c_str());
    p.baked = F().GetUniformLocation(program, std::string(uniforms::BAKED).c_str());
    F().UseProgram(program);
    // Sprite textures on units 0.., the motif on the unit after the board's four.
    for (int unit = 0; unit < MAX_BATCH_TEXTURES; ++unit) {
        const std::string name = SpriteTextureUniform(unit);
        const GLint location = F().GetUniformLocation(program, name.c_str());
        if (location >= 0) F().Uniform1i(location, unit);
    }
    const GLint motive = F().GetUniformLocation(program, std::string(uniforms::MOTIVE).c_str());
    if (motive >= 0) F().Uniform1i(motive, MOTIF_UNIT);
    return true;
}

bool GlRenderer::BuildPrograms()
{
    const unsigned vertex = Compile(VERTEX_SHADER, VertexSource(_es), "vertex");
    if (!vertex) return false;
    bool ok = true;
    for (std::size_t k = 0; k < _programs.size() && ok; ++k) {
        const ProgramKind kind = ProgramKind(k);
        ok = BuildProgram(vertex, FragmentSource(kind, _es, _batcher.Slots().For(kind)), KindName(kind), _programs[k]);
    }
    Program copy, faded;
    ok = ok && BuildProgram(vertex, PictureFragmentSource(_es, false), "picture", copy)
         && BuildProgram(vertex, PictureFragmentSource(_es, true), "faded picture", faded);
    // Pictures as BGRA on a software rasteriser, whose fast copy needs them so.
    if (ok)
        _pictures.Init(copy.id, faded.id, F().GetUniformLocation(faded.id, std::string(uniforms::PICTURE_ALPHA).c_str()),
            _es, _software);
    if (ok && _batcher.LooksApart()) BuildLookPrograms(vertex);
    // Without the bake program every piece's edges are found per pixel, as before.
    if (ok && !BuildBakeProgram(vertex)) engine::Log::Warning("GlRenderer: the edge bake does not build; edges are found per pixel");
    F().DeleteShader(vertex);
    F().UseProgram(0);
    return ok;
}

void GlRenderer::BuildLookPrograms(unsigned vertex)
{
    for (std::size_t look = 1; look < _lookPrograms.size(); ++look) {
        const std::string source = FragmentSource(ProgramKind::Board, _es, _batcher.Slots().board, BoardLook(look));
        if (BuildProgram(vertex, source, "board look " + std::to_string(look), _lookPrograms[look])) continue;
        // Without them the shared program draws every look.
        engine::Log::Warning("GlRenderer: a board program of one look does not build; the shared one draws every look");
        for (Program& p : _lookPrograms)
            if (p.id) F().DeleteProgram(p.id);
        _lookPrograms = {};
        _batcher.SetLooksApart(false);
        return;
    }
    _batcher.SetLooksApart(true);
}

void GlRenderer::SetProgramPerLook(bool enabled)
{
    if (!_ok) return;
    _batcher.SetLooksApart(false);
    if (enabled && _lookPrograms[1].id == 0) {
        const unsigned vertex = Compile(VERTEX_SHADER, VertexSource(_es), "vertex");
        if (!vertex) return;
        BuildLookPrograms(vertex);
        F().DeleteShader(vertex);
        F().UseProgram(0);
    }
    _batcher.SetLooksApart(enabled && _lookPrograms[1].id != 0);
    PixelsChanged();
}

bool GlRenderer::BuildBakeProgram(unsigned vertex)
{
    const unsigned fragment = Compile(FRAGMENT_SHADER, BakeFragmentSource(_es), "edge bake");
    if (!fragment) return false;
    const GLuint program = Link(vertex, fragment, "edge bake");
    if (!program) return false;
    _bakeProgram = program;
    _bakePixel = F().GetUniformLocation(program, std::string(uniforms::BAKE_PIXEL).c_str());
    _bakeLod = F().GetUniformLocation(program, std::string(uniforms::BAKE_LOD).c_str());
    F().UseProgram(program);
    F().Uniform1i(F().GetUniformLocation(program, SpriteTextureUniform(0).c_str()), 0);
    return true;
}

void GlRenderer::EnsureIndices(std::size_t quads)
{
    if (quads <= _indexQuads) return;
    std::size_t count = std::max<std::size_t>(_indexQuads * 2, 256);
    while (count < quads) count *= 2;
    std::vector<std::uint32_t> indices(count * 6);
    for (std::size_t q = 0; q < count; ++q) {
        const auto base = std::uint32_t(q * 4);
        const std::uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::memcpy(&indices[q * 6], quad, sizeof(quad));
    }
    // The element buffer binding is part of the vertex array's state.
    F().BindVertexArray(_vao);
    F().BindBuffer(ELEMENT_ARRAY_BUFFER, _indexBuffer);
    F().BufferData(ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(), STATIC_DRAW);
    _indexQuads = count;
}

engine::TextureId GlRenderer::CreateTexture(const engine::TextureDesc& desc)
{
    if (!_ok || !desc.rgba || desc.width <= 0 || desc.height <= 0) return 0;
    if (desc.width > _maxTextureSize || desc.height > _maxTextureSize) {
        engine::Log::Warning("GlRenderer: a " + std::to_string(desc.width) + "x" + std::to_string(desc.height) +
                             " texture is larger than this device's " + std::to_string(_maxTextureSize));
        return 0;
    }
    GLuint id = 0;
    F().GenTextures(1, &id);
    if (id == 0) return 0;
    F().ActiveTexture(TEXTURE0);
    F().BindTexture(TEXTURE_2D, id);
    F().PixelStorei(UNPACK_ALIGNMENT, 1);
    // A mask is white at every opacity: premultiplied, each of its four channels holds the
    // alpha, so it is kept in one channel read four times (a quarter of the memory and of the
    // bytes each read fetches) and samples, filters and makes mip levels exactly the same.
    const bool oneChannel = _swizzles && WhiteWithAlpha(desc.rgba, std::size_t(desc.width) * std::size_t(desc.height));
    if (oneChannel) {
        F().TexImage2D(TEXTURE_2D, 0, GLint(R8), desc.width, desc.height, 0, RED, UNSIGNED_BYTE, nullptr);
        for (const GLenum channel : {TEXTURE_SWIZZLE_R, TEXTURE_SWIZZLE_G, TEXTURE_SWIZZLE_B, TEXTURE_SWIZZLE_A})
            F().TexParameteri(TEXTURE_2D, channel, GLint(RED));
    } else {
        F().TexImage2D(TEXTURE_2D, 0, GLint(RGBA8), desc.width, desc.height, 0, RGBA, UNSIGNED_BYTE, nullptr);
    }
    // Premultiplied colour filters and mip-maps without dark fringes around transparent pixels.
    // The pixels go up a band of rows at a time, premultiplied (or cut to their alpha) through
    // one small buffer (rows that are opaque throughout go up as they are), so no second copy of
    // the picture is made.
    const std::size_t row = std::size_t(desc.width) * 4;
    const int bandRows = std::max(1, int(UPLOAD_BAND_BYTES / row));
    std::vector<std::uint8_t> band;
    for (int y = 0; y < desc.height; y += bandRows) {
        const int rows = std::min(bandRows, desc.height - y);
        const std::uint8_t* source = desc.rgba + std::size_t(y) * row;
        const std::size_t bytes = std::size_t(rows) * row;
        if (oneChannel) {
            band.resize(bytes / 4);
            for (std::size_t i = 0; i < band.size(); ++i) band[i] = source[i * 4 + 3];
            F().TexSubImage2D(TEXTURE_2D, 0, 0, y, desc.width, rows, RED, UNSIGNED_BYTE, band.data());
            continue;
        }
        bool opaque = true;
        for (std::size_t i = 3; i < bytes && opaque; i += 4) opaque = source[i] == 255;
        if (!opaque) {
            band.assign(source, source + bytes);
            for (std::size_t i = 0; i < bytes; i += 4) {
                const unsigned a = band[i + 3];
                if (a == 255) continue;
                band[i] = std::uint8_t((band[i] * a + 127) / 255);
                band[i + 1] = std::uint8_t((band[i + 1] * a + 127) / 255);
                band[i + 2] = std::uint8_t((band[i + 2] * a + 127) / 255);
            }
            source = band.data();
        }
        F().TexSubImage2D(TEXTURE_2D, 0, 0, y, desc.width, rows, RGBA, UNSIGNED_BYTE, source);
    }
    F().TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, CLAMP_TO_EDGE);
    F().TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, CLAMP_TO_EDGE);
    F().TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, LINEAR);
    F().TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, LINEAR);
    F().BindTexture(TEXTURE_2D, 0);
    FreeBake(id); // edges baked for an earlier texture of this name
    TextureInfo info;
    info.bias = desc.mipMapBias;
    info.width = desc.width;
    info.height = desc.height;
    info.mipmappable = desc.mipmaps;
    info.oneChannel = oneChannel;
    _textures[id] = info;
    ++_uploadsThisFrame;
    TextureChanged(id); // a freed texture's name may come back with other pixels
    return id;
}

void GlRenderer::DestroyTexture(engine::TextureId texture)
{
    auto it = _textures.find(texture);
    if (it == _textures.end()) return;
    const GLuint name = texture;
    F().DeleteTextures(1, &name);
    _textures.erase(it);
    FreeBake(texture);
    TextureChanged(texture);
}

void GlRenderer::ForgetAllTextures()
{
    if (!_ok) return;
    for (const auto& [id, info] : _textures) {
        const GLuint name = id;
        F().DeleteTextures(1, &name);
    }
    _textures.clear();
    // The edges baked from them go too.
    while (!_bakes.empty()) FreeBake(_bakes.begin()->first);
    PixelsChanged();
}

bool GlRenderer::OneChannel(engine::TextureId texture) const
{
    auto it = _textures.find(texture);
    return it != _textures.end() && it->second.oneChannel;
}

bool GlRenderer::HasMipmaps(engine::TextureId texture) const
{
    auto it = _textures.find(texture);
    return it != _textures.end() && it->second.hasMipmaps;
}

void GlRenderer::SetLayerEnabled(bool enabled)
{
    _layerEnabled = enabled;
    PixelsChanged();
}

void GlRenderer::SetFadePicturesEnabled(bool enabled)
{
    _batcher.SetFadeGroups(enabled);
    PixelsChanged();
}

void GlRenderer::SetWorldPicturesEnabled(bool enabled)
{
    _batcher.SetWorldPictures(enabled);
    PixelsChanged();
}

void GlRenderer::SetBakingEnabled(bool enabled)
{
    _bakingEnabled = enabled;
    PixelsChanged();
}

void GlRenderer::BeginFrame(int width, int height, const engine::Color& clearColor)
{
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    _clear = clearColor;
    _cleared = false;
    if (!_ok) return;
    // The screen is whatever the window bound: its own buffer, or an offscreen one it scales.
    GLint target = 0;
    F().GetIntegerv(DRAW_FRAMEBUFFER_BINDING, &target);
    _target = unsigned(target);
    _targetAge = _targetAgeOf ? _targetAgeOf() : 0;
    _lastDrawn.reset();
}

void GlRenderer::PixelsChanged()
{
    _layer.valid = false;
    for (auto& [group, picture] : _fadePictures) picture.valid = false;
    for (auto& [id, picture] : _worldPictures) picture.valid = false;
    _wholeFrameChanged = true;
}

void GlRenderer::TextureChanged(std::uint32_t texture)
{
    // A quad that stays the same on a texture that changed is not seen by comparing the quads:
    // the next frame's damage adds the quads that read it, there and in the last frame.
    _changedTextures.insert(texture);
    const std::unordered_set<std::uint32_t> changed{texture};
    if (ReadsAny(changed, _layer.states)) _layer.valid = false;
    for (auto& [group, picture] : _fadePictures)
        if (ReadsAny(changed, picture.states)) picture.valid = false;
    for (auto& [id, picture] : _worldPictures)
        if (ReadsAny(changed, picture.states)) picture.valid = false;
}

void GlRenderer::ClearTarget(const engine::Color& color) const
{
    F().Viewport(0, 0, _width, _height);
    F().Disable(SCISSOR_TEST);
    F().ClearColor(color.r, color.g, color.b, color.a);
    F().Clear(COLOR_BUFFER_BIT);
}

void GlRenderer::MakeMipmaps()
{
    for (const std::uint32_t handle : _batcher.MinifiedTextures()) {
        auto it = _textures.find(handle);
        if (it == _textures.end() || !it->second.mipmappable || it->second.hasMipmaps) continue;
        F().ActiveTexture(TEXTURE0);
        F().BindTexture(TEXTURE_2D, handle);
        F().GenerateMipmap(TEXTURE_2D);
        F().TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, LINEAR_MIPMAP_LINEAR);
        it->second.hasMipmaps = true;
        _mipMakingWarm = true;
        ++_mipmapsThisFrame;
        TextureChanged(handle);
    }
    F().BindTexture(TEXTURE_2D, 0);
}

namespace {

// Quads [0, n) that are the same in both: same vertices and same state.
std::size_t SharedPrefix(const std::vector<QuadVertex>& vertices, const std::vector<QuadState>& states,
    const std::vector<QuadVertex>& otherVertices, const std::vector<QuadState>& otherStates)
{
    const std::size_t n = std::min(states.size(), otherStates.size());
    std::size_t q = 0;
    // QuadVertex is floats and bytes without padding, so equal bytes are equal vertices.
    while (q < n && states[q] == otherStates[q]
           && std::memcmp(&vertices[q * 4], &otherVertices[q * 4], 4 * sizeof(QuadVertex)) == 0)
        ++q;
    return q;
}

bool SameColor(const engine::Color& a, const engine::Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

std::size_t GlRenderer::PrefixWithLast() const
{
    if (!_haveLast) return 0;
    return SharedPrefix(_batcher.Vertices(), _batcher.QuadStates(), _lastVertices, _lastStates);
}

std::size_t GlRenderer::PrefixWithLayer() const
{
    return SharedPrefix(_batcher.Vertices(), _batcher.QuadStates(), _layer.vertices, _layer.states);
}

void GlRenderer::Remember(std::vector<QuadVertex>& vertices, std::vector<QuadState>& states, std::size_t quads) const
{
    vertices.assign(_batcher.Vertices().begin(), _batcher.Vertices().begin() + std::ptrdiff_t(quads * 4));
    states.assign(_batcher.QuadStates().begin(), _batcher.QuadStates().begin() + std::ptrdiff_t(quads));
}

bool GlRenderer::EnsureLayerTarget()
{
    if (_layer.framebuffer != 0 && _layer.width == _width && _layer.height == _height) return true;
    if (_layer.framebuffer != 0) {
        F().DeleteFramebuffers(1, &_layer.framebuffer);
        F().DeleteTextures(1, &_layer.texture);
        _layer.framebuffer = 0;
        _layer.texture = 0;
    }
    _layer.valid = false;
    if (!_pictures.MakeTarget(_width, _height, _layer.framebuffer, _layer.texture)) {
        engine::Log::Warning("GlRenderer: the cached layer's buffer is incomplete; every frame is drawn whole");
        _layerEnabled = false;
        return false;
    }
    _layer.width = _width;
    _layer.height = _height;
    return true;
}

void GlRenderer::CopyLayerToTarget(const ScissorRect& r)
{
    // A draw, never a blit: a browser empties the canvas's buffer after showing it, but only at
    // the first clear or draw into it that follows, so a blit as a frame's first write into it
    // was wiped by the frame's first draw.
    F().BindFramebuffer(FRAMEBUFFER, _target);
    _pictures.Lay(_layer.texture, _width, _height, r, ScreenPictures::Mode::Replace);
}

void GlRenderer::Submit(const engine::DrawList& list)
{
    _batcher.Build(list);
    _stats = {};
    _stats.quads = int(_batcher.QuadCount());
    _stats.culled = int(_batcher.CulledCount());
    _stats.skipped = int(_batcher.SkippedCount());
    if (!_ok) return;
    const std::unordered_set<std::uint32_t> bakedBefore = _bakedNow;
    MakeMipmaps();
    PrepareBakes();
    // Pieces now drawn from baked edges, or the other way, or from a new bake: other pixels.
    if (_stats.piecesBaked > 0 || bakedBefore != _bakedNow) _wholeFrameChanged = true;
    _stats.textureUploads = _uploadsThisFrame;
    _stats.mipmapsMade = _mipmapsThisFrame;
    _uploadsThisFrame = 0;
    _mipmapsThisFrame = 0;

    _stillFrames = 0;
    // The quads that have stayed the same over the last frames; they may go into the layer.
    const std::size_t quads = _batcher.QuadCount();
    const std::size_t shared = PrefixWithLast();
    if (_prefixCount == _prefixes.size()) std::rotate(_prefixes.begin(), _prefixes.begin() + 1, _prefixes.end());
    else ++_prefixCount;
    _prefixes[_prefixCount - 1] = shared;
    // A fading panel changes every frame and is drawn from its own picture: the layer stops
    // before it. What lies under it joins the layer sooner, so that the fade's frames copy it
    // instead of drawing it.
    std::size_t fadeStart = quads;
    for (std::size_t q = 0; q < quads; ++q) {
        if (_batcher.QuadStates()[q].fadeGroup != 0) {
            fadeStart = q;
            break;
        }
    }
    const std::size_t frames = fadeStart < quads ? LAYER_STABLE_FRAMES_UNDER_FADE : LAYER_STABLE_FRAMES;
    std::size_t stable = _prefixCount >= frames ? fadeStart : 0;
    for (std::size_t i = _prefixCount - std::min(_prefixCount, frames); i < _prefixCount; ++i)
        stable = std::min(stable, _prefixes[i]);
    // A world picture is drawn from its own picture too: the layer stops before it.
    for (std::size_t q = 0; q < stable; ++q) {
        if (_batcher.QuadStates()[q].picture != 0) {
            stable = q;
            break;
        }
    }
    // Where this frame's pixels may differ from the last one's.
    std::optional<Damage> changed;
    if (_haveLast && !_wholeFrameChanged && _width == _lastWidth && _height == _lastHeight && SameColor(_clear, _lastClear)) {
        changed = DamageBetween(_lastVertices, _lastStates, _batcher.Vertices(), _batcher.QuadStates(), _width, _height);
        AddQuadsReading(*changed, _changedTextures, _lastVertices, _lastStates, _width, _height);
        AddQuadsReading(*changed, _changedTextures, _batcher.Vertices(), _batcher.QuadStates(), _width, _height);
    }
    _changedTextures.clear();
    _history.Record(std::move(changed));
    _wholeFrameChanged = false;
    _lastWidth = _width;
    _lastHeight = _height;
    _lastClear = _clear;
    Remember(_lastVertices, _lastStates, quads);
    _haveLast = true;

    const bool layerUsable = _layer.valid && _layer.width == _width && _layer.height == _height
                             && SameColor(_layer.clear, _clear) && _layer.quads <= quads
                             && PrefixWithLayer() >= _layer.quads;
    std::size_t fromLayer = 0;
    if (_layerEnabled && layerUsable && stable <= _layer.quads) {
        fromLayer = _layer.quads;
    } else if (_layerEnabled && (fromLayer = PatchLayer(quads, stable)) > 0) {
        _stats.layerPatched = true;
    } else if (_layerEnabled && stable > 0 && stable < quads && LayerPays(stable) && EnsureLayerTarget()) {
        // Drawn anew with every quad that has stayed the same (the frame's last quads, which
        // change, stay out: otherwise a frame that changes nothing would fill it).
        F().BindFramebuffer(FRAMEBUFFER, _layer.framebuffer);
        ClearTarget(_clear);
        DrawQuads(0, stable);
        F().BindFramebuffer(FRAMEBUFFER, _target);
        _layer.quads = stable;
        ++_layer.generation;
        _layer.clear = _clear;
        Remember(_layer.vertices, _layer.states, stable);
        _layer.valid = true;
        _stats.layerDrawn = true;
        fromLayer = stable;
    } else {
        _layer.valid = _layer.valid && layerUsable;
    }

    _cleared = true;
    _stats.layerQuads = int(fromLayer);
    _fromLayer = fromLayer;
    F().Viewport(0, 0, _width, _height);
    const ScissorRect screen{0, 0, _width, _height};
    // The target still holds a recent frame: only what changed since is drawn again.
    std::optional<Damage> redraw = _history.Since(_targetAge);
    if (redraw && Area(*redraw) > DAMAGE_AREA * Area({screen})) redraw.reset();
    if (redraw && redraw->size() > MAX_DAMAGE_RECTS) {
        ScissorRect box;
        for (const ScissorRect& r : *redraw) box = Union(box, r);
        redraw = Damage{box};
    }
    const Damage& rects = redraw ? *redraw : Damage{screen};
    for (const ScissorRect& r : rects) {
        if (fromLayer > 0) {
            CopyLayerToTarget(r);
        } else {
            F().Enable(SCISSOR_TEST);
            F().Scissor(r.x, r.y, r.width, r.height);
            F().ClearColor(_clear.r, _clear.g, _clear.b, _clear.a);
            F().Clear(COLOR_BUFFER_BIT);
            F().Disable(SCISSOR_TEST);
        }
        if (redraw) _damage = r;
        DrawQuads(fromLayer, quads);
        _damage.reset();
    }
    _stats.partial = redraw.has_value();
    _lastDrawn = redraw;
    _stats.pixelsDrawn = std::int64_t(Area(rects));
    FreeUnusedWorldPictures();
    // A panel that stopped fading lets its picture go.
    for (auto it = _fadePictures.begin(); it != _fadePictures.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
        } else {
            FreePicture(it->second);
            it = _fadePictures.erase(it);
        }
    }
}

namespace {

// Whether `count` quads from `from` of one list are those from `otherFrom` of another.
bool SameRun(const std::vector<QuadVertex>& vertices, const std::vector<QuadState>& states, std::size_t from,
    const std::vector<QuadVertex>& otherVertices, const std::vector<QuadState>& otherStates, std::size_t otherFrom,
    std::size_t count)
{
    if (count == 0) return true;
    if (!std::equal(states.begin() + std::ptrdiff_t(from), states.begin() + std::ptrdiff_t(from + count),
            otherStates.begin() + std::ptrdiff_t(otherFrom)))
        return false;
    return std::memcmp(&vertices[from * 4], &otherVertices[otherFrom * 4], count * 4 * sizeof(QuadVertex)) == 0;
}

} // namespace

bool GlRenderer::LayerPays(std::size_t stable) const
{
    const std::vector<QuadVertex>& vertices = _batcher.Vertices();
    double area = 0.0;
    for (std::size_t q = 0; q < stable; ++q) {
        const ScissorRect box = PixelBounds(&vertices[q * 4], _width, _height);
        area += double(box.width) * double(box.height);
    }
    return area >= LAYER_MIN_COVER * double(_width) * double(_height);
}

std::size_t GlRenderer::PatchLayer(std::size_t quads, std::size_t stable)
{
    if (!_layer.valid || _layer.framebuffer == 0 || _layer.width != _width || _layer.height != _height
        || !SameColor(_layer.clear, _clear))
        return 0;
    const std::vector<QuadVertex>& vertices = _batcher.Vertices();
    const std::vector<QuadState>& states = _batcher.QuadStates();
    const std::size_t n = _layer.quads;
    const std::size_t p = std::min(PrefixWithLayer(), n);
    // The layer's quads with one small run changed after the shared prefix: `removed` of them
    // gone, `inserted` of the frame's in their place, then the same quads again up to the new
    // end (a piece lifted out, one recoloured or moved, a dropped one joining), and the layer's
    // quads after that gone too (the ones above a lifted piece, which now change with it).
    struct Change {
        std::size_t base = 0, removed = 0, inserted = 0, tail = 0, end = 0;
    };
    auto matches = [&](std::size_t base, std::size_t r, std::size_t i, std::size_t tail) {
        return base + r + tail <= n && base + i + tail <= quads
               && SameRun(_layer.vertices, _layer.states, base + r, vertices, states, base + i, tail);
    };
    std::optional<Change> change;
    // First the layer's tail kept, where the frame has quads after it that stay out: all of it,
    // or all but its last few (the buttons over the board, which a held piece now goes under).
    // (Quads only added after the layer are settled ones joining it: the next search takes all
    // of them at once.)
    // The fewest quads changed first.
    for (std::size_t changed = 1; changed <= 3 * LAYER_PATCH_QUADS && !change; ++changed) {
        for (std::size_t dropped = 0; dropped <= std::min(changed, LAYER_PATCH_QUADS) && !change; ++dropped) {
            for (std::size_t r = 0; r <= std::min(changed - dropped, LAYER_PATCH_QUADS) && !change; ++r) {
                const std::size_t i = changed - dropped - r;
                if (i > LAYER_PATCH_QUADS || (r == 0 && i == 0) || p + r + dropped > n || (r == 0 && p + dropped == n))
                    continue;
                const std::size_t tail = n - p - r - dropped;
                if (p + i + tail < quads && matches(p, r, i, tail)) change = Change{p, r, i, tail, p + i + tail};
            }
        }
    }
    // Else the layer made of the quads that have stayed the same (grown by the ones that
    // settled, or cut where the quads above a lifted piece now change).
    if (!change && stable > 0 && stable < quads) {
        const std::size_t base = std::min(p, stable);
        for (std::size_t r = 0; r <= LAYER_PATCH_QUADS && !change; ++r) {
            for (std::size_t i = 0; base + i <= stable && !change; ++i) {
                // Any number of settled quads may join at the end of the layer; few elsewhere.
                if (i > LAYER_PATCH_QUADS) i = stable - base;
                const std::size_t tail = stable - base - i;
                if (matches(base, r, i, tail)) change = Change{base, r, i, tail, stable};
            }
        }
    }
    if (!change) return 0;
    for (std::size_t q = change->base; q < change->base + change->inserted; ++q)
        if (states[q].fadeGroup != 0 || states[q].picture != 0) return 0; // drawn from its own picture, never into the layer
    const std::size_t m = change->end;
    // The rectangles the change touched, overlapping ones merged: a lifted piece and the
    // buttons above it in the corners are patched apart, not as one box across the screen.
    Damage damage;
    auto add = [&](const std::vector<QuadVertex>& from, std::size_t first, std::size_t last) {
        for (std::size_t q = first; q < last; ++q) AddDamage(damage, PixelBounds(&from[q * 4], _width, _height));
    };
    add(_layer.vertices, change->base, change->base + change->removed);
    add(_layer.vertices, change->base + change->removed + change->tail, n);
    add(vertices, change->base, change->base + change->inserted);
    // A change over much of the screen costs as much as drawing the layer anew.
    if (Area(damage) > LAYER_PATCH_AREA * double(_width) * double(_height)) return 0;

    F().BindFramebuffer(FRAMEBUFFER, _layer.framebuffer);
    F().Viewport(0, 0, _width, _height);
    for (const ScissorRect& d : damage) {
        F().Enable(SCISSOR_TEST);
        F().Scissor(d.x, d.y, d.width, d.height);
        F().ClearColor(_clear.r, _clear.g, _clear.b, _clear.a);
        F().Clear(COLOR_BUFFER_BIT);
        _damage = d;
        DrawQuads(0, m);
        _damage.reset();
    }
    F().BindFramebuffer(FRAMEBUFFER, _target);
    _layer.quads = m;
    ++_layer.generation;
    Remember(_layer.vertices, _layer.states, m);
    return m;
}

const GlRenderer::Program& GlRenderer::ProgramFor(const Batch& b) const
{
    if (b.program != ProgramKind::Board || b.look == BoardLook::Shared || _lookPrograms[std::size_t(b.look)].id == 0)
        return _programs[std::size_t(b.program)];
    BoardLook look = b.look;
    if (look == BoardLook::SearchedPiece || look == BoardLook::SearchedShadow) {
        // Baked edges are read where every texture of the batch has them; a batch of baked and
        // unbaked masks takes the shared program, which chooses per texture.
        int baked = 0;
        for (int i = 0; i < b.textureCount; ++i) baked += _bakedNow.count(b.textures[std::size_t(i)]) != 0 ? 1 : 0;
        if (baked > 0 && baked < b.textureCount) return _programs[std::size_t(b.program)];
        if (baked > 0) look = look == BoardLook::SearchedPiece ? BoardLook::BakedPiece : BoardLook::BakedShadow;
    }
    return _lookPrograms[std::size_t(look)];
}

void GlRenderer::DrawQuads(std::size_t from, std::size_t to)
{
    if (from >= to || _batcher.Batches().empty()) return;
    // Into a world picture: its size, and its quads at their places in it.
    const std::vector<QuadVertex>& drawn = _intoWorldPicture ? _worldPictureVertices : _batcher.Vertices();
    if (_intoWorldPicture) F().Viewport(0, 0, _intoWorldPicture->width, _intoWorldPicture->height);
    else F().Viewport(0, 0, _width, _height);
    F().BindVertexArray(_vao);
    EnsureIndices(_batcher.QuadCount());
    F().BindBuffer(ARRAY_BUFFER, _vertexBuffer);
    F().BufferData(ARRAY_BUFFER, GLsizeiptr(drawn.size() * sizeof(QuadVertex)), drawn.data(), STREAM_DRAW);
    F().Disable(DEPTH_TEST);
    F().Disable(CULL_FACE);
    F().Enable(BLEND);
    F().BlendFunc(ONE, ONE_MINUS_SRC_ALPHA);

    unsigned current = 0;
    // Drawing inside a damaged rectangle of the layer clips every batch to it.
    std::optional<ScissorRect> clip = _damage;
    if (_damage) {
        F().Enable(SCISSOR_TEST);
        F().Scissor(_damage->x, _damage->y, _damage->width, _damage->height);
    } else {
        F().Disable(SCISSOR_TEST);
    }
    auto biasOf = [this](std::uint32_t id) {
        auto it = _textures.find(id);
        return it == _textures.end() ? 0.0f : it->second.bias;
    };
    // A picture drawn or laid on the way took its own program, vertices, viewport, blending and clip.
    auto resume = [&] {
        if (_intoWorldPicture) F().Viewport(0, 0, _intoWorldPicture->width, _intoWorldPicture->height);
        else F().Viewport(0, 0, _width, _height);
        F().BindVertexArray(_vao);
        F().BindBuffer(ARRAY_BUFFER, _vertexBuffer);
        F().BufferData(ARRAY_BUFFER, GLsizeiptr(drawn.size() * sizeof(QuadVertex)), drawn.data(), STREAM_DRAW);
        F().BlendFunc(ONE, ONE_MINUS_SRC_ALPHA);
        current = 0;
        clip = _damage;
        if (_damage) {
            F().Enable(SCISSOR_TEST);
            F().Scissor(_damage->x, _damage->y, _damage->width, _damage->height);
        } else {
            F().Disable(SCISSOR_TEST);
        }
    };
    const std::vector<Batch>& batches = _batcher.Batches();
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const Batch& b = batches[i];
        const std::size_t first = std::max<std::size_t>(b.firstQuad, from);
        const std::size_t last = std::min<std::size_t>(std::size_t(b.firstQuad) + b.quadCount, to);
        if (first >= last) continue;
        if (b.picture != 0 && !_intoWorldPicture) {
            std::size_t j = i;
            while (j + 1 < batches.size() && batches[j + 1].picture == b.picture) ++j;
            DrawWorldPicture(b.picture, first, std::min<std::size_t>(std::size_t(batches[j].firstQuad) + batches[j].quadCount, to));
            i = j;
            resume();
            continue;
        }
        if (b.fadeGroup != 0 && !_drawingPicture) {
            std::size_t j = i;
            while (j + 1 < batches.size() && batches[j + 1].fadeGroup == b.fadeGroup) ++j;
            DrawFadedPanel(first, std::min<std::size_t>(std::size_t(batches[j].firstQuad) + batches[j].quadCount, to));
            i = j;
            resume();
            continue;
        }
        std::optional<ScissorRect> want = b.clip;
        if (_damage) want = b.clip ? Intersection(*b.clip, *_damage) : *_damage;
        if (want && (want->width <= 0 || want->height <= 0)) continue; // clipped away entirely
        const Program& p = ProgramFor(b);
        if (p.id != current) {
            F().UseProgram(p.id);
            current = p.id;
        }
        if (want != clip) {
            if (want) {
                F().Enable(SCISSOR_TEST);
                F().Scissor(want->x, want->y, want->width, want->height);
            } else {
                F().Disable(SCISSOR_TEST);
            }
            clip = want;
        }
        // A texture this renderer does not hold (never uploaded, or freed) draws as white.
        auto known = [this](std::uint32_t id) { return _textures.count(id) != 0 ? id : _white; };
        float biases[MAX_BATCH_TEXTURES] = {};
        float baked[MAX_BOARD_TEXTURES] = {};
        for (int i = 0; i < b.textureCount; ++i) {
            const std::uint32_t texture = b.textures[std::size_t(i)];
            GLuint name = known(texture);
            if (b.program == ProgramKind::Board && _bakedNow.count(texture) != 0) {
                name = _bakes.at(texture).texture;
                baked[i] = 1.0f;
            }
            F().ActiveTexture(TEXTURE0 + GLenum(i));
            F().BindTexture(TEXTURE_2D, name);
            biases[i] = biasOf(texture);
        }
        if (p.baked >= 0) F().Uniform1fv(p.baked, MAX_BOARD_TEXTURES, baked);
        if (b.program == ProgramKind::Board) {
            F().ActiveTexture(TEXTURE0 + GLenum(MOTIF_UNIT));
            F().BindTexture(TEXTURE_2D, known(b.motifTexture));
            if (p.motiveBias >= 0) F().Uniform1f(p.motiveBias, biasOf(b.motifTexture));
        }
        if (p.bias >= 0) F().Uniform1fv(p.bias, MAX_BATCH_TEXTURES, biases);
        F().DrawElements(TRIANGLES, GLsizei((last - first) * 6), UNSIGNED_INT,
                         reinterpret_cast<const void*>(first * 6 * sizeof(std::uint32_t)));
        ++_stats.drawCalls;
    }
    F().Disable(SCISSOR_TEST);
    F().ActiveTexture(TEXTURE0);
    F().BindVertexArray(0);
}

bool GlRenderer::EnsurePictureTarget(FadePicture& picture)
{
    if (picture.framebuffer != 0 && picture.width == _width && picture.height == _height) return true;
    FreePicture(picture);
    if (!_pictures.MakeTarget(_width, _height, picture.framebuffer, picture.texture)) return false;
    picture.width = _width;
    picture.height = _height;
    return true;
}

void GlRenderer::FreePicture(FadePicture& picture)
{
    if (picture.framebuffer) F().DeleteFramebuffers(1, &picture.framebuffer);
    if (picture.texture) F().DeleteTextures(1, &picture.texture);
    if (picture.compositeFramebuffer) F().DeleteFramebuffers(1, &picture.compositeFramebuffer);
    if (picture.composite) F().DeleteTextures(1, &picture.composite);
    picture.framebuffer = 0;
    picture.texture = 0;
    picture.compositeFramebuffer = 0;
    picture.composite = 0;
    picture.valid = false;
    picture.compositeValid = false;
}

bool GlRenderer::EnsureComposite(FadePicture& picture)
{
    if (picture.compositeValid && picture.compositeOf == _layer.generation) return true;
    if (picture.compositeFramebuffer == 0
        && !_pictures.MakeTarget(_width, _height, picture.compositeFramebuffer, picture.composite))
        return false;
    GLint bound = 0;
    F().GetIntegerv(DRAW_FRAMEBUFFER_BINDING, &bound);
    F().BindFramebuffer(FRAMEBUFFER, picture.compositeFramebuffer);
    const ScissorRect screen{0, 0, _width, _height};
    _pictures.Lay(_layer.texture, _width, _height, screen, ScreenPictures::Mode::Replace);
    _pictures.Lay(picture.texture, _width, _height, screen, ScreenPictures::Mode::Over);
    F().BindFramebuffer(FRAMEBUFFER, unsigned(bound));
    picture.compositeValid = true;
    picture.compositeOf = _layer.generation;
    return true;
}

void GlRenderer::DrawFadedPanel(std::size_t first, std::size_t last)
{
    const std::vector<QuadVertex>& vertices = _batcher.Vertices();
    const std::vector<QuadState>& states = _batcher.QuadStates();
    FadePicture& picture = _fadePictures[states[first].fadeGroup];
    picture.used = true;
    const std::size_t count = last - first;
    // The picture does not depend on the panel's alpha: only the quads' own looks count.
    auto unfaded = [](QuadState state) {
        state.fadeAlpha = 1.0f;
        return state;
    };
    bool same = picture.valid && picture.width == _width && picture.height == _height && picture.states.size() == count;
    for (std::size_t q = 0; q < count && same; ++q) same = unfaded(states[first + q]) == picture.states[q];
    same = same && std::memcmp(&vertices[first * 4], picture.vertices.data(), count * 4 * sizeof(QuadVertex)) == 0;
    if (!same) {
        if (!EnsurePictureTarget(picture)) {
            // Without a picture the panel is faded quad by quad from the next frame on.
            engine::Log::Warning("GlRenderer: a fading panel's picture buffer is incomplete; its quads fade one by one");
            _batcher.SetFadeGroups(false);
            return;
        }
        GLint bound = 0;
        F().GetIntegerv(DRAW_FRAMEBUFFER_BINDING, &bound);
        // The whole panel, also while a damaged rectangle of the layer is drawn.
        const std::optional<ScissorRect> damage = _damage;
        _damage.reset();
        F().BindFramebuffer(FRAMEBUFFER, picture.framebuffer);
        ClearTarget(engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
        _drawingPicture = true;
        DrawQuads(first, last);
        _drawingPicture = false;
        _damage = damage;
        F().BindFramebuffer(FRAMEBUFFER, unsigned(bound));
        picture.vertices.assign(vertices.begin() + std::ptrdiff_t(first * 4), vertices.begin() + std::ptrdiff_t(last * 4));
        picture.states.clear();
        for (std::size_t q = first; q < last; ++q) picture.states.push_back(unfaded(states[q]));
        picture.valid = true;
        picture.compositeValid = false;
        ++_stats.picturesDrawn;
    }
    // The picture's premultiplied pixels times the alpha (in the steps a vertex colour has).
    const float alpha = std::round(std::clamp(states[first].fadeAlpha, 0.0f, 1.0f) * 255.0f) / 255.0f;
    const ScissorRect rect = _damage ? *_damage : ScissorRect{0, 0, _width, _height};
    // Where the frame under the panel is just the cached layer, the fade is a cross-fade from the
    // layer to the layer with the panel laid over it, which is cheaper to blend than the panel's
    // own pixels at the alpha (same result: a*P + (1 - a*Pa)*L = (1 - a)*L + a*(P over L)).
    if (!_drawingPicture && _fromLayer > 0 && first == _fromLayer && EnsureComposite(picture)) {
        _pictures.Lay(picture.composite, _width, _height, rect, ScreenPictures::Mode::Crossfade, alpha);
        ++_stats.crossFades;
    } else {
        _pictures.Lay(picture.texture, _width, _height, rect, ScreenPictures::Mode::Over, alpha);
    }
    ++_stats.drawCalls;
    ++_stats.fadedPanels;
}

void GlRenderer::FreeWorldPicture(WorldPictureCache& picture)
{
    if (picture.framebuffer) F().DeleteFramebuffers(1, &picture.framebuffer);
    if (picture.texture) F().DeleteTextures(1, &picture.texture);
    picture = WorldPictureCache{};
}

void GlRenderer::FreeUnusedWorldPictures()
{
    for (auto it = _worldPictures.begin(); it != _worldPictures.end();) {
        if (it->second.used) {
            it->second.used = false;
            ++it;
        } else {
            FreeWorldPicture(it->second);
            it = _worldPictures.erase(it);
        }
    }
}

void GlRenderer::DrawWorldPicture(std::uint32_t id, std::size_t first, std::size_t last)
{
    const WorldPictureSpot* spot = nullptr;
    for (const WorldPictureSpot& s : _batcher.Pictures())
        if (s.id == id) spot = &s;
    if (!spot) return;
    WorldPictureCache& picture = _worldPictures[id];
    picture.used = true;
    const std::vector<QuadVertex>& vertices = _batcher.Vertices();
    const std::vector<QuadState>& states = _batcher.QuadStates();
    const std::vector<std::array<float, 2>>& places = _batcher.PicturePositions();

    // The frame's vertices with the picture's quads at their places in it.
    _worldPictureVertices = vertices;
    for (std::size_t v = first * 4; v < last * 4; ++v) {
        _worldPictureVertices[v].x = places[v][0];
        _worldPictureVertices[v].y = places[v][1];
    }
    const std::vector<QuadVertex> placed(_worldPictureVertices.begin() + std::ptrdiff_t(first * 4),
        _worldPictureVertices.begin() + std::ptrdiff_t(last * 4));
    const std::vector<QuadState> placedStates(states.begin() + std::ptrdiff_t(first), states.begin() + std::ptrdiff_t(last));

    if (picture.framebuffer == 0 || picture.width != spot->width || picture.height != spot->height) {
        FreeWorldPicture(picture);
        picture.used = true;
        if (!_pictures.MakeTarget(spot->width, spot->height, picture.framebuffer, picture.texture)) {
            engine::Log::Warning("GlRenderer: a world picture's buffer is incomplete; its quads are drawn one by one");
            _batcher.SetWorldPictures(false);
            return;
        }
        picture.width = spot->width;
        picture.height = spot->height;
        // Laid scaled while the camera moves: read between its pixels.
        F().ActiveTexture(TEXTURE0);
        F().BindTexture(TEXTURE_2D, picture.texture);
        F().TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, LINEAR);
        F().TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, LINEAR);
        F().BindTexture(TEXTURE_2D, 0);
    }
    // Drawn again where its quads changed (in its own pixels), or whole.
    const ScissorRect whole{0, 0, picture.width, picture.height};
    Damage redraw{whole};
    if (picture.valid) {
        redraw = DamageBetween(picture.vertices, picture.states, placed, placedStates, picture.width, picture.height);
        if (Area(redraw) > DAMAGE_AREA * Area({whole})) redraw = Damage{whole};
    }
    if (!redraw.empty()) {
        GLint bound = 0;
        F().GetIntegerv(DRAW_FRAMEBUFFER_BINDING, &bound);
        const std::optional<ScissorRect> damage = _damage;
        F().BindFramebuffer(FRAMEBUFFER, picture.framebuffer);
        _intoWorldPicture = &picture;
        for (const ScissorRect& r : redraw) {
            const ScissorRect inside = Intersection(r, whole);
            if (inside.width <= 0 || inside.height <= 0) continue;
            F().Viewport(0, 0, picture.width, picture.height);
            F().Enable(SCISSOR_TEST);
            F().Scissor(inside.x, inside.y, inside.width, inside.height);
            F().ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            F().Clear(COLOR_BUFFER_BIT);
            _damage = inside;
            DrawQuads(first, last);
            _stats.worldPixels += std::int64_t(inside.width) * inside.height;
        }
        _intoWorldPicture = nullptr;
        _damage = damage;
        F().BindFramebuffer(FRAMEBUFFER, unsigned(bound));
        picture.vertices = placed;
        picture.states = placedStates;
        picture.valid = true;
    }
    _pictures.LayScaled(picture.texture, _width, _height, {spot->x0, spot->y0, spot->x1, spot->y1}, _damage ? &*_damage : nullptr);
    ++_stats.drawCalls;
    ++_stats.worldPictures;
}

void GlRenderer::EndFrame()
{
    // A frame without a draw list still shows its clear colour.
    if (_ok && !_cleared) {
        ClearTarget(_clear);
        _history.Record(std::nullopt);
        _haveLast = false;
    }
    _cleared = true;
}

void GlRenderer::StillFrame()
{
    if (!_ok) return;
    if (!_mipMakingWarm) {
        _mipMakingWarm = true;
        WarmMipMaking();
    }
    if (++_stillFrames == LAYER_STABLE_FRAMES) SettleLayer();
}

void GlRenderer::SettleLayer()
{
    if (!_layerEnabled || !_haveLast) return;
    const std::size_t quads = _batcher.QuadCount();
    const std::vector<QuadState>& states = _batcher.QuadStates();
    // A fading panel is drawn from its own picture and changes each frame.
    if (std::any_of(states.begin(), states.end(), [](const QuadState& q) { return q.fadeGroup != 0; })) return;
    // A layer that lacks only a few quads at the end (a hint resting over the board) stays: those
    // cost little to draw where they change, and drawing the layer anew costs a screen.
    if (_layer.valid && _layer.quads <= quads && _layer.quads + LAYER_PATCH_QUADS >= quads
        && PrefixWithLayer() >= _layer.quads && SameColor(_layer.clear, _clear))
        return;
    if (quads == 0 || !LayerPays(quads) || !EnsureLayerTarget()) return;
    GLint bound = 0;
    F().GetIntegerv(DRAW_FRAMEBUFFER_BINDING, &bound);
    F().BindFramebuffer(FRAMEBUFFER, _layer.framebuffer);
    ClearTarget(_clear);
    DrawQuads(0, quads);
    F().BindFramebuffer(FRAMEBUFFER, unsigned(bound));
    _layer.quads = quads;
    ++_layer.generation;
    _layer.clear = _clear;
    Remember(_layer.vertices, _layer.states, quads);
    _layer.valid = true;
}

void GlRenderer::WarmMipMaking()
{
    constexpr int SIDE = 64;
    const std::vector<std::uint8_t> pixels(std::size_t(SIDE) * SIDE * 4, 0);
    unsigned texture = 0;
    F().GenTextures(1, &texture);
    F().ActiveTexture(TEXTURE0);
    F().BindTexture(TEXTURE_2D, texture);
    F().PixelStorei(UNPACK_ALIGNMENT, 1);
    F().TexImage2D(TEXTURE_2D, 0, GLint(RGBA8), SIDE, SIDE, 0, RGBA, UNSIGNED_BYTE, pixels.data());
    F().GenerateMipmap(TEXTURE_2D);
    F().BindTexture(TEXTURE_2D, 0);
    F().DeleteTextures(1, &texture);
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int x, int y, int width, int height) const
{
    std::vector<std::uint8_t> out;
    if (!_ok || width <= 0 || height <= 0) return out;
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> raw(row * std::size_t(height));
    F().PixelStorei(PACK_ALIGNMENT, 1);
    F().ReadPixels(x, y, width, height, RGBA, UNSIGNED_BYTE, raw.data());
    // GL gives the bottom row first; images store the top row first.
    out.resize(raw.size());
    for (int r = 0; r < height; ++r) {
        std::memcpy(&out[std::size_t(r) * row], &raw[std::size_t(height - 1 - r) * row], row);
    }
    return out;
}

bool GlRenderer::SaveScreenshot(const std::string& path) const
{
    std::vector<std::uint8_t> rgba = ReadPixels(0, 0, _width, _height);
    if (rgba.empty()) {
        engine::Log::Warning("GlRenderer: no frame to save to " + path);
        return false;
    }
    // Written opaque: the frame's alpha channel is not part of the picture.
    std::vector<std::uint8_t> rgb(std::size_t(_width) * std::size_t(_height) * 3);
    for (std::size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    if (!stbi_write_png(path.c_str(), _width, _height, 3, rgb.data(), _width * 3)) {
        engine::Log::Warning("GlRenderer: cannot write the screenshot " + path);
        return false;
    }
    return true;
}

} // namespace gl
