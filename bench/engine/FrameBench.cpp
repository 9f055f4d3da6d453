#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

namespace {

// A component with per-frame work, as most game objects have.
struct Spinner : engine::Component {
    void Update() override { ++frames; }
    int frames = 0;
};

// One frame of a scene of 1,000 objects, each with an updating component and a running
// world-position tween (long enough that none ends while measured).
void BM_FrameOf1000TweenedObjects(benchmark::State& state)
{
    headless::HeadlessDevice device;
    engine::Platform platform;
    platform.device = &device;
    engine::Engine engine(platform);
    engine.Tweens().Init(2000);
    engine::Scene& scene = engine.Scenes().ActiveScene();
    engine::SceneObject& root = scene.CreateObject("board");
    for (int i = 0; i < 1000; ++i) {
        engine::SceneObject& obj = scene.CreateObject("piece", &root);
        obj.AddComponent<Spinner>();
        obj.Transform().SetLocalPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0.0f});
        engine.Tweens().Move(obj, {0.0f, 0.0f, 0.0f}, 1.0e6f).SetEase(engine::Ease::InOutSine);
    }
    engine.Frame(1.0 / 60.0); // Start for every component
    for (auto _ : state) {
        engine.Frame(1.0 / 60.0);
    }
    state.counters["objects"] = 1000;
}
BENCHMARK(BM_FrameOf1000TweenedObjects)->Unit(benchmark::kMicrosecond);

} // namespace
