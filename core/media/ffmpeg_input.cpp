#include "media/ffmpeg_input.h"

#include <limits>
#include <string>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

namespace tandra {
namespace {

std::expected<void, FfmpegError> seek_between(AVFormatContext& input, int64_t target,
                                              int64_t latest) {
    AVIOContext* io = input.pb;
    const bool interrupted = io != nullptr && io->error == AVERROR_EXIT;
    if (interrupted) {
        io->eof_reached = 0;
        io->error = 0;
    }
    const int result =
        avformat_seek_file(&input, -1, std::numeric_limits<int64_t>::min(), target, latest, 0);
    if (result < 0) {
        if (interrupted) {
            io->eof_reached = 1;
            io->error = AVERROR_EXIT;
        }
        return std::unexpected(FfmpegError{result});
    }
    return {};
}

}  // namespace

std::expected<void, FfmpegError> seek_input(AVFormatContext& input, int64_t target) {
    return seek_between(input, target, std::numeric_limits<int64_t>::max());
}

std::expected<void, FfmpegError> seek_input_until(AVFormatContext& input, int64_t target,
                                                  int64_t latest) {
    return seek_between(input, target, latest);
}

const AVInputFormat* find_input_format(std::string_view name) {
    avdevice_register_all();
    if (name.find('\0') != std::string_view::npos) {
        return nullptr;
    }
    return av_find_input_format(std::string(name).c_str());
}

}  // namespace tandra
