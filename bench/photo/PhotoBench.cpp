// What adding a grown-up's 12-megapixel camera photo costs: the whole work (read, decode,
// turn, cut, scale, two JPEG encodes) done at once, as the frame that took it once paid, against
// the main thread's share when the two steps run on the work queue (handing each outcome over).
#include <benchmark/benchmark.h>

#include "game/app/OwnPhotos.h"

#include "engine/core/Log.h"
#include "engine/core/WorkQueue.h"
#include "tests/engine/photo/JpegFixture.h"

namespace {

const std::vector<std::uint8_t>& CameraPhoto()
{
    static const std::vector<std::uint8_t> bytes = test::WriteJpeg(4000, 3000, [](int x, int y) {
        return test::Rgb{std::uint8_t(x / 16), std::uint8_t(y / 12), std::uint8_t((x + y) / 28)};
    }, test::ExifWithOrientation(6));
    return bytes;
}

void BM_AddTwelveMegapixelPhotoAllAtOnce(benchmark::State& state)
{
    engine::Log::SetEcho(false);
    const auto& bytes = CameraPhoto();
    OwnPhotos photos;
    for (auto _ : state) {
        photos.UseMemoryOnly();
        std::string message;
        if (!photos.Add(bytes, "camera.jpg", {}, message)) state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_AddTwelveMegapixelPhotoAllAtOnce)->Unit(benchmark::kMillisecond)->Iterations(5);

// Only the main thread's calls are timed: the two starts and the two hand-overs.
void BM_AddTwelveMegapixelPhotoMainThreadShare(benchmark::State& state)
{
    engine::Log::SetEcho(false);
    const auto& bytes = CameraPhoto();
    engine::WorkQueue queue(engine::WorkQueue::Mode::WorkerThread);
    OwnPhotos photos;
    photos.SetWorkQueue(&queue);
    for (auto _ : state) {
        state.PauseTiming();
        photos.UseMemoryOnly();
        std::shared_ptr<PhotoDraft> draft;
        bool added = false;
        state.ResumeTiming();
        photos.StartReading(bytes, "camera.jpg", [&](std::shared_ptr<PhotoDraft> d, const std::string&) { draft = std::move(d); });
        state.PauseTiming();
        queue.WaitIdle();
        state.ResumeTiming();
        queue.RunQueued();
        if (!draft) {
            state.SkipWithError("the photo was not read");
            break;
        }
        photos.StartKeeping(draft, {}, [&](const std::optional<std::string>& id, const std::string&) { added = bool(id); });
        state.PauseTiming();
        draft.reset();
        queue.WaitIdle();
        state.ResumeTiming();
        queue.RunQueued();
        if (!added) state.SkipWithError("the photo was not kept");
    }
}
BENCHMARK(BM_AddTwelveMegapixelPhotoMainThreadShare)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
