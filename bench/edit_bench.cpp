// One edit through the C interface: core_apply_transaction with one set_property on a collection
// of 50, 500 and 2,000 sources, an event callback listening, from the call until its answer is
// back (the event reaches the callback on the core's own thread meanwhile). Beside it, where the
// time goes: the same edit read and applied to the state on the calling thread, and submitted
// to a model thread of its own that has no subscribers to wake.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "collection_fixture.h"
#include "ffi/transaction_reader.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/collection_file.h"
#include "model/collection/model_handle.h"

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
// The same at 500 sources with the processor time of every thread of the process: what the
// edit costs the machine, with the threads it wakes, which load changes less than wall time.
BENCHMARK(BM_SetProperty)
    ->Arg(500)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

std::string edit_text(unsigned sources, uint64_t n) {
    return R"({"label":"Edit","origin":{"kind":"ui"},"commands":[)"
           R"({"cmd":"set_property","node":")" +
           bench::source_id(sources / 2) + R"(","key":"text","value":{"t":"text","v":"Line )" +
           std::to_string(n % 1000 + 1) + R"("}}]})";
}

// The filled core's collection as a model state.
ModelState state_of(unsigned sources) {
    const auto answer = json::parse_json_value(bench::taken(core_state(filled(sources))));
    auto read = parse_collection(json::to_pretty_text(*answer->find("collection")));
    if (!read) {
        std::abort();
    }
    return *std::move(read);
}

// Reading the transaction and applying it: the edit's own work, no thread hand-over.
void BM_SetPropertyApplied(benchmark::State& state) {
    const unsigned sources = static_cast<unsigned>(state.range(0));
    ModelState model = state_of(sources);
    EditHistory history;
    uint64_t n = 0;
    for (auto _ : state) {
        auto transaction = read_transaction(edit_text(sources, n++));
        TransactionResult outcome = apply_transaction(model, history, std::move(*transaction));
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_SetPropertyApplied)->Arg(500)->Unit(benchmark::kMicrosecond);

// Submitted to a model thread without subscribers: the two hand-overs and the publishing of the
// snapshot, without the subscribers' wake-ups.
void BM_SetPropertyThroughModelThread(benchmark::State& state) {
    const unsigned sources = static_cast<unsigned>(state.range(0));
    std::unique_ptr<ModelHandle> model = spawn_model(state_of(sources), std::nullopt);
    uint64_t n = 0;
    for (auto _ : state) {
        auto transaction = read_transaction(edit_text(sources, n++));
        TransactionResult outcome = submit_transaction(*model, std::move(*transaction));
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_SetPropertyThroughModelThread)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
