// Reading speed of the packaged content: opening the largest punch archive and decoding
// every sprite in it on a work queue as the game does, and loading one motif picture from the
// built-in resources.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetArchive.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/WorkQueue.h"
#include "engine/render/Texture.h"

namespace {

const std::string DATA_DIR = LURV_DATA_DIR;

// Reading the file and making the queue happen once before the timed loop, so a pass costs
// opening, decoding, collecting and unloading, but no disk access.
void BM_OpenArchiveAndDecodeAllSprites_7x5(benchmark::State& state)
{
    engine::Log::SetEcho(false);
    const std::string path = DATA_DIR + "/StreamingAssets/Lurvanetto/punch_7x5";
    const auto bytes = engine::ReadWholeFile(path, engine::AssetLimits{}.MaxFileBytes);
    if (!bytes) {
        // SkipWithError only marks the run as failed and does not leave the function, hence the
        // return after it here and inside the loop.
        state.SkipWithError(("no archive at " + path + " (build runtime_assets first)").c_str());
        return;
    }
    std::size_t sprites = 0;
    engine::WorkQueue queue;
    for (auto _ : state) {
        auto archive = engine::AssetArchive::Open(*bytes, {}, path);
        if (!archive) {
            state.SkipWithError("the archive did not open");
            return;
        }
        archive->StartDecoding(queue);
        // The queue is drained before the sprites are asked for, so the wait for the decoding
        // counts in the pass's time.
        queue.WaitIdle();
        queue.RunQueued();
        auto loose = archive->LoadAllSprites();
        auto atlases = archive->LoadAllAtlases();
        // Assigned afresh in each pass, so the counter is per archive: 3 loose sprites and 35 in
        // the first atlas give 38 after however many passes. Without an atlas, the loose ones
        // alone count.
        sprites = loose.size();
        if (!atlases.empty()) sprites += atlases[0].GetSprites().size();
        archive->Unload();
        benchmark::DoNotOptimize(loose.data());
    }
    state.counters["sprites"] = double(sprites);
    state.counters["archive_bytes"] = double(bytes->size());
    state.counters["workers"] = double(queue.Workers());
}
BENCHMARK(BM_OpenArchiveAndDecodeAllSprites_7x5)->Unit(benchmark::kMillisecond);

void BM_LoadMotifPicture(benchmark::State& state)
{
    engine::Log::SetEcho(false);
    engine::Resources::SetRoot(DATA_DIR + "/Resources");
    const std::string motif = "Textures/Motifs_Animals/00000_Mices";
    // Checked once, untimed, so a missing picture ends as an error instead of a time for failed
    // loads.
    if (!engine::Resources::FullPath(motif, engine::Resources::TextureExtensions())) {
        state.SkipWithError(("no motif " + motif + " under " + DATA_DIR).c_str());
        return;
    }
    int width = 0;
    for (auto _ : state) {
        auto texture = engine::Resources::LoadTexture(motif);
        // A failed load gives 0, and the counter shows the last pass's value.
        width = texture ? texture->Width() : 0;
        benchmark::DoNotOptimize(texture.get());
    }
    state.counters["width"] = width;
}
BENCHMARK(BM_LoadMotifPicture)->Unit(benchmark::kMillisecond);

} // namespace
