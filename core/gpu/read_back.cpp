#include "gpu/read_back.h"

#include <cstring>

#include <fmt/format.h>

#include "gpu/checked.h"
#include "gpu/text.h"

namespace tandra::gpu {
namespace {

struct MapAnswer {
    uint32_t status = 0;
    std::string message;
};

uint64_t padded_row(uint32_t width, uint32_t bytes_per_pixel) {
    const uint64_t row = uint64_t{width} * bytes_per_pixel;
    return (row + copy_row_alignment - 1) / copy_row_alignment * copy_row_alignment;
}

}  // namespace

std::optional<uint64_t> read_back_bytes(uint32_t width, uint32_t height, uint32_t bytes_per_pixel,
                                        size_t count) {
    const uint64_t padded = padded_row(width, bytes_per_pixel);
    const auto span = checked_mul(padded, height);
    if (!span || padded > UINT32_MAX) {
        return std::nullopt;
    }
    return checked_mul(*span, count);
}

Result<TextureReadBack> TextureReadBack::make(Device& device, std::string_view label,
                                              uint32_t width, uint32_t height, uint32_t format,
                                              size_t count) {
    TextureReadBack read_back;
    read_back.label_ = label;
    read_back.width_ = width;
    read_back.height_ = height;
    read_back.count_ = count;
    read_back.bytes_per_pixel_ = bytes_per_pixel(format);
    if (read_back.bytes_per_pixel_ == 0) {
        return fail(fmt::format("{}: not a format the core reads", label));
    }
    if (width == 0 || height == 0 || count == 0) {
        return fail(fmt::format("{}: nothing to read back", label));
    }
    const auto total = read_back_bytes(width, height, read_back.bytes_per_pixel_, count);
    if (!total) {
        return fail(fmt::format("{}: the {} too large to read back", label,
                                count == 1 ? "texture is" : "textures are"));
    }
    read_back.padded_row_ = padded_row(width, read_back.bytes_per_pixel_);
    read_back.span_ = read_back.padded_row_ * height;
    read_back.buffer_ = TRY(
        create_buffer(device, label, *total, WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead));
    return read_back;
}

void TextureReadBack::record_copy(Device& device, WGPUCommandEncoder encoder, WGPUTexture texture,
                                  size_t index) const {
    WGPUTexelCopyTextureInfo source{};
    source.texture = texture;
    source.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferInfo destination{};
    destination.layout = {span_ * index, static_cast<uint32_t>(padded_row_), height_};
    destination.buffer = buffer_.get();
    WGPUExtent3D size{width_, height_, 1};
    device.procs().CommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &size);
}

Result<std::vector<Picture>> TextureReadBack::read(Device& device) const {
    const Procs& procs = device.procs();
    const size_t total = static_cast<size_t>(span_ * count_);
    MapAnswer answer;
    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](uint32_t status, WGPUStringView message, void* userdata, void*) {
        auto* out = static_cast<MapAnswer*>(userdata);
        out->status = status;
        out->message = text_of(message);
    };
    callback.userdata1 = &answer;
    TRY(device.wait(procs.BufferMapAsync(buffer_.get(), WGPUMapMode_Read, 0, total, callback),
                    label_));
    if (answer.status != WGPUMapAsyncStatus_Success) {
        return fail(fmt::format("{}: {}", label_, answer.message));
    }
    const auto* mapped =
        static_cast<const uint8_t*>(procs.BufferGetConstMappedRange(buffer_.get(), 0, total));
    if (!mapped) {
        procs.BufferUnmap(buffer_.get());
        return fail(fmt::format("{}: the read-back buffer could not be mapped", label_));
    }
    const size_t row = size_t{width_} * bytes_per_pixel_;
    std::vector<Picture> pictures(count_);
    for (size_t i = 0; i < count_; ++i) {
        Picture& picture = pictures[i];
        picture.width = width_;
        picture.height = height_;
        picture.bytes_per_pixel = bytes_per_pixel_;
        picture.bytes.resize(row * height_);
        for (uint32_t y = 0; y < height_; ++y) {
            std::memcpy(picture.bytes.data() + y * row, mapped + span_ * i + y * padded_row_, row);
        }
    }
    procs.BufferUnmap(buffer_.get());
    return pictures;
}

}  // namespace tandra::gpu
