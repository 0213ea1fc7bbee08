#include "render/frame/program/feeds/file_video_decoder.h"

#include <cstdio>
#include <utility>
#include <variant>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include "media/decoding/picture_to_memory.h"

namespace tandra::clock {

void say_decoding(const std::string& path, const std::string& decoding_on) {
    const std::string line = "media: \"" + path + "\": decoding on " + decoding_on + "\n";
    std::fputs(line.c_str(), stderr);
}

std::expected<FileVideoDecoder, std::string> open_file_video_decoder(const AVFormatContext& input,
                                                                     int stream_index) {
    DecoderWish wish;
    if (stream_index >= 0 && static_cast<unsigned>(stream_index) < input.nb_streams) {
        wish.cover_picture =
            (input.streams[stream_index]->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
    }
    auto opened = open_video_decoder(input, stream_index, wish);
    if (!opened) {
        return std::unexpected(std::move(opened.error()));
    }
    FileVideoDecoder file;
    file.decoder = std::move(opened->decoder);
    file.on_card = file.decoder.hw != nullptr;
    file.decoding_on = file.on_card ? "the graphics card: " + file.decoder.hw->description
                                    : "the CPU: " + opened->cpu_reason.value_or("");
    return file;
}

std::expected<const AVFrame*, std::string> picture_in_memory(FileVideoDecoder& decoder,
                                                             const AVFrame& received) {
    auto moved = picture_to_memory(decoder.decoder, received);
    if (!moved) {
        return std::unexpected(std::move(moved.error()));
    }
    if (std::holds_alternative<memory_pictures::Received>(*moved)) {
        return &received;
    }
    decoder.copied = std::move(std::get<FramePtr>(*moved));
    return decoder.copied.get();
}

}  // namespace tandra::clock
