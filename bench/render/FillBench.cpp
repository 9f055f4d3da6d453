// What one screen-sized pass costs on this machine's GL: the ways to lay a picture of the
// screen's size over a real window's back buffer (a blit, a textured quad with the simplest
// shader, nearest or bilinear, with or without blending, faded by an alpha, through the
// renderer's own sprite program), a clear, and a copy out of the window into a texture; with
// the picture kept as RGBA or BGRA and the window with or without a depth buffer.
//
// Each iteration is one pass and a glFinish; its time is the processor time of the whole
// process over all threads (the software rasteriser draws on threads of its own), so the
// figure is what a pass costs the machine. Needs an X display (Xvfb); the software
// rasteriser's threads default to two (LP_NUM_THREADS, read when the first window is made), a
// stand-in for a two-core device.
#include "backends/gl/GlApi.h"
#include "backends/gl/GlBatcher.h"
#include "backends/gl/GlShaders.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace gl;

constexpr GLenum BGRA_EXT = 0x80E1;
constexpr GLenum CONSTANT_ALPHA = 0x8003;
constexpr GLenum ONE_MINUS_CONSTANT_ALPHA = 0x8004;

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

enum class Method { Clear, Blit, Quad, QuadLowp, Fade, Crossfade, Sprite, CopyOut };
enum class Layer { Rgba, Bgra };

struct Case {
    Method method;
    Layer layer = Layer::Rgba;
    bool linear = false;  // bilinear filtering of the picture
    bool blended = false; // premultiplied blending over the frame
    bool depth = false;   // the window has a 16-bit depth buffer (SDL's default)
    int width = 1920;
    int height = 1080;
};

// The renderer's picture copy as an ES shader usually reads: the sampler at its default (low)
// precision.
const char* const LOW_PRECISION_COPY = R"(#version 300 es
precision highp float;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTex0;
void main() { fragColor = texture(uTex0, vUv); }
)";

// One X window with a GL ES 3.0 context through EGL, as the game makes it, with or without a
// depth buffer; remade when the depth wish changes, resized when the size does.
class Window {
public:
    static Window* For(bool depth, int width, int height)
    {
        static std::unique_ptr<Window> current;
        if (!current || current->_depth != depth) {
            current.reset();
            current.reset(new Window(depth));
        }
        if (!current->_ok) return nullptr;
        current->Resize(width, height);
        return current->_width == width && current->_height == height ? current.get() : nullptr;
    }
    ~Window()
    {
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Es() const { return _es; }
    int DepthBits() const { return _depthBits; }
    void Swap() { SDL_GL_SwapWindow(_window); }

private:
    explicit Window(bool depth) : _depth(depth)
    {
        setenv("LP_NUM_THREADS", "2", 0);
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 16 : 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        _window = SDL_CreateWindow("fill", 0, 0, 640, 480, SDL_WINDOW_OPENGL);
        if (!_window) return;
        _context = SDL_GL_CreateContext(_window);
        if (!_context || SDL_GL_MakeCurrent(_window, _context) != 0 || !Load()) return;
        SDL_GL_SetSwapInterval(0);
        _es = true;
        _depthBits = depth ? 16 : 0;
        _ok = true;
    }
    void Resize(int width, int height)
    {
        SDL_SetWindowSize(_window, width, height);
        for (int i = 0; i < 20; ++i) {
            SDL_PumpEvents();
            SDL_GL_GetDrawableSize(_window, &_width, &_height);
            if (_width == width && _height == height) break;
            SDL_Delay(20);
        }
        Swap();
    }

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _depth = false;
    bool _ok = false;
    bool _es = false;
    int _depthBits = 0;
    int _width = 0;
    int _height = 0;
};

unsigned Program(const std::string& fragment)
{
    auto compile = [](GLenum type, const std::string& source) {
        const GLuint shader = Functions().CreateShader(type);
        const GLchar* text = source.c_str();
        Functions().ShaderSource(shader, 1, &text, nullptr);
        Functions().CompileShader(shader);
        GLint ok = 0;
        Functions().GetShaderiv(shader, COMPILE_STATUS, &ok);
        return ok ? shader : 0u;
    };
    const GLuint vertex = compile(VERTEX_SHADER, VertexSource(true));
    const GLuint frag = compile(FRAGMENT_SHADER, fragment);
    if (!vertex || !frag) return 0;
    const GLuint program = Functions().CreateProgram();
    Functions().AttachShader(program, vertex);
    Functions().AttachShader(program, frag);
    for (unsigned a = 0; a < ATTRIBUTE_COUNT; ++a) Functions().BindAttribLocation(program, a, AttributeName(a));
    Functions().LinkProgram(program);
    Functions().DeleteShader(vertex);
    Functions().DeleteShader(frag);
    GLint linked = 0;
    Functions().GetProgramiv(program, LINK_STATUS, &linked);
    if (!linked) return 0;
    Functions().UseProgram(program);
    Functions().Uniform1i(Functions().GetUniformLocation(program, "uTex0"), 0);
    return program;
}

void RunCase(benchmark::State& state, Case c)
{
    Window* window = Window::For(c.depth, c.width, c.height);
    if (!window) {
        state.SkipWithError("no X window of that size through EGL (needs a display as large)");
        return;
    }
    Api& g = Functions();
    const int w = c.width;
    const int h = c.height;
    // The picture: a texture of the screen's size with a framebuffer, filled with a half-clear colour.
    GLuint texture = 0, framebuffer = 0;
    g.GenTextures(1, &texture);
    g.ActiveTexture(TEXTURE0);
    g.BindTexture(TEXTURE_2D, texture);
    if (c.layer == Layer::Bgra) g.TexImage2D(TEXTURE_2D, 0, GLint(BGRA_EXT), w, h, 0, BGRA_EXT, UNSIGNED_BYTE, nullptr);
    else g.TexImage2D(TEXTURE_2D, 0, GLint(RGBA8), w, h, 0, RGBA, UNSIGNED_BYTE, nullptr);
    const GLint filter = c.linear ? LINEAR : NEAREST;
    g.TexParameteri(TEXTURE_2D, TEXTURE_MIN_FILTER, filter);
    g.TexParameteri(TEXTURE_2D, TEXTURE_MAG_FILTER, filter);
    g.TexParameteri(TEXTURE_2D, TEXTURE_WRAP_S, CLAMP_TO_EDGE);
    g.TexParameteri(TEXTURE_2D, TEXTURE_WRAP_T, CLAMP_TO_EDGE);
    g.GenFramebuffers(1, &framebuffer);
    g.BindFramebuffer(FRAMEBUFFER, framebuffer);
    g.FramebufferTexture2D(FRAMEBUFFER, COLOR_ATTACHMENT0, TEXTURE_2D, texture, 0);
    if (g.CheckFramebufferStatus(FRAMEBUFFER) != FRAMEBUFFER_COMPLETE) {
        state.SkipWithError("the picture's framebuffer is incomplete");
        return;
    }
    g.Viewport(0, 0, w, h);
    g.ClearColor(0.2f, 0.4f, 0.3f, 0.5f);
    g.Clear(COLOR_BUFFER_BIT);
    g.BindFramebuffer(FRAMEBUFFER, 0);

    GLuint program = 0;
    if (c.method == Method::Quad || c.method == Method::Crossfade) program = Program(PictureFragmentSource(true, false));
    if (c.method == Method::QuadLowp) program = Program(LOW_PRECISION_COPY);
    if (c.method == Method::Fade) program = Program(PictureFragmentSource(true, true));
    if (program && c.method == Method::Fade)
        g.Uniform1f(g.GetUniformLocation(program, std::string(uniforms::PICTURE_ALPHA).c_str()), 0.5f);
    if (c.method == Method::Sprite) program = Program(FragmentSource(ProgramKind::Sprite, true, 1));
    if (c.method != Method::Clear && c.method != Method::Blit && c.method != Method::CopyOut && !program) {
        state.SkipWithError("the shader does not build");
        return;
    }
    // One quad over the whole screen, as the renderer lays a picture.
    GLuint vao = 0, buffers[2] = {};
    g.GenVertexArrays(1, &vao);
    g.BindVertexArray(vao);
    g.GenBuffers(2, buffers);
    QuadVertex corners[4];
    const float xs[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    const float ys[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        corners[i].x = xs[i];
        corners[i].y = ys[i];
        corners[i].u = (xs[i] + 1.0f) * 0.5f;
        corners[i].v = (ys[i] + 1.0f) * 0.5f;
        corners[i].tint[3] = c.method == Method::Sprite ? 128 : 255; // the sprite program fades by the tint
    }
    g.BindBuffer(ARRAY_BUFFER, buffers[0]);
    g.BufferData(ARRAY_BUFFER, sizeof(corners), corners, STATIC_DRAW);
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    g.BindBuffer(ELEMENT_ARRAY_BUFFER, buffers[1]);
    g.BufferData(ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, STATIC_DRAW);
    auto attrib = [&](unsigned index, int size, GLenum type, bool normalized, std::size_t offset) {
        g.EnableVertexAttribArray(index);
        g.VertexAttribPointer(index, size, type, normalized ? 1 : 0, sizeof(QuadVertex), reinterpret_cast<const void*>(offset));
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

    using BlendColor = void (*)(GLfloat, GLfloat, GLfloat, GLfloat);
    const auto blendColor = reinterpret_cast<BlendColor>(SDL_GL_GetProcAddress("glBlendColor"));
    using CopyTexSubImage = void (*)(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei);
    const auto copyTexSubImage = reinterpret_cast<CopyTexSubImage>(SDL_GL_GetProcAddress("glCopyTexSubImage2D"));

    g.Disable(DEPTH_TEST);
    g.Disable(SCISSOR_TEST);
    g.Disable(CULL_FACE);
    if (c.method == Method::Crossfade && blendColor) {
        // The picture laid at a constant share over the frame: a cross-fade of two opaque pictures.
        g.Enable(BLEND);
        blendColor(0.0f, 0.0f, 0.0f, 0.5f);
        g.BlendFunc(CONSTANT_ALPHA, ONE_MINUS_CONSTANT_ALPHA);
    } else if (c.blended) {
        g.Enable(BLEND);
        g.BlendFunc(ONE, ONE_MINUS_SRC_ALPHA);
    } else {
        g.Disable(BLEND);
    }
    auto pass = [&] {
        switch (c.method) {
        case Method::Clear:
            g.Clear(COLOR_BUFFER_BIT);
            break;
        case Method::Blit:
            g.BindFramebuffer(READ_FRAMEBUFFER, framebuffer);
            g.BindFramebuffer(DRAW_FRAMEBUFFER, 0);
            g.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, COLOR_BUFFER_BIT, c.linear ? LINEAR : NEAREST);
            break;
        case Method::CopyOut:
            g.BindFramebuffer(FRAMEBUFFER, 0);
            g.BindTexture(TEXTURE_2D, texture);
            if (copyTexSubImage) copyTexSubImage(TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
            break;
        default:
            g.DrawElements(TRIANGLES, 6, UNSIGNED_INT, nullptr);
            break;
        }
    };
    g.BindFramebuffer(FRAMEBUFFER, 0);
    g.BindTexture(TEXTURE_2D, texture);
    pass(); // the driver's code for this state is made on the first pass
    g.Finish();
    double total = 0.0;
    for (auto _ : state) {
        const double before = ProcessSeconds();
        pass();
        g.Finish();
        const double spent = ProcessSeconds() - before;
        state.SetIterationTime(spent);
        total += spent;
    }
    if (state.iterations() > 0)
        state.counters["ns_a_pixel"] = total * 1e9 / (double(state.iterations()) * double(w) * double(h));
    state.counters["depth_bits"] = window->DepthBits();
    g.BindVertexArray(0);
    g.DeleteVertexArrays(1, &vao);
    g.DeleteBuffers(2, buffers);
    if (program) g.DeleteProgram(program);
    g.DeleteFramebuffers(1, &framebuffer);
    g.DeleteTextures(1, &texture);
    window->Swap();
}

std::string NameOf(const Case& c)
{
    std::string name = "BM_FillPass/" + std::to_string(c.width) + "x" + std::to_string(c.height) + "/";
    switch (c.method) {
    case Method::Clear: name += "clear"; break;
    case Method::Blit: name += "blit"; break;
    case Method::Quad: name += "quad"; break;
    case Method::Fade: name += "fade-quad"; break;
    case Method::QuadLowp: name += "quad-lowp-sampler"; break;
    case Method::Crossfade: name += "crossfade-quad"; break;
    case Method::Sprite: name += "sprite-program"; break;
    case Method::CopyOut: name += "copy-out"; break;
    }
    if (c.method != Method::Clear) name += c.layer == Layer::Bgra ? "/bgra" : "/rgba";
    if (c.method != Method::Clear && c.method != Method::CopyOut) name += c.linear ? "/bilinear" : "/nearest";
    if (c.method != Method::Clear && c.method != Method::Blit && c.method != Method::CopyOut)
        name += c.blended ? "/blended" : "/opaque";
    name += c.depth ? "/depth16" : "/nodepth";
    return name;
}

// The cases, window by window (a depth change makes a new window, so those come grouped).
const bool registered = [] {
    if (!std::getenv("DISPLAY")) return false;
    std::vector<Case> cases;
    for (const bool depth : {true, false}) {
        for (const int width : {1920, 2400}) {
            auto add = [&](Case c) {
                c.depth = depth;
                c.width = width;
                cases.push_back(c);
            };
            add({Method::Clear});
            for (const Layer layer : {Layer::Rgba, Layer::Bgra}) {
                add({Method::Blit, layer, false, false});
                for (const bool blended : {false, true}) {
                    add({Method::Quad, layer, false, blended});
                    add({Method::Quad, layer, true, blended});
                }
                add({Method::QuadLowp, layer, false, false});
                add({Method::Fade, layer, false, true});
                add({Method::Fade, layer, false, false});
                add({Method::Crossfade, layer, false, true});
                add({Method::Sprite, layer, false, true});
                add({Method::CopyOut, layer});
            }
        }
    }
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(NameOf(c).c_str(), [c](benchmark::State& state) { RunCase(state, c); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    }
    return true;
}();

} // namespace
