#pragma once
// `AdapterDescription`: one graphics adapter as the rest of the core sees it, and the texts it is
// made of. Reading the kernel's facts about a card is the platform's part; without it those
// fields stay empty, zero or false.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::chat_overlay {

struct AdapterDescription {
    std::string name;
    uint32_t vendor_id = 0;
    uint32_t device_id = 0;
    std::string device_type;  // "other", "integrated", "discrete", "virtual", "software"
    std::string backend;      // "Vulkan", "Metal", "Direct3D 12", "OpenGL", "other"
    std::string driver;
    std::optional<std::string> pci;
    std::optional<std::string> luid;
    std::optional<uint64_t> dedicated_video_memory;
    uint32_t subsystem_id = 0;
    bool paravirtualized = false;
    bool indirect_display = false;
    bool remote = false;
    friend bool operator==(const AdapterDescription&, const AdapterDescription&) = default;
};

enum class AdapterKind : uint8_t { other, integrated_gpu, discrete_gpu, virtual_gpu, cpu };
enum class AdapterBackend : uint8_t { vulkan, metal, direct3d12, opengl, other };

std::string_view device_type_word(AdapterKind kind);
std::string_view backend_word(AdapterBackend backend);

// The non-empty ones of the two, joined by one space.
std::string driver_text(std::string_view driver, std::string_view information);

// "0x" and the high part as 8 lower-case hexadecimal digits, "_0x" and the low part likewise.
std::string luid_text(uint32_t high, uint32_t low);

// Bits 7 and 6 of the kernel's adapter-type word.
bool is_paravirtualized(uint32_t adapter_type);
bool is_indirect_display(uint32_t adapter_type);

// The reason printed when the drawing card is left on "Automatic".
std::string_view automatic_choice_reason();

}  // namespace tandra::chat_overlay
