// The plug-in link's hot paths: a render request and its answer encoded and decoded (one frame
// each, every frame of every plug-in source), and one 10 ms quantum of stereo sound through a
// sound ring (written by one side, read by the other, never a lock or a system call).
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "plugin/protocol/messages.h"
#include "plugin/ring/ring.h"

namespace {

using namespace tandra::plugin;

void BM_RenderFrameRoundTrip(benchmark::State& state) {
    const protocol::PluginMessage request = protocol::RenderFrame{7, 1, 2, 3, 4, 5, 1.0 / 60, 60};
    for (auto _ : state) {
        std::vector<uint8_t> frame = protocol::encode_message(request);
        auto decoded = protocol::decode_message(
            0x0A, std::span(frame).subspan(protocol::frame_header_size));
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_RenderFrameRoundTrip);

void BM_TextMessageRoundTrip(benchmark::State& state) {
    const protocol::PluginMessage commit =
        protocol::CommitProperties{7, "Change", std::string(state.range(0), 'v')};
    for (auto _ : state) {
        std::vector<uint8_t> frame = protocol::encode_message(commit);
        auto decoded = protocol::decode_message(
            0x73, std::span(frame).subspan(protocol::frame_header_size));
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextMessageRoundTrip)->Arg(64)->Arg(64 * 1024);

void BM_RingQuantum(benchmark::State& state) {
    auto reader = ring::create_reader_ring(2, 4096);
    auto fd = tandra::plugin::duplicate_descriptor(reader->memory.fd());
    auto memory = tandra::plugin::map_shared_memory(fd->release(), reader->memory.size());
    auto writer = ring::open_writer_ring(std::move(*memory), 2, 4096);
    const std::vector<float> quantum(2 * ring::ring_quantum, 0.25f);
    std::vector<float> out;
    out.reserve(2 * 4096);
    uint64_t time = 0;
    for (auto _ : state) {
        ring::write_ring(*writer, quantum, ++time);
        out.clear();
        benchmark::DoNotOptimize(ring::read_ring_available(*reader, out));
    }
}
BENCHMARK(BM_RingQuantum);

}  // namespace

BENCHMARK_MAIN();
