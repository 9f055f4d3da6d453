/*
 * Times two costs of the localisation table: parsing its text, and fetching strings through a
 * manager that has already parsed it. Both benchmarks take the text from one shared copy and skip
 * when it is empty.
 */
#include "engine/core/Log.h"
#include "game/localisation/InternationalizationManager.h"
#include "game/localisation/LocalizationData.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Kestrune::Internationalization::InternationalizationManager;
using Kestrune::Internationalization::LocalizationData;
using Kestrune::Internationalization::SystemLanguage;

namespace {

// The table as the build copies it into the runtime folder; empty when it has not been built.
const std::string& RealTable()
{
    // Read once, on the first call. The emptiness check at the top of each benchmark makes that
    // call, so the disk read stays out of the timed loops. A file that cannot be opened leaves the
    // text empty.
    static const std::string text = [] {
        std::ifstream in(std::string(LURV_DATA_DIR) + "/Resources/Localization/Lurvanetto.tsv", std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }();
    return text;
}

void BM_ParseRealTable(benchmark::State& state)
{
    if (RealTable().empty()) {
        state.SkipWithError("the runtime folder has not been built");
        return;
    }
    engine::Log::SetEcho(false);
    for (auto _ : state) {
        LocalizationData data = LocalizationData::Create(RealTable());
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RealTable().size()));
}
BENCHMARK(BM_ParseRealTable)->Unit(benchmark::kMicrosecond);

// Every key in every language, as labels ask for them; the time per item is one lookup,
// including the check of the current language.
void BM_LookUpEveryKeyInEveryLanguage(benchmark::State& state)
{
    if (RealTable().empty()) {
        state.SkipWithError("the runtime folder has not been built");
        return;
    }
    engine::Log::SetEcho(false);
    InternationalizationManager manager(RealTable(), SystemLanguage::English);
    manager.Initialize();
    const std::vector<std::string> keys = manager.GetAllKeys();
    const std::vector<std::string> languages = manager.Languages();
    for (auto _ : state) {
        for (const std::string& language : languages) {
            // Switching is timed too, but happens once per language, so its cost is spread over
            // all the keys looked up after it.
            manager.SetLanguage(language);
            for (const std::string& key : keys) {
                std::string text = manager.GetString(key);
                benchmark::DoNotOptimize(text);
            }
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size() * languages.size()));
    state.counters["lookups"] = static_cast<double>(keys.size() * languages.size());
    // The rate flag divides the lookups by the elapsed seconds and the invert flag turns that into
    // seconds per lookup: 6000 lookups in 0.3 ms are 20 million a second, inverted 5e-8, which the
    // console shows as 50n.
    state.counters["ns_per_lookup"] = benchmark::Counter(
        static_cast<double>(state.iterations() * keys.size() * languages.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LookUpEveryKeyInEveryLanguage)->Unit(benchmark::kMicrosecond);

} // namespace
