#include "render/passes/segmentation/matte_state.h"

#include <cstring>

#include <fmt/format.h>

#include "gpu/binding_procs.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::render {

using gpu::Device;
using gpu::Owned;
using gpu::view_of;

namespace {

Result<GpuPicture> matte_texture(Device& device, std::string_view label, SegmentationSize size) {
    TextureSpec spec;
    spec.label = std::string(label);
    spec.width = size.width;
    spec.height = size.height;
    spec.format = WGPUTextureFormat_RGBA16Float;
    spec.usage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding |
                 WGPUTextureUsage_StorageBinding;
    return make_texture_directly(device, spec);
}

WGPUBindGroupEntry view_entry(uint32_t binding, WGPUTextureView view) {
    WGPUBindGroupEntry e{};
    e.binding = binding;
    e.textureView = view;
    return e;
}

WGPUBindGroupEntry buffer_entry(uint32_t binding, WGPUBuffer buffer) {
    WGPUBindGroupEntry e{};
    e.binding = binding;
    e.buffer = buffer;
    e.size = WGPU_WHOLE_SIZE;
    return e;
}

Owned<WGPUBindGroup> matte_group(Device& device, const gpu::BindingProcs& procs,
                                 std::string_view label, WGPUBindGroupLayout layout,
                                 std::span<const WGPUBindGroupEntry> entries) {
    WGPUBindGroupDescriptor descriptor{};
    descriptor.label = view_of(label);
    descriptor.layout = layout;
    descriptor.entryCount = entries.size();
    descriptor.entries = entries.data();
    return Owned(procs.DeviceCreateBindGroup(device.raw(), &descriptor), procs.BindGroupRelease);
}

WGPUTextureView view_of_picture(const GpuPicture& picture) {
    return picture ? picture->view.get() : nullptr;
}

}  // namespace

Result<std::array<MattePeekSlot, 2>> make_matte_peek_pair(Device& device) {
    std::array<MattePeekSlot, 2> pair;
    for (MattePeekSlot& slot : pair) {
        slot.buffer = TRY(gpu::create_buffer(device, "matte peek", 16,
                                             WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst));
    }
    return pair;
}

Result<std::unique_ptr<MatteState>> new_matte_state(Device& device, const SegmentationKit&,
                                                    const MatteNetworks& networks, uint32_t width,
                                                    uint32_t height, uint32_t longest) {
    if (!networks.square || !networks.wide || !networks.probe) {
        return fail("the person matte needs its square, wide and whole-picture networks");
    }
    auto matte = std::make_unique<MatteState>();
    matte->picture = {width, height};
    matte->work = matte_size(matte->picture, longest);
    const std::array<uint32_t, 20> start = initial_matte_state_words();
    matte->state = TRY(gpu::create_buffer(
        device, "matte state", sizeof(start),
        WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc | WGPUBufferUsage_CopyDst));
    TRY(gpu::write_buffer(
        device, matte->state.get(), 0,
        std::span(reinterpret_cast<const uint8_t*>(start.data()), sizeof(start))));
    matte->params = TRY(gpu::create_buffer(device, "matte params", sizeof(MatteParams),
                                           WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
    for (GpuPicture& plane : matte->planes) {
        plane = TRY(matte_texture(device, "matte plane", matte->work));
    }
    matte->coefficients = TRY(matte_texture(device, "matte coefficients", matte->work));
    matte->windows = TRY(matte_texture(device, "matte coefficients (windows)", matte->work));
    matte->square_mask = TRY(make_segment_mask(device, *networks.square));
    matte->wide_mask = TRY(make_segment_mask(device, *networks.wide));
    matte->probe_mask = TRY(make_segment_mask(device, *networks.probe));
    matte->peeks = TRY(make_matte_peek_pair(device));
    return matte;
}

Result<void> write_matte_params(Device& device, const MatteState& matte,
                                const MatteParams& params) {
    return gpu::write_buffer(device, matte.params.get(), 0,
                             std::span(reinterpret_cast<const uint8_t*>(&params), sizeof(params)));
}

void record_matte_passes(Device& device, const SegmentationKit& kit, const MatteState& matte,
                         WGPUCommandEncoder encoder, WGPUTextureView picture, WGPUTextureView crop,
                         std::span<const MatteDispatch> dispatches) {
    const gpu::BindingProcs* procs = gpu::binding_procs().value_or(nullptr);
    if (procs == nullptr || kit.compute == nullptr) {
        return;  // no library: nothing was made either
    }
    const uint32_t i = matte.course.plane & 1;
    const WGPUTextureView previous = view_of_picture(matte.planes[i]);
    const WGPUTextureView current = view_of_picture(matte.planes[1 - i]);
    const WGPUTextureView probe = view_of_picture(matte.probe_mask);
    const auto fuse_entries = [&](WGPUTextureView prev, WGPUTextureView out) {
        WGPUBindGroupEntry sampler{};
        sampler.binding = 1;
        sampler.sampler = kit.sampler.get();
        return std::array<WGPUBindGroupEntry, 8>{view_entry(0, picture),
                                                 sampler,
                                                 view_entry(2, prev),
                                                 view_entry(3, out),
                                                 view_entry(4, crop),
                                                 view_entry(5, probe),
                                                 buffer_entry(6, matte.state.get()),
                                                 buffer_entry(7, matte.params.get())};
    };
    const auto guided_entries = [&](WGPUTextureView in, WGPUTextureView out) {
        return std::array<WGPUBindGroupEntry, 3>{view_entry(0, in), view_entry(1, out),
                                                 buffer_entry(2, matte.params.get())};
    };
    // Released once the pass is recorded; the library keeps what the commands use.
    const auto forward = fuse_entries(previous, current);
    const auto back = fuse_entries(current, previous);
    const auto windows = guided_entries(current, view_of_picture(matte.windows));
    const auto averaged =
        guided_entries(view_of_picture(matte.windows), view_of_picture(matte.coefficients));
    const std::array<Owned<WGPUBindGroup>, 4> groups = {
        matte_group(device, *procs, "matte fuse", kit.fuse_layout.get(), forward),
        matte_group(device, *procs, "matte fuse", kit.fuse_layout.get(), back),
        matte_group(device, *procs, "matte guided", kit.guided_layout.get(), windows),
        matte_group(device, *procs, "matte guided", kit.guided_layout.get(), averaged),
    };

    const gpu::ComputeProcs& compute = *kit.compute;
    WGPUComputePassDescriptor descriptor{};
    descriptor.label = view_of("matte");
    Owned pass(compute.CommandEncoderBeginComputePass(encoder, &descriptor),
               compute.ComputePassEncoderRelease);
    for (const MatteDispatch& d : dispatches) {
        size_t group = 0;
        switch (d.pass) {
            case MattePass::fuse:
                group = 0;
                break;
            case MattePass::stats:
            case MattePass::roi:
                group = 1;
                break;
            case MattePass::coef_a:
                group = 2;
                break;
            case MattePass::coef_b:
                group = 3;
                break;
        }
        compute.ComputePassEncoderSetPipeline(pass.get(), kit.pipeline(d.pass));
        compute.ComputePassEncoderSetBindGroup(pass.get(), 0, groups[group].get(), 0, nullptr);
        compute.ComputePassEncoderDispatchWorkgroups(pass.get(), d.x, d.y, 1);
    }
    compute.ComputePassEncoderEnd(pass.get());
}

void take_matte_peeks(Device& device, MatteState& matte) {
    const gpu::Procs& procs = device.procs();
    for (MattePeekSlot& slot : matte.peeks) {
        if (!slot.status) {
            continue;
        }
        const uint32_t status = slot.status->load(std::memory_order_acquire);
        if (status == peek_mapped) {
            const void* mapped = procs.BufferGetConstMappedRange(slot.buffer.get(), 0, 16);
            if (mapped != nullptr) {
                float box[4];
                std::memcpy(box, mapped, sizeof(box));
                take_read_back_box(box, matte.course.box);
            }
        }
        if (status != peek_pending) {
            procs.BufferUnmap(slot.buffer.get());
            slot.status.reset();
        }
    }
    MattePeekSlot* free = nullptr;
    for (MattePeekSlot& slot : matte.peeks) {
        if (!slot.status && free == nullptr) {
            free = &slot;
        }
    }
    const gpu::ComputeProcs* compute = gpu::compute_procs().value_or(nullptr);
    if (free == nullptr || compute == nullptr) {
        return;  // both pending: this run reads nothing back
    }
    WGPUCommandEncoderDescriptor encoder_descriptor{};
    encoder_descriptor.label = view_of("matte peek");
    Owned encoder(procs.DeviceCreateCommandEncoder(device.raw(), &encoder_descriptor),
                  procs.CommandEncoderRelease);
    compute->CommandEncoderCopyBufferToBuffer(encoder.get(), matte.state.get(), 0,
                                              free->buffer.get(), 0, 16);
    Owned commands(procs.CommandEncoderFinish(encoder.get(), nullptr), procs.CommandBufferRelease);
    const WGPUCommandBuffer batch[] = {commands.get()};
    if (!device.submit(batch)) {
        return;
    }
    free->status = std::make_shared<std::atomic<uint32_t>>(peek_pending);
    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_AllowSpontaneous;
    callback.callback = [](uint32_t status, WGPUStringView, void* userdata, void*) {
        auto* cell = static_cast<std::shared_ptr<std::atomic<uint32_t>>*>(userdata);
        (*cell)->store(status == WGPUMapAsyncStatus_Success ? peek_mapped : peek_failed,
                       std::memory_order_release);
        delete cell;
    };
    callback.userdata1 = new std::shared_ptr<std::atomic<uint32_t>>(free->status);
    procs.BufferMapAsync(free->buffer.get(), WGPUMapMode_Read, 0, 16, callback);
}

Result<void> run_segmentation(MatteState& matte, Device& device, WGPUCommandEncoder encoder,
                              const SegmentationKit& kit, const MatteNetworks& networks,
                              WGPUTextureView picture, uint32_t alpha,
                              const MatteSettings& settings) {
    if (!networks.square || !networks.wide || !networks.probe) {
        return fail("the person matte needs its square, wide and whole-picture networks");
    }
    if (settings.track) {
        take_matte_peeks(device, matte);
    }
    const MatteRunPlan plan = plan_matte_run(matte.course, settings, matte.picture);
    TRY(write_matte_params(device, matte,
                           matte_params(settings, matte.work, matte.picture, plan.flags,
                                        static_cast<float>(networks.square->width()), alpha)));
    if (plan.probe) {
        networks.probe->record_region(encoder, picture, alpha, matte.state.get(), false,
                                      view_of_picture(matte.probe_mask));
    }
    const bool wide = plan.box == MatteBoxNetwork::wide;
    const GpuPicture& crop = wide ? matte.wide_mask : matte.square_mask;
    if (plan.box != MatteBoxNetwork::none) {
        (wide ? networks.wide : networks.square)
            ->record_region(encoder, picture, alpha, matte.state.get(), true,
                            view_of_picture(crop));
    }
    const std::vector<MatteDispatch> dispatches =
        matte_dispatches(matte.work, settings.track, settings.guided);
    record_matte_passes(device, kit, matte, encoder, picture, view_of_picture(crop), dispatches);
    end_matte_run(matte.course);
    return {};
}

}  // namespace tandra::render
