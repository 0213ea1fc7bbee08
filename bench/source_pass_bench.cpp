// The per-frame source pass runs for every canvas of every frame. These measure one pass over a
// collection of N sources, half of them live and used, with services that answer at once: the
// cost of the pass itself (sets, the ordered walk, runtimes moved out of the map and back, the
// time totals), without any kind's own work.

#include "render/frame/source_pass/update_sources.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using namespace tandra;
using namespace tandra::render;

struct Collection {
    SourcePassInput input;
    SourceIds used;
    SourceIds program;
};

Collection collection(size_t count) {
    std::mt19937_64 rng(7);
    Collection c;
    for (size_t i = 0; i < count; ++i) {
        PassSource source;
        for (uint8_t& byte : source.id.bytes) {
            byte = static_cast<uint8_t>(rng());
        }
        const bool live = i % 2 == 0;
        source.type_id = live ? (i % 4 == 0 ? "tandra.media" : "tandra.browser") : "tandra.image";
        source.name = "Source " + std::to_string(i);
        if (live) {
            c.used.insert(source.id);
            if (i % 8 == 0) {
                c.program.insert(source.id);
            }
        }
        c.input.sources.push_back(std::move(source));
    }
    return c;
}

void BM_SourcePass(benchmark::State& state) {
    const Collection c = collection(static_cast<size_t>(state.range(0)));
    SourcePassState pass;
    LiveRecords live;
    SourcePassServices services;
    services.find_visible_sources = [&](const Uuid&, int64_t) {
        return VisibleSourceSets{c.program, {}};
    };
    services.used_source_ids = [&] { return c.used; };
    services.run_kind_step = [](SourceStepCall& call) { benchmark::DoNotOptimize(&call.runtime); };
    int64_t now = 0;
    for (auto _ : state) {
        update_sources_for_frame(pass, live, c.input, services, Uuid{}, now += 16, false);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 40 sources (20 of them live: a scene of 20 live layers), and larger collections.
BENCHMARK(BM_SourcePass)->Arg(40)->Arg(200)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
