#pragma once
// The kind of video encoder a name denotes, its display name and its base pixel budget in units
// of 1080p60 (124,416,000 pixels a second).
//
//   encoder_kind_of("h264_nvenc") -> EncoderKind::Nvenc;  base_budget(Nvenc, {}) -> 4.0

#include <cstdint>
#include <string_view>

namespace tandra::whip {

enum class EncoderKind : uint8_t {
    Software = 0,
    Nvenc = 1,
    Amf = 2,
    Qsv = 3,
    VideoToolbox = 4,
    Vaapi = 5,
    UnknownHardware = 6,
};

// Only read for VideoToolbox; the Windows build always sets NotAppleSilicon.
enum class AppleSiliconClass : uint8_t {
    NotAppleSilicon = 0,
    Base = 1,
    Pro = 2,
    Max = 3,
    Ultra = 4,
};

// 1920 × 1080 at 60 frames a second.
inline constexpr double pixels_per_unit = 124'416'000.0;

// The name in ASCII lower case, tested in order for "x264", "openh264", "libsvtav1", "libaom"
// (Software), "nvenc", "amf", "qsv", "videotoolbox", "vaapi"; else UnknownHardware.
EncoderKind encoder_kind_of(std::string_view encoder_name);

// "software", "NVENC", "AMF", "Quick Sync", "VideoToolbox", "VA-API", "unknown hardware".
std::string_view kind_display_name(EncoderKind kind);

// "not Apple silicon", "Apple silicon (base)", "Apple silicon Pro", ... "Apple silicon Ultra".
std::string_view apple_class_text(AppleSiliconClass apple);

// Every kind but Software.
constexpr bool is_hardware(EncoderKind kind) {
    return kind != EncoderKind::Software;
}

// The kind's base budget in units; VideoToolbox's by the Apple-silicon class.
double base_budget(EncoderKind kind, AppleSiliconClass apple);

}  // namespace tandra::whip
