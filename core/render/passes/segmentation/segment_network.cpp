#include "render/passes/segmentation/segment_network.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "gpu/binding_procs.h"
#include "gpu/shader.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/card/textures/texture_maker.h"
#include "render/passes/segmentation/segment_kernels.h"

namespace tandra::render {

using gpu::Device;
using gpu::Owned;
using gpu::view_of;

namespace {

uint32_t groups_of(uint32_t n) {
    return n / 8 + (n % 8 != 0 ? 1 : 0);
}

Result<Owned<WGPUBindGroupLayout>> segment_layout(Device& device, const gpu::BindingProcs& procs,
                                                  bool picture) {
    WGPUBindGroupLayoutEntry entries[4]{};
    for (uint32_t i = 0; i < 4; ++i) {
        entries[i].binding = i;
        entries[i].visibility = WGPUShaderStage_Compute;
    }
    if (picture) {
        entries[0].texture.sampleType = WGPUTextureSampleType_Float;
        entries[0].texture.viewDimension = WGPUTextureViewDimension_2D;
        entries[1].sampler.type = WGPUSamplerBindingType_Filtering;
        entries[2].storageTexture.access = WGPUStorageTextureAccess_WriteOnly;
        entries[2].storageTexture.format = WGPUTextureFormat_RGBA8Unorm;
        entries[2].storageTexture.viewDimension = WGPUTextureViewDimension_2D;
        entries[3].buffer.type = WGPUBufferBindingType_ReadOnlyStorage;
    } else {
        entries[0].buffer.type = WGPUBufferBindingType_ReadOnlyStorage;
        entries[1].buffer.type = WGPUBufferBindingType_Storage;
        entries[2].buffer.type = WGPUBufferBindingType_Uniform;
        entries[2].buffer.hasDynamicOffset = 1;
        entries[2].buffer.minBindingSize = sizeof(SegmentKernelStep);
    }
    WGPUBindGroupLayoutDescriptor descriptor{};
    const std::string_view label = picture ? "segment region" : "segment";
    descriptor.label = view_of(label);
    descriptor.entryCount = picture ? 4 : 3;
    descriptor.entries = entries;
    return device.scoped(fmt::format("bind group layout {}", label), [&] {
        return Owned(procs.DeviceCreateBindGroupLayout(device.raw(), &descriptor),
                     procs.BindGroupLayoutRelease);
    });
}

// A storage buffer of `bytes`, written with `data` when given; refused past the card's limits.
Result<Owned<WGPUBuffer>> segment_buffer(Device& device, std::string_view label, uint64_t bytes,
                                         WGPUFlags usage, std::span<const uint8_t> data) {
    const uint64_t limit =
        std::min(device.limits().maxBufferSize, (usage & WGPUBufferUsage_Uniform) != 0
                                                    ? device.limits().maxBufferSize
                                                    : device.limits().maxStorageBufferBindingSize);
    if (bytes > limit) {
        return fail(
            fmt::format("{}: {} bytes is more than the card holds ({})", label, bytes, limit));
    }
    Owned<WGPUBuffer> buffer = TRY(gpu::create_buffer(device, label, bytes, usage));
    if (!data.empty()) {
        TRY(gpu::write_buffer(device, buffer.get(), 0, data));
    }
    return buffer;
}

}  // namespace

Result<std::shared_ptr<SegmentNetwork>> make_segment_network(
    Device& device, const segmentation::SegmentPlan& plan) {
    const gpu::BindingProcs& binding = *TRY(gpu::binding_procs());
    auto net = std::make_shared<SegmentNetwork>();
    net->device_ = &device;
    net->compute_ = TRY(gpu::compute_procs());
    net->lowering_ = TRY(lower_segment_plan(plan));
    const SegmentLowering& lowered = net->lowering_;

    // Counts are checked below 2^32 floats, so the byte sizes fit 64 bits.
    net->values_ = TRY(segment_buffer(
        device, "segment values", std::max<uint64_t>(4, lowered.value_floats * 4),
        WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc | WGPUBufferUsage_CopyDst, {}));
    std::vector<uint8_t> weight_bytes(std::max<size_t>(4, plan.weights.size() * 4), 0);
    if (!plan.weights.empty()) {
        std::memcpy(weight_bytes.data(), plan.weights.data(), plan.weights.size() * 4);
    }
    net->weights_ =
        TRY(segment_buffer(device, "segment weights", weight_bytes.size(),
                           WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst, weight_bytes));
    net->step_stride_ = std::max<uint32_t>(256, device.limits().minUniformBufferOffsetAlignment);
    std::vector<uint8_t> step_bytes(lowered.steps.size() * net->step_stride_, 0);
    for (size_t i = 0; i < lowered.steps.size(); ++i) {
        std::memcpy(step_bytes.data() + i * net->step_stride_, &lowered.steps[i],
                    sizeof(SegmentKernelStep));
    }
    net->steps_ =
        TRY(segment_buffer(device, "segment steps", step_bytes.size(),
                           WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst, step_bytes));

    const float whole[4] = {0, 0, 1, 1};
    net->whole_box_ =
        TRY(segment_buffer(device, "segment whole box", sizeof(whole),
                           WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst,
                           std::span(reinterpret_cast<const uint8_t*>(whole), sizeof(whole))));

    net->layout_ = TRY(segment_layout(device, binding, false));
    net->picture_layout_ = TRY(segment_layout(device, binding, true));
    WGPUBindGroupEntry entries[3]{};
    entries[0] = {nullptr, 0, net->weights_.get(), 0, WGPU_WHOLE_SIZE, nullptr, nullptr};
    entries[1] = {nullptr, 1, net->values_.get(), 0, WGPU_WHOLE_SIZE, nullptr, nullptr};
    entries[2] = {nullptr, 2, net->steps_.get(), 0, sizeof(SegmentKernelStep), nullptr, nullptr};
    WGPUBindGroupDescriptor group{};
    group.label = view_of("segment");
    group.layout = net->layout_.get();
    group.entryCount = 3;
    group.entries = entries;
    net->group_ = TRY(device.scoped("bind group segment", [&] {
        return Owned(binding.DeviceCreateBindGroup(device.raw(), &group), binding.BindGroupRelease);
    }));

    WGPUSamplerDescriptor sampler{};
    sampler.label = view_of("segment");
    sampler.addressModeU = sampler.addressModeV = sampler.addressModeW =
        WGPUAddressMode_ClampToEdge;
    sampler.magFilter = sampler.minFilter = WGPUFilterMode_Linear;
    sampler.mipmapFilter = WGPUMipmapFilterMode_Nearest;
    sampler.lodMaxClamp = 32;
    sampler.maxAnisotropy = 1;
    net->sampler_ = TRY(device.scoped("sampler segment", [&] {
        return Owned(binding.DeviceCreateSampler(device.raw(), &sampler), binding.SamplerRelease);
    }));

    gpu::ShaderModule module = TRY(gpu::compile_wgsl(device, "segment", segment_kernels_wgsl()));
    const WGPUBindGroupLayout layouts[2] = {net->layout_.get(), net->picture_layout_.get()};
    std::array<Owned<WGPUPipelineLayout>, 2> pipeline_layouts;
    for (size_t count = 1; count <= 2; ++count) {
        WGPUPipelineLayoutDescriptor descriptor{};
        descriptor.label = view_of(count == 1 ? "segment" : "segment region");
        descriptor.bindGroupLayoutCount = count;
        descriptor.bindGroupLayouts = layouts;
        pipeline_layouts[count - 1] = TRY(device.scoped("pipeline layout segment", [&] {
            return Owned(binding.DeviceCreatePipelineLayout(device.raw(), &descriptor),
                         binding.PipelineLayoutRelease);
        }));
    }
    for (size_t k = 0; k < segment_kernel_count; ++k) {
        const auto kernel = static_cast<SegmentKernel>(k);
        const bool reads_picture =
            kernel == SegmentKernel::take_box || kernel == SegmentKernel::give;
        const std::string_view entry = segment_kernel_entry(kernel);
        WGPUComputePipelineDescriptor descriptor{};
        descriptor.label = view_of(entry);
        descriptor.layout = pipeline_layouts[reads_picture ? 1 : 0].get();
        descriptor.compute.module = module.module.get();
        descriptor.compute.entryPoint = view_of(entry);
        net->kernels_[k] = TRY(device.scoped(fmt::format("compute pipeline {}", entry), [&] {
            return Owned(net->compute_->DeviceCreateComputePipeline(device.raw(), &descriptor),
                         net->compute_->ComputePipelineRelease);
        }));
    }
    return net;
}

void SegmentNetwork::bind_step(WGPUComputePassEncoder pass, uint32_t step) const {
    const uint32_t offset = step * step_stride_;
    compute_->ComputePassEncoderSetBindGroup(pass, 0, group_.get(), 1, &offset);
}

void SegmentNetwork::dispatch_steps(WGPUComputePassEncoder pass) const {
    for (const SegmentDispatch& d : lowering_.dispatches) {
        compute_->ComputePassEncoderSetPipeline(pass,
                                                kernels_[static_cast<size_t>(d.kernel)].get());
        bind_step(pass, d.step);
        compute_->ComputePassEncoderDispatchWorkgroups(pass, d.x, d.y, d.z);
    }
}

void SegmentNetwork::record_steps(WGPUCommandEncoder encoder) const {
    WGPUComputePassDescriptor descriptor{};
    descriptor.label = view_of("segment steps");
    Owned pass(compute_->CommandEncoderBeginComputePass(encoder, &descriptor),
               compute_->ComputePassEncoderRelease);
    dispatch_steps(pass.get());
    compute_->ComputePassEncoderEnd(pass.get());
}

void SegmentNetwork::record_run(WGPUCommandEncoder encoder, WGPUTextureView picture, uint32_t alpha,
                                WGPUTextureView mask) const {
    record_region(encoder, picture, alpha, nullptr, false, mask);
}

void SegmentNetwork::record_region(WGPUCommandEncoder encoder, WGPUTextureView picture,
                                   uint32_t alpha, WGPUBuffer state, bool region,
                                   WGPUTextureView mask) const {
    const gpu::BindingProcs* binding = gpu::binding_procs().value_or(nullptr);
    if (binding == nullptr) {
        return;  // no library: nothing was made either
    }
    WGPUBindGroupEntry entries[4]{};
    entries[0].binding = 0;
    entries[0].textureView = picture;
    entries[1].binding = 1;
    entries[1].sampler = sampler_.get();
    entries[2].binding = 2;
    entries[2].textureView = mask;
    entries[3].binding = 3;
    entries[3].buffer = state != nullptr ? state : whole_box_.get();
    entries[3].size = WGPU_WHOLE_SIZE;
    WGPUBindGroupDescriptor descriptor{};
    descriptor.label = view_of("segment region");
    descriptor.layout = picture_layout_.get();
    descriptor.entryCount = 4;
    descriptor.entries = entries;
    // Released once the pass is recorded; the library keeps what the commands use.
    Owned group(binding->DeviceCreateBindGroup(device_->raw(), &descriptor),
                binding->BindGroupRelease);

    WGPUComputePassDescriptor pass_descriptor{};
    pass_descriptor.label = view_of("segment region");
    Owned pass(compute_->CommandEncoderBeginComputePass(encoder, &pass_descriptor),
               compute_->ComputePassEncoderRelease);
    const auto picture_step = [&](SegmentKernel kernel, uint32_t step) {
        compute_->ComputePassEncoderSetPipeline(pass.get(),
                                                kernels_[static_cast<size_t>(kernel)].get());
        bind_step(pass.get(), step);
        compute_->ComputePassEncoderSetBindGroup(pass.get(), 1, group.get(), 0, nullptr);
        compute_->ComputePassEncoderDispatchWorkgroups(pass.get(), groups_of(width()),
                                                       groups_of(height()), 1);
    };
    const uint32_t take_box = lowering_.take_box_step + (region && state != nullptr ? 3 : 0) +
                              std::min<uint32_t>(alpha, 2);
    picture_step(SegmentKernel::take_box, take_box);
    dispatch_steps(pass.get());
    picture_step(SegmentKernel::give, lowering_.give_step);
    compute_->ComputePassEncoderEnd(pass.get());
}

Result<GpuPicture> make_segment_mask(Device& device, const SegmentNetwork& network) {
    TextureSpec spec;
    spec.label = "segment mask";
    spec.width = network.width();
    spec.height = network.height();
    spec.format = WGPUTextureFormat_RGBA8Unorm;
    spec.usage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding |
                 WGPUTextureUsage_StorageBinding;
    return make_texture_directly(device, spec);
}

Result<std::vector<uint8_t>> read_gpu_buffer(Device& device, WGPUBuffer buffer, uint64_t bytes) {
    const gpu::ComputeProcs& compute = *TRY(gpu::compute_procs());
    const gpu::Procs& procs = device.procs();
    const uint64_t size = std::max<uint64_t>(4, (bytes + 3) / 4 * 4);
    Owned<WGPUBuffer> staging = TRY(gpu::create_buffer(
        device, "read-back", size, WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst));
    Owned encoder(procs.DeviceCreateCommandEncoder(device.raw(), nullptr),
                  procs.CommandEncoderRelease);
    compute.CommandEncoderCopyBufferToBuffer(encoder.get(), buffer, 0, staging.get(), 0, size);
    Owned commands(procs.CommandEncoderFinish(encoder.get(), nullptr), procs.CommandBufferRelease);
    const WGPUCommandBuffer batch[] = {commands.get()};
    TRY(device.submit(batch));
    struct Answer {
        uint32_t status = 0;
        std::string message;
    } answer;
    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](uint32_t status, WGPUStringView message, void* userdata, void*) {
        auto* out = static_cast<Answer*>(userdata);
        out->status = status;
        out->message = gpu::text_of(message);
    };
    callback.userdata1 = &answer;
    TRY(device.wait(procs.BufferMapAsync(staging.get(), WGPUMapMode_Read, 0, size, callback),
                    "buffer read-back"));
    if (answer.status != WGPUMapAsyncStatus_Success) {
        return fail(fmt::format("buffer read-back: {}", answer.message));
    }
    const void* mapped = procs.BufferGetConstMappedRange(staging.get(), 0, size);
    if (mapped == nullptr) {
        procs.BufferUnmap(staging.get());
        return fail("buffer read-back: the buffer could not be mapped");
    }
    std::vector<uint8_t> out(bytes);
    std::memcpy(out.data(), mapped, bytes);
    procs.BufferUnmap(staging.get());
    return out;
}

Result<std::vector<float>> read_segment_values(Device& device, const SegmentNetwork& network) {
    const uint64_t floats = network.lowering().value_floats;
    const std::vector<uint8_t> bytes = TRY(read_gpu_buffer(device, network.values(), floats * 4));
    std::vector<float> values(floats);
    if (floats > 0) {
        std::memcpy(values.data(), bytes.data(), floats * 4);
    }
    return values;
}

}  // namespace tandra::render
