#pragma once
// The NDI runtime's C calls and records as this program uses them, declared here from the
// runtime's published interface description: the layouts must match the runtime's byte for byte,
// so every field keeps its documented type and order. Enumerations of the runtime are C enums,
// four bytes wide.

#include <cstdint>

namespace tandra::render::ndi_abi {

// A sender to connect to: its name as discovery shows it, and optionally its address.
struct Source {
    const char* ndi_name = nullptr;
    const char* url_address = nullptr;
};

// Colour formats a receiver may ask for: blue-green-red with or without alpha.
inline constexpr int32_t color_bgrx_bgra = 0;

inline constexpr int32_t bandwidth_audio_only = 10;
inline constexpr int32_t bandwidth_lowest = 0;
inline constexpr int32_t bandwidth_highest = 100;

struct RecvCreate {
    Source source_to_connect_to;
    int32_t color_format = color_bgrx_bgra;
    int32_t bandwidth = bandwidth_highest;
    bool allow_video_fields = false;
    const char* ndi_recv_name = nullptr;
};

constexpr uint32_t four_cc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}
inline constexpr uint32_t four_cc_bgra = four_cc('B', 'G', 'R', 'A');
inline constexpr uint32_t four_cc_bgrx = four_cc('B', 'G', 'R', 'X');

struct VideoFrameV2 {
    int32_t xres = 0;
    int32_t yres = 0;
    uint32_t four_cc = 0;
    int32_t frame_rate_n = 0;
    int32_t frame_rate_d = 0;
    float picture_aspect_ratio = 0;
    int32_t frame_format_type = 0;
    int64_t timecode = 0;
    uint8_t* data = nullptr;
    int32_t line_stride_in_bytes = 0;  // shares its place with a compressed frame's data size
    const char* metadata = nullptr;
    int64_t timestamp = 0;
};

// Planar 32-bit float: each channel's samples together, `channel_stride_in_bytes` apart.
struct AudioFrameV2 {
    int32_t sample_rate = 0;
    int32_t no_channels = 0;
    int32_t no_samples = 0;
    int64_t timecode = 0;
    float* data = nullptr;
    int32_t channel_stride_in_bytes = 0;
    const char* metadata = nullptr;
    int64_t timestamp = 0;
};

// What a capture handed over.
inline constexpr int32_t frame_none = 0;
inline constexpr int32_t frame_video = 1;
inline constexpr int32_t frame_audio = 2;
inline constexpr int32_t frame_metadata = 3;
inline constexpr int32_t frame_error = 4;
inline constexpr int32_t frame_status_change = 100;

using RecvInstance = void*;

extern "C" {
using InitializeFn = bool (*)();
using RecvCreateV3Fn = RecvInstance (*)(const RecvCreate*);
using RecvDestroyFn = void (*)(RecvInstance);
struct MetadataFrame;
using RecvCaptureV2Fn = int32_t (*)(RecvInstance, VideoFrameV2*, AudioFrameV2*, MetadataFrame*,
                                    uint32_t timeout_ms);
using RecvFreeVideoV2Fn = void (*)(RecvInstance, const VideoFrameV2*);
using RecvFreeAudioV2Fn = void (*)(RecvInstance, const AudioFrameV2*);
}

// Sending. A sender is made under its name (other computers see the machine's name followed by
// it in parentheses), in no groups, and here never clocked by the runtime: the program clock
// paces the pictures.
struct SendCreate {
    const char* ndi_name = nullptr;
    const char* groups = nullptr;
    bool clock_video = false;
    bool clock_audio = false;
};

// Metadata sent to every receiver that connects (an XML text).
struct MetadataFrame {
    int32_t length = 0;
    int64_t timecode = 0;
    char* data = nullptr;
};

inline constexpr uint32_t four_cc_nv12 = four_cc('N', 'V', '1', '2');
inline constexpr uint32_t four_cc_rgbx = four_cc('R', 'G', 'B', 'X');
inline constexpr uint32_t four_cc_rgba = four_cc('R', 'G', 'B', 'A');
inline constexpr int32_t frame_format_progressive = 1;
// The timecode that asks the runtime to make one up.
inline constexpr int64_t timecode_synthesize = INT64_MAX;

// Discovery of the senders on the network, this computer's own among them.
struct FindCreate {
    bool show_local_sources = true;
    const char* groups = nullptr;
    const char* extra_ips = nullptr;
};

using SendInstance = void*;
using FindInstance = void*;

extern "C" {
using VersionFn = const char* (*)();
using SendCreateFn = SendInstance (*)(const SendCreate*);
using SendDestroyFn = void (*)(SendInstance);
using SendVideoV2Fn = void (*)(SendInstance, const VideoFrameV2*);
using SendAudioV2Fn = void (*)(SendInstance, const AudioFrameV2*);
using SendGetConnectionsFn = int32_t (*)(SendInstance, uint32_t timeout_ms);
using SendClearConnectionMetadataFn = void (*)(SendInstance);
using SendAddConnectionMetadataFn = void (*)(SendInstance, const MetadataFrame*);
using FindCreateV2Fn = FindInstance (*)(const FindCreate*);
using FindDestroyFn = void (*)(FindInstance);
using FindGetCurrentSourcesFn = const Source* (*)(FindInstance, uint32_t* count);
using FindWaitForSourcesFn = bool (*)(FindInstance, uint32_t timeout_ms);
}

// Frame counts of a receiver, in total and dropped.
struct RecvPerformance {
    int64_t video_frames = 0;
    int64_t audio_frames = 0;
    int64_t metadata_frames = 0;
};

extern "C" {
using IsSupportedCpuFn = bool (*)();
using RecvConnectFn = void (*)(RecvInstance, const Source*);
using RecvFreeMetadataFn = void (*)(RecvInstance, const MetadataFrame*);
using RecvGetNoConnectionsFn = int32_t (*)(RecvInstance);
using RecvGetPerformanceFn = void (*)(RecvInstance, RecvPerformance* total,
                                      RecvPerformance* dropped);
}

}  // namespace tandra::render::ndi_abi
