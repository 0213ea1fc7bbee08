#pragma once
// The FFmpeg calls of the player and the capture-mode probe that need more than the call itself:
// seeking an input whose last read was interrupted, and looking up an input format by name.

#include <cstdint>
#include <expected>
#include <string_view>

#include "media/ffmpeg_error.h"

struct AVFormatContext;
struct AVInputFormat;

namespace tandra {

// Seeks every stream to `target` (microseconds, FFmpeg's time base), anywhere before it or at
// most at `latest`. An input whose blocking read was aborted by the interrupt callback has its
// I/O context marked as failed; the mark is cleared first so the seek and the reads after it
// work, and put back when the seek fails.
std::expected<void, FfmpegError> seek_input(AVFormatContext& input, int64_t target);
std::expected<void, FfmpegError> seek_input_until(AVFormatContext& input, int64_t target,
                                                  int64_t latest);

// The input format of that name, the capture devices' formats ("dshow", "v4l2") included; none
// for an unknown name or one holding a NUL byte.
const AVInputFormat* find_input_format(std::string_view name);

}  // namespace tandra
