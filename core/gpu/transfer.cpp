#include "gpu/transfer.h"

#include <fmt/format.h>

#include "gpu/checked.h"
#include "gpu/read_back.h"
#include "gpu/text.h"

namespace tandra::gpu {

uint32_t bytes_per_pixel(uint32_t format) {
    switch (format) {
        case WGPUTextureFormat_R8Unorm: return 1;
        case WGPUTextureFormat_RG8Unorm: return 2;
        case WGPUTextureFormat_RGBA8Unorm:
        case WGPUTextureFormat_RGBA8UnormSrgb:
        case WGPUTextureFormat_BGRA8Unorm: return 4;
        case WGPUTextureFormat_RGBA16Float: return 8;
        default: return 0;
    }
}

Result<Owned<WGPUTexture>> create_texture(Device& device, std::string_view label, uint32_t width,
                                          uint32_t height, uint32_t format, WGPUFlags usage) {
    const Procs& procs = device.procs();
    WGPUTextureDescriptor descriptor{};
    descriptor.label = view_of(label);
    descriptor.usage = usage;
    descriptor.dimension = WGPUTextureDimension_2D;
    descriptor.size = {width, height, 1};
    descriptor.format = format;
    descriptor.mipLevelCount = 1;
    descriptor.sampleCount = 1;
    return device.scoped(fmt::format("texture {}", label), [&] {
        return Owned(procs.DeviceCreateTexture(device.raw(), &descriptor), procs.TextureRelease);
    });
}

Result<Owned<WGPUBuffer>> create_buffer(Device& device, std::string_view label, uint64_t size,
                                        WGPUFlags usage) {
    const Procs& procs = device.procs();
    WGPUBufferDescriptor descriptor{};
    descriptor.label = view_of(label);
    descriptor.usage = usage;
    descriptor.size = size;
    return device.scoped(fmt::format("buffer {}", label), [&] {
        return Owned(procs.DeviceCreateBuffer(device.raw(), &descriptor), procs.BufferRelease);
    });
}

Result<void> write_texture(Device& device, WGPUTexture texture, std::span<const uint8_t> data,
                           uint32_t bytes_per_row) {
    const Procs& procs = device.procs();
    uint32_t width = procs.TextureGetWidth(texture);
    uint32_t height = procs.TextureGetHeight(texture);
    uint32_t format = procs.TextureGetFormat(texture);
    uint32_t pixel = bytes_per_pixel(format);
    if (pixel == 0) {
        return fail(fmt::format("texture write: format {:#x} is not one the core writes", format));
    }
    auto row = checked_mul(width, pixel);
    if (!row || bytes_per_row < *row) {
        return fail(fmt::format("texture write: rows of {} bytes are shorter than {} pixels of {} "
                                "bytes",
                                bytes_per_row, width, pixel));
    }
    auto needed = checked_mul(height, bytes_per_row);
    if (!needed || data.size() < *needed) {
        return fail(fmt::format("texture write: {} bytes given, {} rows of {} bytes need {}",
                                data.size(), height, bytes_per_row,
                                needed ? fmt::format("{}", *needed) : "more than 64 bits"));
    }
    WGPUTexelCopyTextureInfo destination{};
    destination.texture = texture;
    destination.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferLayout layout{0, bytes_per_row, height};
    WGPUExtent3D size{width, height, 1};
    return device.scoped("texture write", [&] {
        procs.QueueWriteTexture(device.queue(), &destination, data.data(), data.size(), &layout,
                                &size);
    });
}

Result<void> write_buffer(Device& device, WGPUBuffer buffer, uint64_t offset,
                          std::span<const uint8_t> data) {
    const Procs& procs = device.procs();
    uint64_t capacity = procs.BufferGetSize(buffer);
    auto end = checked_add(offset, data.size());
    if (!end || *end > capacity) {
        return fail(fmt::format("buffer write: {} bytes at offset {} pass the end of a buffer of "
                                "{} bytes",
                                data.size(), offset, capacity));
    }
    return device.scoped("buffer write", [&] {
        procs.QueueWriteBuffer(device.queue(), buffer, offset, data.data(), data.size());
    });
}

Result<Picture> read_texture(Device& device, WGPUTexture texture) {
    const Procs& procs = device.procs();
    const auto read_back = TRY(TextureReadBack::make(
        device, "texture read", procs.TextureGetWidth(texture), procs.TextureGetHeight(texture),
        procs.TextureGetFormat(texture), 1));
    auto commands = TRY(device.scoped("texture read", [&] {
        Owned encoder(procs.DeviceCreateCommandEncoder(device.raw(), nullptr),
                      procs.CommandEncoderRelease);
        read_back.record_copy(device, encoder.get(), texture, 0);
        return Owned(procs.CommandEncoderFinish(encoder.get(), nullptr),
                     procs.CommandBufferRelease);
    }));
    WGPUCommandBuffer raw = commands.get();
    TRY(device.submit({&raw, 1}));
    auto pictures = TRY(read_back.read(device));
    return std::move(pictures.front());
}

}  // namespace tandra::gpu
