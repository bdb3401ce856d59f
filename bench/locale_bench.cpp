// The localization service: reading a language's catalogue on first use, and looking up a
// term once it has been read (what a screen pays for each label it builds).
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/log.h"
#include "engine/locale/localization.h"

using engine::Localization;

namespace {

void BM_CatalogueFirstUse(benchmark::State& state) {
    engine::Log::setConsole(false);
    for (auto _ : state) {
        Localization::setCatalogueDir(HS_LOCALE_DIR);  // forgets every catalogue read
        Localization::setLanguage("German");
        benchmark::DoNotOptimize(Localization::translate("Round"));
    }
    Localization::setLanguage("English");
}
BENCHMARK(BM_CatalogueFirstUse)->Unit(benchmark::kMillisecond);

void BM_TranslateKnownTerm(benchmark::State& state) {
    Localization::setCatalogueDir(HS_LOCALE_DIR);
    Localization::setLanguage("Japanese");
    const char* terms[] = {"Round", "TournamentTarget_3", "Snow Forest", "QUICK MATCH"};
    for (const char* t : terms) Localization::translate(t);
    size_t i = 0;
    const long long before = allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(Localization::translate(terms[i++ & 3]).size());
    state.counters["allocsPerLookup"] = double(allocationCount() - before) / double(state.iterations());
    Localization::setLanguage("English");
}
BENCHMARK(BM_TranslateKnownTerm);

}  // namespace
