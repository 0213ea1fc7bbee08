// One edit through the C interface: core_apply_transaction with one set_property on a collection
// of 50, 500 and 2,000 sources, an event callback listening, from the call until its answer is
// back (the event reaches the callback on the core's own thread meanwhile).
#include <benchmark/benchmark.h>

#include <atomic>
#include <map>
#include <string>

#include "collection_fixture.h"

namespace {

using namespace tandra;

std::atomic<uint64_t> events{0};

void count_event(void*, const char*) { events.fetch_add(1, std::memory_order_relaxed); }

TandraCore* filled(unsigned sources) {
    static std::map<unsigned, TandraCore*> made;
    TandraCore*& core = made[sources];
    if (core == nullptr) {
        core = bench::filled_core(sources);
        core_set_event_callback(core, &count_event, nullptr);
    }
    return core;
}

void BM_SetProperty(benchmark::State& state) {
    const unsigned sources = static_cast<unsigned>(state.range(0));
    TandraCore* core = filled(sources);
    // Each edit writes another value, so none is a no-op, on a source in the middle.
    const std::string head = R"({"label":"Edit","origin":{"kind":"ui"},"commands":[)"
                             R"({"cmd":"set_property","node":")" +
                             bench::source_id(sources / 2) +
                             R"(","key":"text","value":{"t":"text","v":"Line )";
    uint64_t n = 0;
    for (auto _ : state) {
        const std::string tx = head + std::to_string(n++ % 1000 + 1) + R"("}}]})";
        char* answer = core_apply_transaction(core, tx.c_str());
        benchmark::DoNotOptimize(answer);
        core_free_string(answer);
    }
}
BENCHMARK(BM_SetProperty)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
