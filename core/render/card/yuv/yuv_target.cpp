#include "render/card/yuv/yuv_target.h"

#include <dlfcn.h>

#include <algorithm>

#include "gpu/binding_procs.h"
#include "gpu/library.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "render/card/shaders/full_screen_pass.h"

namespace tandra::render {
namespace {

// The library's map mode for writing (its header here declares only reading).
constexpr WGPUFlags map_mode_write = 0x2;

// The two library functions of the staging path, looked up in the library already loaded.
struct StagingProcs {
    void* (*BufferGetMappedRange)(WGPUBuffer, size_t, size_t) = nullptr;
    void (*CommandEncoderCopyBufferToTexture)(WGPUCommandEncoder, const WGPUTexelCopyBufferInfo*,
                                              const WGPUTexelCopyTextureInfo*,
                                              const WGPUExtent3D*) = nullptr;
};

const StagingProcs* staging_procs() {
    static const std::optional<StagingProcs> procs = []() -> std::optional<StagingProcs> {
        auto library = gpu::gpu_library();
        if (!library) {
            return std::nullopt;
        }
        void* handle = dlopen((*library)->path().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (!handle) {
            return std::nullopt;
        }
        StagingProcs found;
        found.BufferGetMappedRange = reinterpret_cast<decltype(found.BufferGetMappedRange)>(
            dlsym(handle, "wgpuBufferGetMappedRange"));
        found.CommandEncoderCopyBufferToTexture =
            reinterpret_cast<decltype(found.CommandEncoderCopyBufferToTexture)>(
                dlsym(handle, "wgpuCommandEncoderCopyBufferToTexture"));
        dlclose(handle);  // drops only the reference taken above
        if (!found.BufferGetMappedRange || !found.CommandEncoderCopyBufferToTexture) {
            return std::nullopt;
        }
        return found;
    }();
    return procs ? &*procs : nullptr;
}

Result<YuvTarget> make_target(const YuvUpload& pipeline, gpu::Device& device,
                              const YuvShapeKey& key) {
    const gpu::Procs& procs = device.procs();
    const gpu::BindingProcs& bindings = *TRY(gpu::binding_procs());
    YuvTarget target;
    target.key = key;
    for (const YuvPlaneShape& shape : yuv_plane_shapes(key)) {
        // A plane of no texels (the chroma of a one-pixel-wide picture) is held by one texel
        // that is never written.
        auto texture = TRY(gpu::create_texture(
            device, "yuv plane", std::max(shape.width, 1u), std::max(shape.height, 1u),
            shape.format, WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding));
        gpu::Owned<WGPUTextureView> view(procs.TextureCreateView(texture.get(), nullptr),
                                         procs.TextureViewRelease);
        target.planes.push_back({shape, std::move(texture), std::move(view)});
    }
    target.output = TRY(gpu::create_texture(
        device, capture_picture_label, key.width, key.height, WGPUTextureFormat_RGBA8UnormSrgb,
        WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding |
            WGPUTextureUsage_RenderAttachment));
    target.output_view = gpu::Owned<WGPUTextureView>(
        procs.TextureCreateView(target.output.get(), nullptr), procs.TextureViewRelease);
    target.params = TRY(gpu::create_buffer(device, "yuv params", sizeof(YuvParams),
                                           WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
    const size_t n = target.planes.size();
    const size_t plane_of[6] = {0, std::min<size_t>(1, n - 1), std::min<size_t>(2, n - 1), 0,
                                0, std::min<size_t>(3, n - 1)};
    WGPUBindGroupEntry entries[6]{};
    for (uint32_t binding = 0; binding < 6; ++binding) {
        entries[binding].binding = binding;
        entries[binding].textureView = target.planes[plane_of[binding]].view.get();
    }
    entries[yuv_sampler_binding].textureView = nullptr;
    entries[yuv_sampler_binding].sampler = pipeline.chroma.get();
    entries[yuv_params_binding].textureView = nullptr;
    entries[yuv_params_binding].buffer = target.params.get();
    entries[yuv_params_binding].size = WGPU_WHOLE_SIZE;
    WGPUBindGroupDescriptor descriptor{};
    descriptor.label = gpu::view_of("yuv in");
    descriptor.layout = pipeline.layout.get();
    descriptor.entryCount = 6;
    descriptor.entries = entries;
    target.group = gpu::Owned<WGPUBindGroup>(
        bindings.DeviceCreateBindGroup(device.raw(), &descriptor), bindings.BindGroupRelease);
    return target;
}

// Three free slots of the layout's size, each mapped at creation.
Result<std::vector<StagingSlot>> make_slots(gpu::Device& device, const StagingProcs& extra,
                                            uint64_t total) {
    const gpu::Procs& procs = device.procs();
    std::vector<StagingSlot> slots;
    for (int i = 0; i < 3; ++i) {
        WGPUBufferDescriptor descriptor{};
        descriptor.label = gpu::view_of("yuv staging");
        descriptor.usage = WGPUBufferUsage_MapWrite | WGPUBufferUsage_CopySrc;
        descriptor.size = total;
        descriptor.mappedAtCreation = 1;
        auto buffer = std::make_shared<gpu::Owned<WGPUBuffer>>(
            procs.DeviceCreateBuffer(device.raw(), &descriptor), procs.BufferRelease);
        StagingSlot slot;
        slot.mapped = static_cast<uint8_t*>(extra.BufferGetMappedRange(buffer->get(), 0, total));
        slot.buffer = std::move(buffer);
        slot.size = total;
        slots.push_back(std::move(slot));
    }
    return slots;
}

void prepare_staging(gpu::Device& device, const StagingProcs& extra, YuvStaging& staging,
                     const YuvShapeKey& key) {
    {
        std::scoped_lock hold(staging.lock);
        if (staging.key == key) {
            return;
        }
    }
    const YuvStagingLayout layout = yuv_staging_layout(yuv_plane_shapes(key));
    auto slots =
        device.scoped("yuv staging", [&] { return make_slots(device, extra, layout.total); });
    std::scoped_lock hold(staging.lock);
    ++staging.generation;
    for (StagingSlot& slot : staging.slots) {
        staging.retired.push_back(std::move(slot.buffer));
    }
    if (slots && *slots) {
        staging.key = key;
        staging.layouts = layout.planes;
        staging.slots = std::move(**slots);
    } else {
        // No room: this picture and the next take the direct path, and the next tries again.
        staging.key.reset();
        staging.layouts.clear();
        staging.slots.clear();
    }
}

struct MapRequest {
    std::weak_ptr<YuvStaging> staging;
    size_t index;
    uint64_t generation;
    SharedBuffer buffer;
    const StagingProcs* extra;
};

void map_again(gpu::Device& device, const StagingProcs& extra,
               const std::shared_ptr<YuvStaging>& staging, const StagedSlot& slot) {
    auto* request = new MapRequest{staging, slot.index, slot.generation, slot.buffer, &extra};
    WGPUBufferMapCallbackInfo info{};
    info.mode = WGPUCallbackMode_AllowProcessEvents;
    info.callback = [](uint32_t status, WGPUStringView, void* data, void*) {
        std::unique_ptr<MapRequest> done(static_cast<MapRequest*>(data));
        uint8_t* mapped = nullptr;
        if (status == WGPUMapAsyncStatus_Success) {
            mapped = static_cast<uint8_t*>(
                done->extra->BufferGetMappedRange(done->buffer->get(), 0, WGPU_WHOLE_MAP_SIZE));
        }
        staging_map_done(done->staging, done->index, done->generation, mapped);
    };
    info.userdata1 = request;
    (void)device.procs().BufferMapAsync(slot.buffer->get(), map_mode_write, 0, WGPU_WHOLE_MAP_SIZE,
                                        info);
}

}  // namespace

YuvSrgbView yuv_target_srgb_view(gpu::Device& device, const YuvTarget& target) {
    const gpu::Procs& procs = device.procs();
    YuvSrgbView out;
    out.texture = target.output.get();
    out.view = gpu::Owned<WGPUTextureView>(procs.TextureCreateView(target.output.get(), nullptr),
                                           procs.TextureViewRelease);
    out.width = target.key.width;
    out.height = target.key.height;
    return out;
}

bool upload_yuv_picture(const YuvUpload& pipeline, gpu::Device& device,
                        std::optional<YuvTarget>& target,
                        const std::shared_ptr<YuvStaging>& staging,
                        const std::shared_ptr<const CapturedYuv>& picture) {
    if (!picture) {
        return false;
    }
    const YuvShapeKey& key = picture->key;
    const uint32_t largest = device.limits().maxTextureDimension2D;
    if (key.width == 0 || key.height == 0 || key.width > largest || key.height > largest) {
        return false;
    }
    const gpu::Procs& procs = device.procs();
    device.poll();  // map completions that are due
    if (staging) {
        std::vector<SharedBuffer> retired;
        {
            std::scoped_lock hold(staging->lock);
            retired.swap(staging->retired);
        }
    }

    bool made_new = false;
    if (!target || target->key != key) {
        auto made =
            device.scoped("yuv in target", [&] { return make_target(pipeline, device, key); });
        if (!made || !*made) {
            target.reset();
            return false;
        }
        target = std::move(**made);
        made_new = true;
    }
    const std::vector<YuvPlaneShape> shapes = yuv_plane_shapes(key);
    if (!yuv_planes_fit(shapes, picture->planes)) {
        return made_new;
    }

    const StagingProcs* extra = staging_procs();
    std::optional<StagedSlot> slot;
    if (staging && extra) {
        prepare_staging(device, *extra, *staging, key);
        slot = take_staged_slot(procs, *staging, picture.get());
        if (!slot && write_picture_to_staging(*staging, picture)) {
            slot = take_staged_slot(procs, *staging, picture.get());
        }
    }

    WGPUCommandEncoderDescriptor encoder_descriptor{};
    encoder_descriptor.label = gpu::view_of("yuv in");
    gpu::Owned<WGPUCommandEncoder> encoder(
        procs.DeviceCreateCommandEncoder(device.raw(), &encoder_descriptor),
        procs.CommandEncoderRelease);
    for (size_t i = 0; i < shapes.size(); ++i) {
        const YuvPlaneShape& shape = shapes[i];
        if (shape.width == 0 || shape.height == 0) {
            continue;
        }
        WGPUTexelCopyTextureInfo destination{};
        destination.texture = target->planes[i].texture.get();
        destination.aspect = WGPUTextureAspect_All;
        const WGPUExtent3D extent{shape.width, shape.height, 1};
        if (slot) {
            if (i >= slot->layouts.size()) {
                continue;
            }
            WGPUTexelCopyBufferInfo source{};
            source.layout.offset = slot->layouts[i].offset;
            source.layout.bytesPerRow = slot->layouts[i].padded_row;
            source.layout.rowsPerImage = slot->layouts[i].rows;
            source.buffer = slot->buffer->get();
            extra->CommandEncoderCopyBufferToTexture(encoder.get(), &source, &destination, &extent);
        } else {
            const YuvPlaneBytes& plane = picture->planes[i];
            const uint64_t size =
                static_cast<uint64_t>(plane.stride) * (shape.height - 1) + shape.row_bytes();
            WGPUTexelCopyBufferLayout layout{};
            layout.bytesPerRow = static_cast<uint32_t>(plane.stride);
            layout.rowsPerImage = shape.height;
            procs.QueueWriteTexture(device.queue(), &destination, plane.data, size, &layout,
                                    &extent);
        }
    }
    const YuvParams params = yuv_params_for(key, picture->colour);
    procs.QueueWriteBuffer(device.queue(), target->params.get(), 0, &params, sizeof params);
    WGPUBindGroup groups[] = {target->group.get()};
    if (encode_full_screen_pass(device, encoder.get(), pipeline.srgb_pipeline.get(), groups,
                                target->output_view.get(), WGPUColor{0, 0, 0, 1}, "yuv in")) {
        WGPUCommandBuffer commands = procs.CommandEncoderFinish(encoder.get(), nullptr);
        procs.QueueSubmit(device.queue(), 1, &commands);
        procs.CommandBufferRelease(commands);
    }
    if (slot) {
        map_again(device, *extra, staging, *slot);
    }
    return made_new;
}

}  // namespace tandra::render
