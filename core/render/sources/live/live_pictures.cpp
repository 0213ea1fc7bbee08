#include "render/sources/live/live_pictures.h"

#include "gpu/binding_procs.h"
#include "gpu/text.h"

namespace tandra::render {
namespace {

void release_kept(uint32_t, WGPUStringView, void* userdata, void*) {
    delete static_cast<SharedTexture*>(userdata);
}

}  // namespace

bool ensure_live_picture(const LivePictureContext& context, LiveRecord& record, uint32_t width,
                         uint32_t height, uint32_t format) {
    const bool was_video = std::exchange(record.fed_by_video, false);
    if (!was_video && record.picture && record.picture->width == width &&
        record.picture->height == height && record.picture->format == format) {
        return true;
    }
    TextureSpec spec;
    spec.label = std::string(live_picture_label);
    spec.width = width;
    spec.height = height;
    spec.format = format;
    // Copy source too, so a live picture can be read back as it is (screenshots of a source).
    spec.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst | WGPUTextureUsage_CopySrc;
    GpuPicture texture = make_texture_with_limits(context.device, context.health, context.limits, spec);
    if (!texture) {
        return false;
    }
    const gpu::BindingProcs* bindings = gpu::binding_procs().value_or(nullptr);
    if (bindings == nullptr) {
        return false;
    }
    WGPUBindGroupEntry entries[2]{};
    entries[0].binding = 0;
    entries[0].textureView = texture->view.get();
    entries[1].binding = 1;
    entries[1].sampler = context.picture_sampler;
    WGPUBindGroupDescriptor descriptor{};
    descriptor.layout = context.picture_layout;
    descriptor.entryCount = 2;
    descriptor.entries = entries;
    LivePictureOnCard picture;
    picture.width = width;
    picture.height = height;
    picture.format = format;
    picture.bind_group = gpu::Owned(bindings->DeviceCreateBindGroup(context.device.raw(), &descriptor),
                                    bindings->BindGroupRelease);
    picture.texture = std::move(texture);
    record.picture = std::move(picture);
    return true;
}

void copy_slot_to_live(const LivePictureContext& context, LiveRecord& record) {
    if (!record.slots || record.slots->copied) {
        return;
    }
    LiveSlots& slots = *record.slots;
    if (!slots.producer || slots.producer->frames_written() < slots.due_after) {
        return;
    }
    // A copy can't swap channels and sRGB BGRA textures are refused at the compatibility level:
    // a BGRA slot stays due.
    if (!slots.rgba) {
        return;
    }
    if (!ensure_live_picture(context, record, slots.width, slots.height,
                             WGPUTextureFormat_RGBA8UnormSrgb)) {
        return;
    }
    slots.copied = true;
    const gpu::Procs& procs = context.device.procs();
    const SharedTexture& slot = slots.textures.at(slots.due);
    WGPUCommandEncoderDescriptor descriptor{};
    descriptor.label = gpu::view_of("spout");
    gpu::Owned encoder(procs.DeviceCreateCommandEncoder(context.device.raw(), &descriptor),
                       procs.CommandEncoderRelease);
    WGPUTexelCopyTextureInfo from{};
    from.texture = slot->get();
    from.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyTextureInfo to{};
    to.texture = record.picture->texture->texture.get();
    to.aspect = WGPUTextureAspect_All;
    WGPUExtent3D size{slots.width, slots.height, 1};
    procs.CommandEncoderCopyTextureToTexture(encoder.get(), &from, &to, &size);
    gpu::Owned commands(procs.CommandEncoderFinish(encoder.get(), nullptr), procs.CommandBufferRelease);
    const WGPUCommandBuffer batch[] = {commands.get()};
    procs.QueueSubmit(context.device.queue(), 1, batch);
    WGPUQueueWorkDoneCallbackInfo done{};
    done.mode = WGPUCallbackMode_AllowProcessEvents;
    done.callback = release_kept;
    done.userdata1 = new SharedTexture(slot);
    procs.QueueOnSubmittedWorkDone(context.device.queue(), done);
    ++record.generation;
    record.changed = true;
}

}  // namespace tandra::render
