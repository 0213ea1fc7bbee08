#include "render/passes/filter_passes/gpu_buffer.h"

#include <vector>

#include "gpu/text.h"

namespace tandra::render {

namespace {

gpu::Owned<WGPUBuffer> new_buffer(gpu::Device& device, std::string_view label, uint64_t size,
                                  WGPUFlags usage) {
    const gpu::Procs& procs = device.procs();
    WGPUBufferDescriptor descriptor{};
    descriptor.label = gpu::view_of(label);
    descriptor.usage = usage | WGPUBufferUsage_CopyDst;
    descriptor.size = size;
    descriptor.mappedAtCreation = 0;
    return gpu::Owned(procs.DeviceCreateBuffer(device.raw(), &descriptor), procs.BufferRelease);
}

}  // namespace

std::optional<uint64_t> gpu_buffer_size(uint64_t byte_count, uint64_t largest_buffer) {
    if (byte_count == 0 || byte_count > UINT64_MAX - 3) {
        return std::nullopt;
    }
    const uint64_t size = (byte_count + 3) / 4 * 4;
    if (size > largest_buffer) {
        return std::nullopt;
    }
    return size;
}

std::optional<gpu::Owned<WGPUBuffer>> gpu_buffer_write(gpu::Device& device, std::string_view label,
                                                       std::span<const uint8_t> bytes,
                                                       WGPUFlags usage) {
    const std::optional<uint64_t> size =
        gpu_buffer_size(bytes.size(), device.limits().maxBufferSize);
    if (!size) {
        return std::nullopt;
    }
    gpu::Owned<WGPUBuffer> buffer = new_buffer(device, label, *size, usage);
    if (!buffer) {
        return std::nullopt;
    }
    std::vector<uint8_t> padded(bytes.begin(), bytes.end());
    padded.resize(*size, 0);
    device.procs().QueueWriteBuffer(device.queue(), buffer.get(), 0, padded.data(), padded.size());
    return buffer;
}

gpu::Owned<WGPUBuffer> gpu_buffer_or_empty(gpu::Device& device, std::string_view label,
                                           std::span<const uint8_t> bytes, WGPUFlags usage) {
    if (auto written = gpu_buffer_write(device, label, bytes, usage)) {
        return std::move(*written);
    }
    const uint64_t size = bytes.empty() ? 4 : (bytes.size() + 3) / 4 * 4;
    return new_buffer(device, label, size, usage);
}

}  // namespace tandra::render
