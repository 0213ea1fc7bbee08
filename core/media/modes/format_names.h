#pragma once
// The capture formats' stored names and FFmpeg's words for them.

#include <optional>
#include <string>
#include <string_view>

namespace tandra {

// The stored name for the word FFmpeg prints ("yuyv422" gives "YUY2"); another word in upper case.
std::string stored_format_name(std::string_view ffmpeg_word);

// FFmpeg's word for a stored name, none for a name that sets no format option ("YV12").
std::optional<std::string_view> ffmpeg_format_name(std::string_view stored);

// Preference of a stored name, compared exactly, lower is better: an empty name and NV12 0, YUY2
// and UYVY 1, I420 and YV12 2, P010 3, RGB24 and RGB32 4, MJPEG 5, every other name 6.
int pixel_format_rank(std::string_view stored);

// Compressed formats are chosen with a codec option, not a pixel-format one.
bool is_compressed_format(std::string_view stored);

}  // namespace tandra
