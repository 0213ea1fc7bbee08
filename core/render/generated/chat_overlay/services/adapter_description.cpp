#include "render/generated/chat_overlay/services/adapter_description.h"

#include <fmt/format.h>

namespace tandra::chat_overlay {

std::string_view device_type_word(AdapterKind kind) {
    switch (kind) {
        case AdapterKind::integrated_gpu:
            return "integrated";
        case AdapterKind::discrete_gpu:
            return "discrete";
        case AdapterKind::virtual_gpu:
            return "virtual";
        case AdapterKind::cpu:
            return "software";
        case AdapterKind::other:
            break;
    }
    return "other";
}

std::string_view backend_word(AdapterBackend backend) {
    switch (backend) {
        case AdapterBackend::vulkan:
            return "Vulkan";
        case AdapterBackend::metal:
            return "Metal";
        case AdapterBackend::direct3d12:
            return "Direct3D 12";
        case AdapterBackend::opengl:
            return "OpenGL";
        case AdapterBackend::other:
            break;
    }
    return "other";
}

std::string driver_text(std::string_view driver, std::string_view information) {
    if (driver.empty()) {
        return std::string(information);
    }
    if (information.empty()) {
        return std::string(driver);
    }
    return std::string(driver) + " " + std::string(information);
}

std::string luid_text(uint32_t high, uint32_t low) {
    return fmt::format("0x{:08x}_0x{:08x}", high, low);
}

bool is_paravirtualized(uint32_t adapter_type) {
    return (adapter_type >> 7) & 1;
}

bool is_indirect_display(uint32_t adapter_type) {
    return (adapter_type >> 6) & 1;
}

std::string_view automatic_choice_reason() {
    return "the card the graphics API offers for high performance";
}

}  // namespace tandra::chat_overlay
