// A busy board at 1920x1080: 40 pieces of the 35-piece punch with their shadows shown, the snap
// preview, and an interface canvas (images and three text labels). Measured three ways:
//   BM_RenderCpu_*   our own CPU work per frame: collecting and sorting the renderers, running
//                    the overlays, checking uploads (BuildFrame), and batching (Batcher), with
//                    the batching of a GPU (several textures per call) and of software GL (one)
//   BM_RenderGlFrame the whole frame on the GL renderer, finished on the GPU (software GL here),
//                    with and without the forty shadows
//   BM_UploadAtlas   one 2048 atlas upload with premultiplying and mip-maps
// Counters: quads, batches and draw calls per frame.
#include "backends/gl/GlBatcher.h"
#include "backends/gl/GlContext.h"
#include "backends/gl/GlRenderer.h"
#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessWindow.h"
#include "engine/Engine.h"
#include "engine/assets/AssetArchive.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/platform/IRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/render/text/TextLayout.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int PIECES = 40;

// One engine with the board, on whichever renderer is given.
class Board {
public:
    explicit Board(engine::IRenderer& renderer, bool shadows = true) : _shadows(shadows)
    {
        engine::Log::SetEcho(false);
        engine::Resources::SetRoot(std::string(LURV_DATA_DIR) + "/Resources");
        engine::PackagedData::SetRoot(std::string(LURV_DATA_DIR) + "/StreamingAssets");
        engine::FontLibrary::SetSharedFolder(std::string(LURV_DATA_DIR) + "/Fonts");
        _device.Width = WIDTH;
        _device.Height = HEIGHT;
        engine::Platform platform;
        platform.device = &_device;
        platform.window = &_window;
        platform.renderer = &renderer;
        _engine = std::make_unique<engine::Engine>(platform);
        _render = std::make_unique<engine::RenderSystem>(*_engine);
        Build();
    }
    ~Board()
    {
        _render.reset();
        _engine.reset();
    }

    bool Ok() const { return _ok; }
    engine::Engine& Engine() { return *_engine; }
    engine::RenderSystem& Render() { return *_render; }

private:
    void Build()
    {
        std::ifstream in(engine::PackagedData::Resolve("Lurvanetto/punch_7x5"), std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto archive = engine::AssetArchive::Open(std::move(bytes), {}, "punch_7x5");
        auto motif = engine::Resources::LoadTexture("Textures/Motifs_Animals/00003_HappyFarm");
        if (!archive || !motif) return;
        std::vector<engine::Sprite> pieces;
        std::optional<engine::Sprite> preview;
        for (auto& atlas : archive->LoadAllAtlases())
            for (auto& s : atlas.GetSprites()) {
                if (s.Name().find("snap_preview") != std::string::npos) preview = s;
                else pieces.push_back(s);
            }
        if (pieces.empty() || !preview) return;
        engine::Material::SetGlobalInt("_PunchCullMode", 2);

        engine::Scene& scene = _engine->Scenes().ActiveScene();
        auto& camera = scene.CreateObject("Main Camera").AddComponent<engine::Camera>();
        camera.SetOrthographicSize(9.0f);

        auto& previewRenderer = scene.CreateObject("SnapPreview").AddComponent<engine::SpriteRenderer>();
        previewRenderer.SetSprite(*preview);
        previewRenderer.SetSharedMaterial(std::make_shared<engine::Material>(engine::shaders::PREVIEW));
        previewRenderer.GetMaterial().SetTexture("_Motive", motif);

        auto pieceMaterial = std::make_shared<engine::Material>(engine::shaders::PIECE);
        pieceMaterial->SetTexture("_Motive", motif);
        auto shadowMaterial = std::make_shared<engine::Material>(engine::shaders::SHADOW);
        for (int i = 0; i < PIECES; ++i) {
            const engine::Sprite& sprite = pieces[std::size_t(i) % pieces.size()];
            auto& object = scene.CreateObject(sprite.Name());
            // A ring around the preview, as the layouter leaves them.
            const float angle = float(i) / PIECES * 6.2831853f;
            object.Transform().SetPosition({std::cos(angle) * 12.0f, std::sin(angle) * 6.5f, 0.0f});
            object.Transform().SetLocalRotation(float(i * 37 % 60) - 30.0f);
            auto& piece = object.AddComponent<engine::SpriteRenderer>();
            piece.SetSprite(sprite);
            piece.SetSharedMaterial(pieceMaterial);
            piece.SetSortingOrder(3 + 2 * i);
            piece.GetMaterial().SetTextureScale("_Motive", {0.5f, 0.5f});
            piece.GetMaterial().SetTextureOffset("_Motive", {0.01f * float(i), 0.2f});
            auto& shadowObject = scene.CreateObject("shadow_" + sprite.Name(), &object);
            shadowObject.Transform().SetLocalPosition({0.3f, -0.3f, 0.0f});
            auto& shadow = shadowObject.AddComponent<engine::SpriteRenderer>();
            shadow.SetSprite(sprite);
            shadow.SetSharedMaterial(shadowMaterial);
            shadow.SetColor({0.4f, 0.4f, 0.4f, 0.7f});
            shadow.SetSortingOrder(2 + 2 * i);
            shadow.SetShown(_shadows);
        }

        // The interface canvas: buttons and frames from the interface sprites, three labels.
        for (const char* name : {"button_back", "music_on", "star_filled", "border_gold"}) {
            if (auto t = engine::Resources::LoadTexture(std::string("UI/") + name)) _uiTextures.push_back(t);
        }
        if (_uiTextures.empty()) {
            engine::ImageData image;
            image.Width = image.Height = 64;
            image.Pixels.assign(64 * 64 * 4, 255);
            _uiTextures.push_back(std::make_shared<engine::Texture>("button", std::move(image)));
        }
        _uiMaterial = std::make_shared<engine::Material>(engine::shaders::UI);
        engine::TextStyle style;
        style.FontSize = 42.0f;
        _labels.push_back(engine::TextLayout::Layout("Bravo! Gut gemacht!", style));
        style.Language = "ja";
        _labels.push_back(engine::TextLayout::Layout("よくできました", style));
        style.Language = "ru";
        style.FontSize = 28.0f;
        _labels.push_back(engine::TextLayout::Layout("Собери картинку", style));
        _render->AddOverlay([this](engine::DrawList& list) { Canvas(list); });
        _ok = true;
    }

    void Canvas(engine::DrawList& list)
    {
        for (int i = 0; i < 12; ++i) {
            engine::DrawQuad q;
            q.Space = engine::DrawSpace::Screen;
            q.Mat = _uiMaterial.get();
            q.MainTexture = _uiTextures[std::size_t(i) % _uiTextures.size()].get();
            const float x = 40.0f + float(i % 6) * 150.0f;
            const float y = i < 6 ? 40.0f : 920.0f;
            q.Corners = {engine::Vector2{x, y}, engine::Vector2{x + 120, y}, engine::Vector2{x + 120, y + 120},
                         engine::Vector2{x, y + 120}};
            list.Quads.push_back(q);
        }
        const engine::Vector2 at[3] = {{1300, 1040}, {1300, 960}, {1300, 880}};
        for (std::size_t i = 0; i < _labels.size(); ++i)
            engine::AppendTextQuads(list, _labels[i], at[i], engine::Color::White());
    }

    headless::HeadlessDevice _device;
    headless::HeadlessWindow _window{_device};
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::RenderSystem> _render;
    std::vector<std::shared_ptr<engine::Texture>> _uiTextures;
    std::shared_ptr<engine::Material> _uiMaterial;
    std::vector<engine::TextLayoutResult> _labels;
    bool _shadows = true;
    bool _ok = false;
};

void BM_RenderCpu_CollectAndBatch(benchmark::State& state)
{
    headless::HeadlessRenderer renderer;
    Board board(renderer);
    if (!board.Ok()) {
        state.SkipWithError("no punch archive or motif: build runtime_assets");
        return;
    }
    gl::Batcher batcher;
    if (state.range(0) == 1) {
        // As the renderer batches for software GL: one texture a call, each board look apart.
        batcher.SetTextureSlots({1, 1});
        batcher.SetLooksApart(true);
    }
    board.Engine().Frame(1.0 / 60.0); // first uploads happen here, outside the timing
    for (auto _ : state) {
        const engine::DrawList& list = board.Render().BuildFrame();
        batcher.Build(list);
        benchmark::DoNotOptimize(batcher.Vertices().data());
    }
    state.counters["quads"] = double(batcher.QuadCount());
    state.counters["batches"] = double(batcher.Batches().size());
}
// Arg 0: several textures per call (a GPU); arg 1: one (the software rasteriser).
BENCHMARK(BM_RenderCpu_CollectAndBatch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RenderCpu_BatchOnly(benchmark::State& state)
{
    headless::HeadlessRenderer renderer;
    Board board(renderer);
    if (!board.Ok()) {
        state.SkipWithError("no punch archive or motif: build runtime_assets");
        return;
    }
    board.Engine().Frame(1.0 / 60.0);
    const engine::DrawList list = board.Render().BuildFrame();
    gl::Batcher batcher;
    for (auto _ : state) {
        batcher.Build(list);
        benchmark::DoNotOptimize(batcher.Vertices().data());
    }
    state.counters["batches"] = double(batcher.Batches().size());
}
BENCHMARK(BM_RenderCpu_BatchOnly)->Unit(benchmark::kMicrosecond);

struct GlSetup {
    GlSetup()
    {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        context = std::make_unique<gl::OffscreenContext>(WIDTH, HEIGHT);
        if (context->Ok()) renderer = std::make_unique<gl::GlRenderer>();
    }
    ~GlSetup()
    {
        renderer.reset();
        context.reset();
    }
    bool Ok() const { return renderer && renderer->Ok(); }
    std::unique_ptr<gl::OffscreenContext> context;
    std::unique_ptr<gl::GlRenderer> renderer;
};

void BM_RenderGlFrame(benchmark::State& state)
{
    GlSetup gl;
    if (!gl.Ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    {
        Board board(*gl.renderer, state.range(0) != 0);
        if (!board.Ok()) {
            state.SkipWithError("no punch archive or motif: build runtime_assets");
            return;
        }
        board.Engine().Frame(1.0 / 60.0);
        for (auto _ : state) {
            board.Engine().Frame(1.0 / 60.0);
            // Waits for the GPU (here the software rasteriser) to finish the frame.
            gl.renderer->ReadPixels(0, 0, 1, 1);
        }
        state.counters["drawCalls"] = double(gl.renderer->LastFrameStats().drawCalls);
        state.counters["quads"] = double(gl.renderer->LastFrameStats().quads);
        // Beside the data folder in the build tree, wherever the benchmark is started from.
        gl.renderer->SaveScreenshot(LURV_DATA_DIR "/../bench-render-frame.png");
    }
}
// Arg 1: every piece shows its shadow; arg 0: none (in play only the held piece has one).
// Real time: the software rasteriser works on its own threads.
BENCHMARK(BM_RenderGlFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_UploadAtlas(benchmark::State& state)
{
    GlSetup gl;
    if (!gl.Ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<std::uint8_t> pixels(2048u * 2048u * 4u, 128);
    engine::TextureDesc desc;
    desc.width = desc.height = 2048;
    desc.rgba = pixels.data();
    desc.mipmaps = true;
    for (auto _ : state) {
        const engine::TextureId id = gl.renderer->CreateTexture(desc);
        gl.renderer->ReadPixels(0, 0, 1, 1);
        gl.renderer->DestroyTexture(id);
    }
}
BENCHMARK(BM_UploadAtlas)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
