// core_state on collections of 500 and 2,000 sources: the whole state as one compact text, with
// its rate in bytes. Beside it, on the same collection, the route the entry took before it wrote
// the text straight from the snapshot: the pretty file text, parsed back and printed compactly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "collection_fixture.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/collection_file.h"

namespace {

using namespace tandra;

struct Filled {
    TandraCore* core = nullptr;
    std::unique_ptr<ModelState> state;  // the same collection, read back from its text
};

const Filled& filled(unsigned sources) {
    static std::map<unsigned, Filled> made;
    Filled& f = made[sources];
    if (f.core == nullptr) {
        f.core = bench::filled_core(sources);
        const auto answer = json::parse_json_value(bench::taken(core_state(f.core)));
        auto read = parse_collection(json::to_pretty_text(*answer->find("collection")));
        if (!read) {
            std::abort();
        }
        f.state = std::make_unique<ModelState>(*std::move(read));
    }
    return f;
}

void BM_CoreState(benchmark::State& state) {
    TandraCore* core = filled(static_cast<unsigned>(state.range(0))).core;
    size_t bytes = 0;
    for (auto _ : state) {
        char* text = core_state(core);
        bytes += std::char_traits<char>::length(text);
        benchmark::DoNotOptimize(text);
        core_free_string(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CoreState)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The collection member as the entry wrote it before: file text, value tree, compact text.
void BM_CollectionThroughDocument(benchmark::State& state) {
    const ModelState& model = *filled(static_cast<unsigned>(state.range(0))).state;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = *serialize_collection(model, "2026-12-28T00:00:00Z");
        std::string compact = json::to_compact_text(*json::parse_json_value(text));
        bytes += compact.size();
        benchmark::DoNotOptimize(compact);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CollectionThroughDocument)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same member written straight from the state.
void BM_CollectionStraight(benchmark::State& state) {
    const ModelState& model = *filled(static_cast<unsigned>(state.range(0))).state;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string compact;
        (void)append_collection_compact(compact, model, "2026-12-28T00:00:00Z");
        bytes += compact.size();
        benchmark::DoNotOptimize(compact);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CollectionStraight)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

// STATE_BENCH_SHOW=n prints the state of n sources instead of measuring.
int main(int argc, char** argv) {
    if (const char* shown = std::getenv("STATE_BENCH_SHOW")) {
        TandraCore* core = bench::filled_core(static_cast<unsigned>(std::atoi(shown)));
        std::puts(bench::taken(core_state(core)).c_str());
        core_close(core);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
