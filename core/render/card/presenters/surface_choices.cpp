#include "render/card/presenters/surface_choices.h"

#include <algorithm>

#include <fmt/format.h>

#include "gpu/surface/surface_abi.h"

namespace tandra::present {

namespace {

bool offers(std::span<const uint32_t> offered, uint32_t value) {
    return std::ranges::find(offered, value) != offered.end();
}

}  // namespace

std::string texture_format_name(uint32_t format) {
    switch (format) {
        case WGPUTextureFormat_R8Unorm:
            return "R8Unorm";
        case WGPUTextureFormat_RG8Unorm:
            return "RG8Unorm";
        case WGPUTextureFormat_RGBA8Unorm:
            return "RGBA8Unorm";
        case WGPUTextureFormat_RGBA8UnormSrgb:
            return "RGBA8UnormSrgb";
        case WGPUTextureFormat_BGRA8Unorm:
            return "BGRA8Unorm";
        case 0x18:
            return "BGRA8UnormSrgb";
        case WGPUTextureFormat_RGBA16Float:
            return "RGBA16Float";
        default:
            return fmt::format("TextureFormat({:#x})", format);
    }
}

std::expected<uint32_t, std::string> choose_surface_format(std::span<const uint32_t> offered) {
    for (uint32_t wanted :
         {uint32_t{WGPUTextureFormat_BGRA8Unorm}, uint32_t{WGPUTextureFormat_RGBA8Unorm}}) {
        if (offers(offered, wanted)) {
            return wanted;
        }
    }
    std::string list;
    for (uint32_t format : offered) {
        list += list.empty() ? "" : ", ";
        list += texture_format_name(format);
    }
    return std::unexpected(fmt::format("no 8-bit format to present in (offered {})", list));
}

uint32_t choose_present_mode(std::span<const uint32_t> offered) {
    return offers(offered, WGPUPresentMode_Mailbox) ? uint32_t{WGPUPresentMode_Mailbox}
                                                    : uint32_t{WGPUPresentMode_Fifo};
}

std::expected<uint32_t, std::string> choose_alpha_mode(std::span<const uint32_t> offered) {
    if (offers(offered, WGPUCompositeAlphaMode_Opaque)) {
        return WGPUCompositeAlphaMode_Opaque;
    }
    if (offers(offered, WGPUCompositeAlphaMode_Auto)) {
        return WGPUCompositeAlphaMode_Auto;
    }
    return std::unexpected(std::string("this window can't be presented opaque"));
}

}  // namespace tandra::present
