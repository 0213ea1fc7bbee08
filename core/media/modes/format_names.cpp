#include "media/modes/format_names.h"

#include <array>

namespace tandra {
namespace {

struct FormatName {
    std::string_view word;
    std::string_view stored;
    std::string_view given_back;  // empty: no option
    int rank;
};

constexpr std::array<FormatName, 16> names = {{
    {"nv12", "NV12", "nv12", 0},
    {"yuyv422", "YUY2", "yuyv422", 1},
    {"uyvy422", "UYVY", "uyvy422", 1},
    {"yuv420p", "I420", "yuv420p", 2},
    {"yuvj420p", "I420", "yuv420p", 2},
    {"", "YV12", "", 2},
    {"p010le", "P010", "p010le", 3},
    {"p010", "P010", "p010le", 3},
    {"bgr24", "RGB24", "bgr24", 4},
    {"rgb24", "RGB24", "bgr24", 4},
    {"bgr0", "RGB32", "bgr0", 4},
    {"rgb0", "RGB32", "bgr0", 4},
    {"0rgb", "RGB32", "bgr0", 4},
    {"bgra", "RGB32", "bgr0", 4},
    {"mjpeg", "MJPEG", "mjpeg", 5},
    {"h264", "H264", "h264", 6},
}};

const FormatName* by_stored(std::string_view stored) {
    for (const FormatName& name : names) {
        if (name.stored == stored) {
            return &name;
        }
    }
    return nullptr;
}

}  // namespace

std::string stored_format_name(std::string_view ffmpeg_word) {
    if (ffmpeg_word == "hevc") {
        return "HEVC";
    }
    for (const FormatName& name : names) {
        if (!name.word.empty() && name.word == ffmpeg_word) {
            return std::string(name.stored);
        }
    }
    std::string upper(ffmpeg_word);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::optional<std::string_view> ffmpeg_format_name(std::string_view stored) {
    if (stored == "HEVC") {
        return "hevc";
    }
    const FormatName* name = by_stored(stored);
    if (name == nullptr || name->given_back.empty()) {
        return std::nullopt;
    }
    return name->given_back;
}

int pixel_format_rank(std::string_view stored) {
    if (stored.empty()) {
        return 0;  // a device that names no format is taken as it comes
    }
    const FormatName* name = by_stored(stored);
    return name != nullptr ? name->rank : 6;
}

bool is_compressed_format(std::string_view stored) {
    return stored == "H264" || stored == "HEVC" || stored == "MJPEG";
}

}  // namespace tandra
