// Parse to a value tree and print back, on a collection-like document of about 1 MB, measured
// against nlohmann::json doing the same work on the same text.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "base/uuid.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"

namespace {

using tandra::json::Array;
using tandra::json::Object;
using tandra::json::Value;

// A fixed pseudo-random sequence, so every run measures the same document.
struct Sequence {
    uint64_t state = 0x9e3779b97f4a7c15;
    uint64_t next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    std::string uuid() {
        tandra::Uuid id;
        const uint64_t a = next();
        const uint64_t b = next();
        for (int i = 0; i < 8; ++i) {
            id.bytes[i] = static_cast<uint8_t>(a >> (8 * i));
            id.bytes[8 + i] = static_cast<uint8_t>(b >> (8 * i));
        }
        return tandra::uuid_text(id);
    }
};

Value typed(std::string_view kind, Value v) {
    return Value(Object{{"t", Value(kind)}, {"v", std::move(v)}});
}

Value make_source(Sequence& seq, int n) {
    Object values;
    values.emplace("text", typed("text", Value("Lower third line " + std::to_string(n))));
    values.emplace("font_size", typed("int", Value(static_cast<int64_t>(seq.next() % 200))));
    values.emplace("opacity",
                   typed("float", Value(static_cast<double>(static_cast<float>(seq.unit())))));
    values.emplace(
        "offset", typed("vec2", Value(Array{Value(seq.unit() * 1920), Value(seq.unit() * -1080)})));
    values.emplace("color", typed("color", Value(Object{{"r", Value(seq.unit())},
                                                        {"g", Value(0.5)},
                                                        {"b", Value(seq.unit())},
                                                        {"a", Value(1.0)}})));
    values.emplace("file",
                   typed("path", Value("/home/studio/media/clip_" + std::to_string(n) + ".mp4")));
    values.emplace("target", typed("node_ref", Value(seq.uuid())));
    values.emplace("loop", typed("bool", Value(n % 3 == 0)));
    Array filters;
    for (int f = 0; f < 2; ++f) {
        filters.push_back(Value(Object{
            {"id", Value(seq.uuid())},
            {"kind", Value(f == 0 ? "color_correction" : "chroma_key")},
            {"enabled", Value(true)},
            {"props",
             Value(Object{{"values",
                           Value(Object{{"gamma", typed("float", Value(seq.unit() * 3 - 1.5))},
                                        {"similarity", typed("int", Value(static_cast<int64_t>(
                                                                        seq.next() % 1000)))}})}})},
        }));
    }
    return Value(Object{
        {"id", Value(seq.uuid())},
        {"name", Value("Source \"" + std::to_string(n) + "\"")},
        {"type_id", Value("text_source")},
        {"props", Value(Object{{"values", Value(std::move(values))}})},
        {"filters", Value(std::move(filters))},
        {"muted", Value(false)},
        {"volume", Value(seq.unit())},
    });
}

Value make_scene(Sequence& seq, int n) {
    Array items;
    for (int i = 0; i < 12; ++i) {
        items.push_back(Value(Object{
            {"id", Value(seq.uuid())},
            {"source", Value(seq.uuid())},
            {"label", Value("Layer " + std::to_string(i))},
            {"visible", Value(i % 4 != 0)},
            {"locked", Value(false)},
            {"transform",
             Value(Object{{"pos", Value(Array{Value(seq.unit() * 1920), Value(seq.unit() * 1080)})},
                          {"scale", Value(Array{Value(1.0), Value(seq.unit() + 0.5)})},
                          {"rotation", Value(seq.unit() * 360 - 180)}})},
            {"crop", Value(Object{{"left", Value(static_cast<int64_t>(seq.next() % 64))},
                                  {"right", Value(0)},
                                  {"top", Value(0)},
                                  {"bottom", Value(static_cast<int64_t>(seq.next() % 64))}})},
        }));
    }
    return Value(Object{{"id", Value(seq.uuid())},
                        {"name", Value("Scene " + std::to_string(n))},
                        {"items", Value(std::move(items))}});
}

// Adds scenes and sources until the pieces' pretty text reaches the target size.
Value make_collection(size_t target_bytes) {
    Sequence seq;
    Array scenes;
    Array sources;
    size_t bytes = 0;
    for (int n = 0; bytes < target_bytes; ++n) {
        scenes.push_back(make_scene(seq, n));
        bytes += tandra::json::to_pretty_text(scenes.back()).size();
        for (int s = 0; s < 4; ++s) {
            sources.push_back(make_source(seq, n * 4 + s));
            bytes += tandra::json::to_pretty_text(sources.back()).size();
        }
    }
    return Value(Object{{"schema", Value("tandra.collection")},
                        {"schema_version", Value(1)},
                        {"scenes", Value(std::move(scenes))},
                        {"sources", Value(std::move(sources))}});
}

struct Fixture {
    Value value;
    std::string pretty;
    std::string compact;
    nlohmann::json peer;

    Fixture() {
        {
            const Value built = make_collection(1 << 20);
            pretty = tandra::json::to_pretty_text(built);
            compact = tandra::json::to_compact_text(built);
        }
        // Each library reads its tree from the same text, as a program loading a document gets
        // it; the tree built by hand from copied pieces lies scattered across the heap, and
        // walking it would measure that rather than the printer.
        value = tandra::json::parse_json_value(pretty).value();
        peer = nlohmann::json::parse(pretty);
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

void BM_ParsePretty_Tandra(benchmark::State& state) {
    const std::string& text = fixture().pretty;
    for (auto _ : state) {
        auto v = tandra::json::parse_json_value(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParsePretty_Nlohmann(benchmark::State& state) {
    const std::string& text = fixture().pretty;
    for (auto _ : state) {
        auto v = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseCompact_Tandra(benchmark::State& state) {
    const std::string& text = fixture().compact;
    for (auto _ : state) {
        auto v = tandra::json::parse_json_value(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ParseCompact_Nlohmann(benchmark::State& state) {
    const std::string& text = fixture().compact;
    for (auto _ : state) {
        auto v = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_PrintCompact_Tandra(benchmark::State& state) {
    const Value& v = fixture().value;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = tandra::json::to_compact_text(v);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_PrintCompact_Nlohmann(benchmark::State& state) {
    const nlohmann::json& v = fixture().peer;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = v.dump();
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_PrintPretty_Tandra(benchmark::State& state) {
    const Value& v = fixture().value;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = tandra::json::to_pretty_text(v);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_PrintPretty_Nlohmann(benchmark::State& state) {
    const nlohmann::json& v = fixture().peer;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = v.dump(2);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

BENCHMARK(BM_ParsePretty_Tandra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePretty_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCompact_Tandra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCompact_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintCompact_Tandra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintCompact_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPretty_Tandra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPretty_Nlohmann)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // glibc hands the top of the heap back to the system when more than a threshold lies free,
    // and moves that threshold with the sizes of the blocks freed. Whether a printer's chain of
    // growing strings crosses it flips with a few bytes of capacity, and the side that crosses
    // pays a page fault for every page of its text on every iteration. Fixed thresholds keep the
    // freed memory in the process, so both printers are measured on warm memory.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
