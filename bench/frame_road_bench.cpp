// One 1920 x 1080 frame of a four-layer scene taken the whole road of the renderer: the layers
// culled, batched and drawn as quads in one pass, the frame handed off and read back (as RGBA,
// or as NV12 for an encoder, waited for at once or collected a frame later through a ticket),
// beside the same four-layer blend written plainly in C++ on one processor thread; and the
// read-back alone of a frame already drawn. Frames per second are the "frames/s" counter, the
// processor time a frame took on all the process's threads "cpu ms"; at the end each road is set
// against the C++ blend of the same run.
//
// The card is whatever the GPU library offers: on a machine without one, Mesa's llvmpipe, which
// draws on the processor with one thread per core (LP_NUM_THREADS sets the count).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "four_layers.h"
#include "gpu/device.h"
#include "gpu/instance.h"
#include "gpu/library.h"
#include "gpu/transfer.h"
#include "render/card/health/gpu_health.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/textures/texture_maker.h"
#include "render/composition/quads/draw_layer_quads.h"
#include "render/frame/frames/deliver_frame.h"
#include "render/frame/frames/frame_road.h"
#include "render/frame/frames/frame_tickets.h"
#include "counted_encode.h"
#include "output/engine/encode_access.h"

namespace {

using namespace tandra;
using namespace tandra::render;

using tandra::bench::compose_on_cpu;
using tandra::bench::height;
using tandra::bench::layer_count;
using tandra::bench::layers;
using tandra::bench::width;

PlacedLayer placed(double x0, double y0, double x1, double y1, float opacity) {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{x0, y0}, LayoutPoint{x1, y0}, LayoutPoint{x1, y1},
                     LayoutPoint{x0, y1}};
    layer.tint = {1, 1, 1, opacity};
    return layer;
}

struct Road {
    std::optional<gpu::Device> device;
    GpuHealth health;
    std::optional<BuiltinPipelines> pipelines;
    std::optional<FrameRoad> road;
    std::vector<GpuPicture> pictures;
    std::vector<gpu::Owned<WGPUBindGroup>> groups;
    GpuPicture target;
    LaidOutScene scene;
    std::vector<LayerDrawEntry> entries;
    std::vector<EntryPicture> entry_pictures;
    CoverRecords covers;

    Result<void> set_up() {
        gpu::prepare_headless_environment();
        const gpu::Library* library = TRY(gpu::gpu_library());
        auto instance = TRY(gpu::Instance::create(*library));
        auto adapter = TRY(instance->request_adapter(gpu::AdapterRequest{}));
        device.emplace(TRY(adapter.request_device(gpu::DeviceOptions{})));
        pipelines.emplace(TRY(make_builtin_pipelines(*device)));
        road.emplace(*device, health, *pipelines, 1);
        for (const std::vector<uint8_t>& pixels : layers()) {
            TextureSpec spec{"still", width, height, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb,
                             WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst};
            GpuPicture picture = make_texture_with_limits(*device, health, {}, spec);
            if (!picture) {
                return fail("a layer's picture could not be made");
            }
            TRY(gpu::write_texture(*device, picture->texture.get(), pixels, width * 4));
            groups.push_back(TRY(create_texture_group(*device, pipelines->tex.get(),
                                                      picture->view.get(), pipelines->linear.get())));
            pictures.push_back(std::move(picture));
        }
        TextureSpec frame{"frame", width, height, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb,
                          WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopySrc |
                              WGPUTextureUsage_RenderAttachment};
        target = make_texture_with_limits(*device, health, {}, frame);
        if (!target) {
            return fail("the frame could not be made");
        }
        // The gradient fills the canvas; a pattern at a quarter, one at a half, one over all.
        const double aspect = 16.0 / 9.0;
        scene.width = width;
        scene.height = height;
        scene.layers = {placed(0, 0, aspect, 1, 1), placed(0.1, 0.1, 0.1 + aspect / 4, 0.35, 1),
                        placed(aspect / 2, 0.5, aspect, 1, 1), placed(0, 0, aspect, 1, 0.5f)};
        for (uint64_t i = 0; i < layer_count; ++i) {
            entries.push_back({i, 0, {}});
            entry_pictures.push_back({groups[i].get(), i == 0 ? 2u : 1u, texels_of(pictures[i])});
        }
        return {};
    }

    // Draws the scene into the frame, recorded into a new encoder.
    RenderResult<gpu::Owned<WGPUCommandEncoder>> draw() {
        const gpu::Procs& procs = device->procs();
        gpu::Owned encoder(procs.DeviceCreateCommandEncoder(device->raw(), nullptr),
                           procs.CommandEncoderRelease);
        const std::unordered_map<uint64_t, WGPUBindGroup> none;
        TRY(draw_layer_quads(*road, covers, encoder.get(), {target->view.get(), width, height},
                             {scene, entries, entry_pictures, {}, none, true}));
        return encoder;
    }

    RenderResult<FrameOutputs> frame(const FrameOutputRequest& request) {
        auto encoder = TRY(draw());
        return deliver_frame_and_wait(*road, std::move(encoder), target, FrameResult{}, width,
                                      height, request, FrameClock::now());
    }

    RenderResult<FrameTicket> queue(const FrameOutputRequest& request) {
        auto encoder = TRY(draw());
        return queue_frame_ticket(*road, std::move(encoder), target, FrameResult{}, width, height,
                                  request, FrameClock::now());
    }
};

Road& road() {
    static std::unique_ptr<Road> made = [] {
        auto r = std::make_unique<Road>();
        if (auto ready = r->set_up(); !ready) {
            std::fprintf(stderr, "no GPU to draw on: %s\n", ready.error().message.c_str());
            std::exit(1);
        }
        return r;
    }();
    return *made;
}

// The processor time of the whole process so far (the card's threads too), in milliseconds.
double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Frames per second, and the processor time a frame took on all threads ("cpu ms"), which a
// busy machine disturbs less than the wall clock.
void count_frames(benchmark::State& state, double cpu_ms_before) {
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (state.iterations() > 0) {
        state.counters["cpu ms"] =
            (process_cpu_ms() - cpu_ms_before) / static_cast<double>(state.iterations());
    }
}

void run_frames(benchmark::State& state, const FrameOutputRequest& request) {
    Road& r = road();
    const double cpu_ms = process_cpu_ms();
    for (auto _ : state) {
        auto outputs = r.frame(request);
        if (!outputs) {
            state.SkipWithError(outputs.error().text.c_str());
            break;
        }
        benchmark::DoNotOptimize(outputs->rgba ? outputs->rgba->data() : outputs->nv12->data());
    }
    count_frames(state, cpu_ms);
}

// The draw alone: the scene's pass submitted and waited for, nothing read back.
void BM_FourLayerFrameDrawnOnly(benchmark::State& state) {
    Road& r = road();
    const gpu::Procs& procs = r.device->procs();
    const double cpu_ms = process_cpu_ms();
    for (auto _ : state) {
        auto encoder = r.draw();
        if (!encoder) {
            state.SkipWithError(encoder.error().text.c_str());
            break;
        }
        gpu::Owned commands(procs.CommandEncoderFinish(encoder->get(), nullptr),
                            procs.CommandBufferRelease);
        const WGPUCommandBuffer batch[] = {commands.get()};
        if (auto done = r.device->submit(batch); !done) {
            state.SkipWithError(done.error().message.c_str());
            break;
        }
    }
    count_frames(state, cpu_ms);
}
BENCHMARK(BM_FourLayerFrameDrawnOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FourLayerFrameReadBackAsRgba(benchmark::State& state) {
    FrameOutputRequest request;
    request.rgba = true;
    run_frames(state, request);
}
BENCHMARK(BM_FourLayerFrameReadBackAsRgba)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FourLayerFrameReadBackAsNv12(benchmark::State& state) {
    FrameOutputRequest request;
    request.nv12 = true;
    run_frames(state, request);
}
BENCHMARK(BM_FourLayerFrameReadBackAsNv12)->Unit(benchmark::kMillisecond)->UseRealTime();

// The studio preview at a third of the canvas: the frame resampled on the card, then read back.
void BM_FourLayerFramePreviewAtAThird(benchmark::State& state) {
    FrameOutputRequest request;
    request.has_target_size = true;
    request.target_width = 640;
    request.target_height = 360;
    run_frames(state, request);
}
BENCHMARK(BM_FourLayerFramePreviewAtAThird)->Unit(benchmark::kMillisecond)->UseRealTime();

// The clock's road: each frame is queued under a ticket and collected one frame later, so the
// card draws the next frame while the last one's pixels come back.
void BM_FourLayerFrameCollectedByTicket(benchmark::State& state) {
    Road& r = road();
    FrameOutputRequest request;
    request.rgba = true;
    std::optional<FrameTicket> last;
    const double cpu_ms = process_cpu_ms();
    for (auto _ : state) {
        auto ticket = r.queue(request);
        if (!ticket) {
            state.SkipWithError(ticket.error().text.c_str());
            break;
        }
        if (last) {
            auto outputs = wait_frame_ticket(*r.road, *last);
            if (!outputs) {
                state.SkipWithError(outputs.error().text.c_str());
                break;
            }
            benchmark::DoNotOptimize(outputs->rgba->data());
        }
        last = *ticket;
    }
    if (last) {
        (void)wait_frame_ticket(*r.road, *last);
    }
    count_frames(state, cpu_ms);
}
BENCHMARK(BM_FourLayerFrameCollectedByTicket)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame already drawn: its read-back alone (and for NV12 the conversion before it).
void read_back_only(benchmark::State& state, const FrameOutputRequest& request) {
    Road& r = road();
    const gpu::Procs& procs = r.device->procs();
    const double cpu_ms = process_cpu_ms();
    for (auto _ : state) {
        gpu::Owned encoder(procs.DeviceCreateCommandEncoder(r.device->raw(), nullptr),
                           procs.CommandEncoderRelease);
        auto outputs = deliver_frame_and_wait(*r.road, std::move(encoder), r.target, FrameResult{},
                                              width, height, request, FrameClock::now());
        if (!outputs) {
            state.SkipWithError(outputs.error().text.c_str());
            break;
        }
    }
    count_frames(state, cpu_ms);
}

void BM_DrawnFrameReadBackAsRgba(benchmark::State& state) {
    FrameOutputRequest request;
    request.rgba = true;
    read_back_only(state, request);
}
BENCHMARK(BM_DrawnFrameReadBackAsRgba)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawnFrameReadBackAsNv12(benchmark::State& state) {
    FrameOutputRequest request;
    request.nv12 = true;
    read_back_only(state, request);
}
BENCHMARK(BM_DrawnFrameReadBackAsNv12)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program end to end: each frame composed, read back (argument 0: as NV12 converted on the
// card; 1: as RGBA, converted to NV12 by the encode) and offered to an encode that encodes it with
// tandra-x264 "veryfast" at 6,000 kb/s and hands its packets to an output. The
// offer waits while the encode's channel is full, so "frames/s" is what the slower of the two
// keeps up: 30 or more is real time for a 30 frames a second program. "processors busy" counts
// every thread of the process and the encoder program.
void BM_FourLayerProgramComposedAndEncoded(benchmark::State& state) {
    using namespace tandra::output;
    Road& r = road();
    auto handle = tandra::bench::start_counted_encode(tandra::bench::veryfast_encode(width, height, 30),
                                                      std::make_shared<std::atomic<uint64_t>>(0));
    if (!handle) {
        state.SkipWithError(handle.error().c_str());
        return;
    }
    std::optional<Sender<EncodePicture>> pictures_in = handle->shared->engine.strict()->picture_sender;
    const bool rgba = state.range(0) == 1;
    FrameOutputRequest request;
    request.nv12 = !rgba;
    request.rgba = rgba;
    const double cpu_before = tandra::bench::processor_ms_with_children();
    const auto wall_before = std::chrono::steady_clock::now();
    uint64_t index = 0;
    for (auto _ : state) {
        auto outputs = r.frame(request);
        std::optional<ByteBlock>* block = !outputs ? nullptr : rgba ? &outputs->rgba : &outputs->nv12;
        if (!block || !*block) {
            state.SkipWithError(outputs ? "no picture came back" : outputs.error().text.c_str());
            break;
        }
        auto pixels = std::make_shared<const std::vector<uint8_t>>(std::move(**block));
        EncodePicture picture{{}, std::chrono::steady_clock::now(), std::move(pixels), index++, !rgba};
        if (!pictures_in->send_timeout(std::move(picture), std::chrono::seconds(60))) {
            state.SkipWithError("the encode took no more pictures");
            break;
        }
    }
    pictures_in.reset();
    stop_encode(*handle);
    const double wall_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_before).count();
    const EncodeStats stats = encode_stats(*handle->shared);
    if (stats.error) state.SkipWithError(stats.error->c_str());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["encoded"] = static_cast<double>(stats.frames);
    if (state.iterations() > 0) {
        state.counters["cpu ms"] = (tandra::bench::processor_ms_with_children() - cpu_before) /
                                   static_cast<double>(state.iterations());
    }
    state.counters["processors busy"] =
        wall_ms > 0 ? (tandra::bench::processor_ms_with_children() - cpu_before) / wall_ms : 0;
}
BENCHMARK(BM_FourLayerProgramComposedAndEncoded)
    ->ArgName("rgba")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(150);

void BM_FourLayerBlendOnTheCpu(benchmark::State& state) {
    std::vector<uint8_t> frame(size_t{width} * height * 4);
    layers();
    const double cpu_ms = process_cpu_ms();
    for (auto _ : state) {
        compose_on_cpu(frame);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    count_frames(state, cpu_ms);
}
BENCHMARK(BM_FourLayerBlendOnTheCpu)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console's table, then each road's frames per second beside the C++ blend's in the same run
// (the machine may be busy: only figures taken together compare).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("frames/s");
            if (rate != run.counters.end() && run.aggregate_name != "stddev" &&
                run.aggregate_name != "cv") {
                const auto cpu = run.counters.find("cpu ms");
                rates_.push_back({run.run_name.function_name, run.benchmark_name(),
                                  run.aggregate_name, rate->second.value,
                                  cpu != run.counters.end() ? cpu->second.value : 0.0});
            }
        }
    }

    // Against the blend's figure of the same kind: its mean or median over repetitions, else its
    // single run.
    void print_ratios() const {
        constexpr std::string_view cpu = "BM_FourLayerBlendOnTheCpu";
        const bool repeated = std::any_of(rates_.begin(), rates_.end(),
                                          [](const Rate& r) { return !r.kind.empty(); });
        for (const Rate& road : rates_) {
            if (road.family == cpu || (repeated && road.kind.empty())) {
                continue;
            }
            for (const Rate& blend : rates_) {
                if (blend.family == cpu && blend.kind == road.kind && blend.per_second > 0) {
                    std::printf("%-50s %6.1f frames/s = %5.2f x the C++ blend (%.1f frames/s); "
                                "%.1f processor ms a frame against %.1f\n",
                                road.name.c_str(), road.per_second,
                                road.per_second / blend.per_second, blend.per_second, road.cpu_ms,
                                blend.cpu_ms);
                    break;
                }
            }
        }
    }

  private:
    struct Rate {
        std::string family;
        std::string name;
        std::string kind;
        double per_second = 0;
        double cpu_ms = 0;
    };
    std::vector<Rate> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("TANDRA_X264") == nullptr) setenv("TANDRA_X264", TANDRA_X264_PROGRAM, 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
