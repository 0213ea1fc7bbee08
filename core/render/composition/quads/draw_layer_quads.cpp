#include "render/composition/quads/draw_layer_quads.h"

#include <cstring>

#include <fmt/format.h>

#include "gpu/binding_procs.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"

namespace tandra::render {
namespace {

gpu::Owned<WGPUBuffer> filled_buffer(gpu::Device& device, std::string_view label, WGPUFlags usage,
                                     std::span<const uint8_t> bytes, bool& written) {
    const uint64_t size = (bytes.size() + 3) / 4 * 4;
    auto buffer = gpu::create_buffer(device, label, size, usage | WGPUBufferUsage_CopyDst);
    if (!buffer) {
        written = false;
        return {};
    }
    std::vector<uint8_t> padded(bytes.begin(), bytes.end());
    padded.resize(size, 0);
    written = gpu::write_buffer(device, buffer->get(), 0, padded).has_value();
    return std::move(*buffer);
}

WGPURenderPipeline quad_pipeline(const BuiltinPipelines& pipelines, const QuadBatch& batch) {
    if (!batch.plain) {
        return pipelines.quads.at(batch.pipeline).get();
    }
    if (batch.clip_mask) {
        return pipelines.plain_quads.at(batch.pipeline).get();
    }
    if (batch.unblended) {
        return pipelines.unblended_quads[batch.exact ? 1 : 0].get();
    }
    const auto& programs = batch.exact ? pipelines.exact_quads : pipelines.unclipped_quads;
    return programs.at(batch.pipeline).get();
}

}  // namespace

size_t SourceIdHash::operator()(const Uuid& id) const {
    uint64_t halves[2];
    std::memcpy(halves, id.bytes.data(), sizeof(halves));
    return std::hash<uint64_t>{}(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15u));
}

RenderResult<void> draw_layer_quads(FrameRoad& road, CoverRecords& covers,
                                    WGPUCommandEncoder encoder, const QuadTarget& target,
                                    const QuadRun& run) {
    gpu::Device& device = road.device;
    const gpu::Procs& procs = device.procs();
    const BuiltinPipelines& pipelines = road.pipelines;

    std::vector<EntryPicture> pictures(run.pictures.begin(), run.pictures.end());
    for (size_t i = 0; i < run.entries.size(); ++i) {
        if (auto o = run.overrides.find(run.entries[i].layer); o != run.overrides.end()) {
            pictures[i] = {o->second, 1};
        }
    }
    std::vector<bool> hidden(run.entries.size(), false);
    if (!draw_covered_layers()) {
        std::vector<LayerCoverage> coverage;
        for (size_t i = 0; i < run.entries.size(); ++i) {
            coverage.push_back(layer_coverage(run.scene, run.entries[i], pictures[i].alpha_mode,
                                              run.overrides.contains(run.entries[i].layer),
                                              target.height));
        }
        hidden = hidden_layers(coverage);
    }
    const FrameClock::time_point now = road.now();
    const QuadList quads = build_quads(run.scene, run.entries, pictures, hidden, run.overrides,
                                       [&](const Uuid& source, bool covered) {
                                           CoverRecord& record = covers[source];
                                           (covered ? record.covered_at : record.drawn_at) = now;
                                       },
                                       {target.width, target.height});

    if (auto lost = road.health.loss_reason()) {
        return render_failure(RenderError::Kind::DeviceLost, *lost);
    }
    const uint64_t max_buffer = device.limits().maxBufferSize;
    std::vector<VertexRange> ranges;
    if (!quads.vertices.empty()) {
        auto split = split_vertex_ranges(quads.vertices.size(), max_buffer);
        if (!split) {
            return render_failure(
                RenderError::Kind::Device,
                fmt::format("a quad's vertices don't fit in one {}-byte buffer", max_buffer));
        }
        ranges = std::move(*split);
    }
    std::vector<gpu::Owned<WGPUBuffer>> vertex_buffers;
    for (const VertexRange& range : ranges) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(quads.vertices.data() + range.first);
        const size_t size = size_t{range.count} * sizeof(QuadVertex);
        bool written = false;
        vertex_buffers.push_back(
            filled_buffer(device, "quads", WGPUBufferUsage_Vertex, {bytes, size}, written));
        if (!written) {
            return render_failure(RenderError::Kind::Device,
                                  fmt::format("the frame's vertices ({} bytes) couldn't be put in "
                                              "a buffer",
                                              size));
        }
    }

    std::vector<Look> looks = quads.looks;
    if (looks.empty()) {
        // A storage buffer may not be empty: one look of zeros.
        Look zero;
        zero.intensity = 0;
        zero.ncolors = 0;
        looks.push_back(zero);
    }
    const std::span<const uint8_t> look_bytes(reinterpret_cast<const uint8_t*>(looks.data()),
                                              looks.size() * sizeof(Look));
    bool looks_written = false;
    gpu::Owned<WGPUBuffer> looks_buffer =
        filled_buffer(device, "looks", WGPUBufferUsage_Storage, look_bytes, looks_written);
    if (!looks_buffer.get()) {
        auto unfilled = gpu::create_buffer(device, "looks", look_bytes.size(),
                                           WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst);
        if (!unfilled) {
            return render_failure(RenderError::Kind::Device, unfilled.error().message);
        }
        looks_buffer = std::move(*unfilled);
    }
    auto looks_group = create_buffer_group(device, pipelines.looks.get(), looks_buffer.get());
    if (!looks_group) {
        return render_failure(RenderError::Kind::Device, looks_group.error().message);
    }
    ++road.bind_group_count;

    const gpu::BindingProcs* bindings = gpu::binding_procs().value_or(nullptr);
    if (bindings == nullptr) {
        return render_failure(RenderError::Kind::Device, "the binding entry points are missing");
    }
    WGPURenderPassColorAttachment attachment{};
    attachment.view = target.view;
    attachment.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    attachment.loadOp = run.clear ? WGPULoadOp_Clear : WGPULoadOp_Load;
    attachment.storeOp = WGPUStoreOp_Store;
    attachment.clearValue = WGPUColor{0, 0, 0, 0};
    WGPURenderPassDescriptor pass_descriptor{};
    pass_descriptor.label = gpu::view_of("scene");
    pass_descriptor.colorAttachmentCount = 1;
    pass_descriptor.colorAttachments = &attachment;
    gpu::Owned pass(procs.CommandEncoderBeginRenderPass(encoder, &pass_descriptor),
                    procs.RenderPassEncoderRelease);
    if (!ranges.empty()) {
        bindings->RenderPassEncoderSetBindGroup(pass.get(), 1, looks_group->get(), 0, nullptr);
        bindings->RenderPassEncoderSetBindGroup(pass.get(), 2, pipelines.placeholder_group.get(), 0,
                                                nullptr);
        WGPURenderPipeline pipeline = nullptr;
        std::optional<uint64_t> mask;
        std::optional<size_t> bound_buffer;
        for (const QuadBatch& batch : quads.batches) {
            // A layer whose mask is not in the run's list has nothing to clip it to: it is left
            // out, as the layer list leaves out an entry that names a missing mask.
            if (batch.clip_mask && *batch.clip_mask >= run.clip_masks.size()) {
                continue;
            }
            bool program_changed = false;
            if (WGPURenderPipeline program = quad_pipeline(pipelines, batch); pipeline != program) {
                procs.RenderPassEncoderSetPipeline(pass.get(), program);
                pipeline = program;
                program_changed = true;
            }
            // The plain programs without a mask do not read group 2, and a card may leave a
            // group set under such a program unapplied: a later program that reads the mask
            // would then see a mask left from before (another layer's, or one drawn in an
            // earlier pass) and clip its layer to it. So a program that reads the mask gets it
            // bound afresh, through another group first, since setting the same group again
            // changes nothing.
            const bool reads_mask = !batch.plain || batch.clip_mask.has_value();
            if (mask != batch.clip_mask || (program_changed && reads_mask)) {
                const WGPUBindGroup group = batch.clip_mask ? run.clip_masks[*batch.clip_mask]
                                                            : pipelines.placeholder_group.get();
                if (program_changed && reads_mask && batch.picture != group) {
                    bindings->RenderPassEncoderSetBindGroup(pass.get(), 2, batch.picture, 0,
                                                            nullptr);
                }
                bindings->RenderPassEncoderSetBindGroup(pass.get(), 2, group, 0, nullptr);
                mask = batch.clip_mask;
            }
            bindings->RenderPassEncoderSetBindGroup(pass.get(), 0, batch.picture, 0, nullptr);
            for (size_t r = 0; r < ranges.size(); ++r) {
                const uint32_t start = std::max(batch.first, ranges[r].first);
                const uint32_t stop = std::min(batch.end, ranges[r].first + ranges[r].count);
                if (start >= stop) {
                    continue;
                }
                if (bound_buffer != r) {
                    bindings->RenderPassEncoderSetVertexBuffer(
                        pass.get(), 0, vertex_buffers[r].get(), 0,
                        uint64_t{ranges[r].count} * sizeof(QuadVertex));
                    bound_buffer = r;
                }
                procs.RenderPassEncoderDraw(pass.get(), stop - start, 1, start - ranges[r].first,
                                            0);
            }
        }
    }
    procs.RenderPassEncoderEnd(pass.get());
    return {};
}

}  // namespace tandra::render
