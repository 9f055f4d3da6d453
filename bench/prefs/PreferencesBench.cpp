#include "engine/prefs/Preferences.h"

#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A store the size of a well-played game: every star of two editions (about 140 keys), the
// mute setting, the saved language and a few action times.
void FillLikeAPlayedGame(engine::Preferences& p)
{
    const char* punches[] = {"3x2", "4x3", "5x4", "7x5"};
    for (int motif = 0; motif < 36; ++motif) {
        for (const char* punch : punches) {
            p.SetInt("Lurvanetto_Star_motif_" + std::to_string(motif) + "_" + punch, 1);
        }
    }
    p.SetInt("Lurvanetto_MuteMusic", 0);
    p.SetString("InternationalizationManager_SavedLanguage", "de");
    p.SetString("ShowDraggingHint", "03/02/2024 14:05:09");
}

std::filesystem::path MakeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "lurv-prefs-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// One preference write followed by its crash-safe save (temporary file, fsync, backup link,
// rename, folder fsync), as every setter of the game does.
void BM_SetIntAndSave(benchmark::State& state)
{
    engine::Log::SetEcho(false);
    const std::filesystem::path folder = MakeFolder();
    engine::Preferences p;
    p.Open(folder / "prefs.txt");
    FillLikeAPlayedGame(p);
    p.Save();
    int value = 0;
    for (auto _ : state) {
        p.SetInt("Lurvanetto_MuteMusic", ++value & 1);
        if (!p.Save()) state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SetIntAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the same store at start-up: read, checksum and parse.
void BM_OpenPlayedStore(benchmark::State& state)
{
    engine::Log::SetEcho(false);
    const std::filesystem::path folder = MakeFolder();
    {
        engine::Preferences p;
        p.Open(folder / "prefs.txt");
        FillLikeAPlayedGame(p);
        p.Save();
    }
    for (auto _ : state) {
        engine::Preferences p;
        benchmark::DoNotOptimize(p.Open(folder / "prefs.txt"));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenPlayedStore)->Unit(benchmark::kMicrosecond);

} // namespace
