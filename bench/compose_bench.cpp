// Composing a frame: four 1920 x 1080 layers blended premultiplied-over on the graphics card
// (one render pass, one draw per layer) and read back, against the same blend written plainly in
// C++ on one processor thread. Both start from pictures already in place (on the card, in
// memory) and end with the frame in memory. After the runs the program prints the ratio.
//
// The card here is whatever the GPU library offers: on a machine without one, Mesa's llvmpipe,
// which draws on the processor with one thread per core (LP_NUM_THREADS sets the count).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "four_layers.h"
#include "gpu/binding_procs.h"
#include "gpu/device.h"
#include "gpu/instance.h"
#include "gpu/library.h"
#include "gpu/shader.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/full_screen_vertex_wgsl.h"

namespace {

using tandra::gpu::Owned;

using tandra::bench::compose_on_cpu;
using tandra::bench::height;
using tandra::bench::layer_count;
using tandra::bench::layers;
using tandra::bench::width;

constexpr std::string_view layer_wgsl_head = R"(
@group(0) @binding(0) var src: texture_2d<f32>;
@group(0) @binding(1) var samp: sampler;

)";
constexpr std::string_view layer_wgsl_tail = R"(
@fragment fn fs(@builtin(position) p: vec4f) -> @location(0) vec4f {
    return textureLoad(src, vec2i(p.xy), 0);
}
)";
constexpr std::string_view layer_wgsl =
    tandra::render::joined_text<layer_wgsl_head, tandra::render::full_screen_position_wgsl,
                                layer_wgsl_tail>;

struct GpuCompositor {
    std::optional<tandra::gpu::Device> device;
    Owned<WGPUSampler> sampler;
    Owned<WGPUBindGroupLayout> layout;
    Owned<WGPUPipelineLayout> pipeline_layout;
    Owned<WGPURenderPipeline> pipeline;
    std::vector<Owned<WGPUTexture>> textures;
    std::vector<Owned<WGPUTextureView>> views;
    std::vector<Owned<WGPUBindGroup>> groups;
    Owned<WGPUTexture> target;
    Owned<WGPUTextureView> target_view;

    tandra::Result<void> set_up() {
        tandra::gpu::prepare_headless_environment();
        const tandra::gpu::Library* library = TRY(tandra::gpu::gpu_library());
        auto instance = TRY(tandra::gpu::Instance::create(*library));
        auto adapter = TRY(instance->request_adapter(tandra::gpu::AdapterRequest{}));
        device.emplace(TRY(adapter.request_device(tandra::gpu::DeviceOptions{})));
        tandra::gpu::Device& d = *device;
        const tandra::gpu::Procs& procs = d.procs();
        sampler = TRY(tandra::render::create_linear_sampler(d));
        layout = TRY(tandra::render::create_texture_group_layout(d));
        WGPUBindGroupLayout groups_of[] = {layout.get()};
        pipeline_layout = TRY(tandra::render::create_pipeline_layout(d, "layers", groups_of));
        auto module = TRY(tandra::gpu::compile_wgsl(d, "layers", layer_wgsl));
        pipeline = TRY(tandra::render::create_full_screen_pipeline(
            d, {"layers", module.module.get(), "fs", pipeline_layout.get(),
                WGPUTextureFormat_RGBA8Unorm, tandra::render::premultiplied_over}));
        for (const std::vector<uint8_t>& pixels : layers()) {
            auto texture = TRY(tandra::gpu::create_texture(
                d, "layer", width, height, WGPUTextureFormat_RGBA8Unorm,
                WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst));
            TRY(tandra::gpu::write_texture(d, texture.get(), pixels, width * 4));
            views.emplace_back(procs.TextureCreateView(texture.get(), nullptr),
                               procs.TextureViewRelease);
            groups.push_back(TRY(tandra::render::create_texture_group(
                d, layout.get(), views.back().get(), sampler.get())));
            textures.push_back(std::move(texture));
        }
        target = TRY(tandra::gpu::create_texture(
            d, "frame", width, height, WGPUTextureFormat_RGBA8Unorm,
            WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc));
        target_view =
            Owned(procs.TextureCreateView(target.get(), nullptr), procs.TextureViewRelease);
        return {};
    }

    // One pass: cleared to transparent black, then each layer drawn over what is there.
    tandra::Result<tandra::gpu::Picture> compose() {
        tandra::gpu::Device& d = *device;
        const tandra::gpu::Procs& procs = d.procs();
        const tandra::gpu::BindingProcs& bindings = *TRY(tandra::gpu::binding_procs());
        WGPURenderPassColorAttachment attachment{};
        attachment.view = target_view.get();
        attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
        attachment.loadOp = WGPULoadOp_Clear;
        attachment.storeOp = WGPUStoreOp_Store;
        attachment.clearValue = {0, 0, 0, 0};
        WGPURenderPassDescriptor pass_descriptor{};
        pass_descriptor.colorAttachmentCount = 1;
        pass_descriptor.colorAttachments = &attachment;
        Owned encoder(procs.DeviceCreateCommandEncoder(d.raw(), nullptr),
                      procs.CommandEncoderRelease);
        {
            Owned pass(procs.CommandEncoderBeginRenderPass(encoder.get(), &pass_descriptor),
                       procs.RenderPassEncoderRelease);
            procs.RenderPassEncoderSetPipeline(pass.get(), pipeline.get());
            for (const Owned<WGPUBindGroup>& group : groups) {
                bindings.RenderPassEncoderSetBindGroup(pass.get(), 0, group.get(), 0, nullptr);
                procs.RenderPassEncoderDraw(pass.get(), 3, 1, 0, 0);
            }
            procs.RenderPassEncoderEnd(pass.get());
        }
        Owned commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                       procs.CommandBufferRelease);
        WGPUCommandBuffer raw = commands.get();
        TRY(d.submit({&raw, 1}));
        return tandra::gpu::read_texture(d, target.get());
    }
};

GpuCompositor& compositor() {
    static GpuCompositor made = [] {
        GpuCompositor c;
        if (auto ready = c.set_up(); !ready) {
            std::fprintf(stderr, "no GPU to compose on: %s\n", ready.error().message.c_str());
            std::exit(1);
        }
        return c;
    }();
    return made;
}

void BM_ComposeFourLayersOnTheGpu(benchmark::State& state) {
    GpuCompositor& c = compositor();
    for (auto _ : state) {
        auto frame = c.compose();
        if (!frame) {
            state.SkipWithError(frame.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(frame->bytes.data());
    }
}
BENCHMARK(BM_ComposeFourLayersOnTheGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposeFourLayersOnTheCpu(benchmark::State& state) {
    std::vector<uint8_t> frame(size_t{width} * height * 4);
    layers();
    for (auto _ : state) {
        compose_on_cpu(frame);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeFourLayersOnTheCpu)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's real time per iteration, by name, for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal: a log keeps plain text.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark; without, its one run.
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            std::string name = run.run_name.str();
            if (run.error_occurred ||
                !(median || (run.run_type == Run::RT_Iteration && !medians.contains(name)))) {
                continue;
            }
            times[name] = run.GetAdjustedRealTime();
            if (median) {
                medians.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // ms a frame, by benchmark
    std::set<std::string> medians;
};

// The card's frame against the CPU's, channel by channel: both must be the same blend.
void check_same_frame() {
    auto gpu = compositor().compose();
    if (!gpu) {
        std::fprintf(stderr, "the GPU frame failed: %s\n", gpu.error().message.c_str());
        std::exit(1);
    }
    std::vector<uint8_t> cpu(size_t{width} * height * 4);
    compose_on_cpu(cpu);
    size_t off_by_one = 0, worse = 0;
    for (size_t i = 0; i < cpu.size(); ++i) {
        int diff = std::abs(int(gpu->bytes[i]) - int(cpu[i]));
        off_by_one += diff == 1;
        worse += diff > 1;
    }
    std::printf("frames compared: %zu channels, %zu off by one, %zu further off\n", cpu.size(),
                off_by_one, worse);
    if (worse > 0) {
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    check_same_frame();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto gpu = reporter.times.find("BM_ComposeFourLayersOnTheGpu/real_time");
    auto cpu = reporter.times.find("BM_ComposeFourLayersOnTheCpu/real_time");
    if (gpu != reporter.times.end() && cpu != reporter.times.end()) {
        std::printf("GPU %.2f ms, CPU %.2f ms a frame: the GPU takes %.2f times the CPU's time\n",
                    gpu->second, cpu->second, gpu->second / cpu->second);
    }
    benchmark::Shutdown();
    return 0;
}
