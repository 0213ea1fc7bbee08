#include "render/card/textures/texture_maker.h"

#include <algorithm>

#include <fmt/format.h>

#include "gpu/checked.h"
#include "gpu/text.h"
#include "gpu/transfer.h"

namespace tandra::render {
namespace {

constexpr std::string_view scope_name = "texture";

// The library's own text of a scope's error, without the "texture: " the device puts first.
std::string library_text(const std::string& message) {
    const std::string prefix = fmt::format("{}: ", scope_name);
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

gpu::Owned<WGPUTexture> create(gpu::Device& device, const TextureSpec& spec,
                               std::string_view label) {
    const gpu::Procs& procs = device.procs();
    WGPUTextureDescriptor descriptor{};
    descriptor.label = gpu::view_of(label);
    descriptor.usage = spec.usage;
    descriptor.dimension = WGPUTextureDimension_2D;
    descriptor.size = {std::max(spec.width, 1u), std::max(spec.height, 1u),
                       std::max(spec.layers, 1u)};
    descriptor.format = spec.format;
    descriptor.mipLevelCount = std::max(spec.mip_levels, 1u);
    descriptor.sampleCount = std::max(spec.samples, 1u);
    return gpu::Owned(procs.DeviceCreateTexture(device.raw(), &descriptor), procs.TextureRelease);
}

GpuPicture picture_of(gpu::Device& device, gpu::Owned<WGPUTexture> texture,
                      const TextureSpec& spec) {
    const gpu::Procs& procs = device.procs();
    auto made = std::make_shared<GpuTexture>();
    made->view = gpu::Owned(procs.TextureCreateView(texture.get(), nullptr), procs.TextureViewRelease);
    made->texture = std::move(texture);
    made->spec = spec;
    return made;
}

}  // namespace

uint32_t largest_texture_side(uint32_t device_side, const TextureLimits& limits) {
    const uint32_t card = std::max(device_side, 16u);
    return limits.max_texture_side ? std::clamp(*limits.max_texture_side, 16u, card) : card;
}

std::optional<uint64_t> texture_byte_size(const TextureSpec& spec) {
    const uint32_t texel = gpu::bytes_per_pixel(spec.format);
    auto area = gpu::checked_mul(spec.width, spec.height);
    if (!area) {
        return std::nullopt;
    }
    auto layered = gpu::checked_mul(*area, std::max(spec.layers, 1u));
    if (!layered) {
        return std::nullopt;
    }
    return gpu::checked_mul(*layered, texel == 0 ? 4 : texel);
}

std::string out_of_memory_notice(const std::string& label, uint32_t width, uint32_t height,
                                 std::optional<uint64_t> bytes) {
    const std::string size =
        bytes ? fmt::format("{:.1f}", static_cast<double>(*bytes) / (1024.0 * 1024.0)) : "?";
    if (width == 0 && height == 0) {
        return fmt::format("the graphics card is out of memory: {} ({} MB) didn't fit", label, size);
    }
    return fmt::format("the graphics card is out of memory: {} ({} x {}, {} MB) didn't fit", label,
                       width, height, size);
}

TextureFailure probe_forced_texture_failure(gpu::Device& device, GpuHealth& health,
                                            const std::string& label) {
    TextureSpec spec;
    spec.width = device.limits().maxTextureDimension2D + 1;
    spec.height = 1;
    spec.format = WGPUTextureFormat_RGBA8UnormSrgb;
    spec.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
    device.push_error_scope(gpu::ErrorFilter::Validation);
    device.push_error_scope(gpu::ErrorFilter::OutOfMemory);
    { gpu::Owned<WGPUTexture> texture = create(device, spec, label); }
    const Result<void> memory = device.pop_error_scope(scope_name);
    const Result<void> validation = device.pop_error_scope(scope_name);
    const Result<void>& failed = !memory ? memory : validation;
    if (failed) {
        return TextureFailure::Refused;
    }
    health.count_forced_failure();
    health.post_gpu_notice(fmt::format("the graphics card refused {} ({} x 1): {}", label,
                                       spec.width, library_text(failed.error().message)));
    return !memory ? TextureFailure::OutOfMemory : TextureFailure::Refused;
}

GpuPicture make_texture_with_limits(gpu::Device& device, GpuHealth& health,
                                    const TextureLimits& limits, const TextureSpec& spec) {
    return make_texture_checked(device, health, limits, spec).value_or(nullptr);
}

std::expected<GpuPicture, TextureFailure> make_texture_checked(gpu::Device& device,
                                                               GpuHealth& health,
                                                               const TextureLimits& limits,
                                                               const TextureSpec& spec) {
    const uint32_t side = largest_texture_side(device.limits().maxTextureDimension2D, limits);
    const std::string label = spec.label.empty() ? std::string("texture") : spec.label;
    if (spec.width > side || spec.height > side) {
        health.post_gpu_notice(fmt::format(
            "{} ({} x {}) is bigger than the graphics card's largest picture ({} x {}); it's made "
            "smaller to fit",
            label, spec.width, spec.height, side, side));
        return std::unexpected(TextureFailure::TooBig);
    }
    const std::optional<uint64_t> bytes = texture_byte_size(spec);
    if (limits.budget_bytes && (!bytes || *bytes > *limits.budget_bytes)) {
        health.count_out_of_memory();
        health.post_gpu_notice(out_of_memory_notice(label, spec.width, spec.height, bytes));
        return std::unexpected(TextureFailure::OutOfMemory);
    }
    if (limits.failing_label && *limits.failing_label == label) {
        return std::unexpected(probe_forced_texture_failure(device, health, label));
    }

    device.push_error_scope(gpu::ErrorFilter::OutOfMemory);
    device.push_error_scope(gpu::ErrorFilter::Validation);
    gpu::Owned<WGPUTexture> texture = create(device, spec, label);
    auto picture = picture_of(device, std::move(texture), spec);
    const Result<void> validation = device.pop_error_scope(scope_name);
    const Result<void> memory = device.pop_error_scope(scope_name);
    if (!validation) {
        health.count_refused_texture();
        health.post_gpu_notice(fmt::format("the graphics card refused {} ({} x {}): {}", label,
                                           spec.width, spec.height,
                                           library_text(validation.error().message)));
        return std::unexpected(TextureFailure::Refused);
    }
    if (!memory) {
        health.count_out_of_memory();
        health.post_gpu_notice(out_of_memory_notice(label, spec.width, spec.height, bytes));
        return std::unexpected(TextureFailure::OutOfMemory);
    }
    return picture;
}

Result<GpuPicture> make_texture_directly(gpu::Device& device, const TextureSpec& spec) {
    const std::string label = spec.label.empty() ? std::string("texture") : spec.label;
    gpu::Owned<WGPUTexture> texture =
        TRY(device.scoped(fmt::format("texture {}", label), [&] { return create(device, spec, label); }));
    return picture_of(device, std::move(texture), spec);
}

}  // namespace tandra::render
