#pragma once
// The video decoder of a file that a media source or a stinger plays: opened through the choice
// between the graphics card and the processor (which honours the user's "decode videos on the
// graphics card"), with the text that says which one decodes, and its pictures brought into
// memory when they were decoded on the card.

#include <expected>
#include <string>

#include "media/decoding/video_decoder.h"
#include "media/pictures/frame_ptr.h"

struct AVFormatContext;
struct AVFrame;

namespace tandra::clock {

struct FileVideoDecoder {
    VideoDecoder decoder;
    // What decodes: "the graphics card: " and the card decoder's description, or "the CPU: " and
    // the reason it runs on the processor.
    std::string decoding_on;
    bool on_card = false;
    FramePtr copied;  // the last picture brought off the card
};

// Writes to standard error what decodes the file at `path`.
void say_decoding(const std::string& path, const std::string& decoding_on);

// Opens the decoder of `stream_index` of `input`; fails only when the processor decoder cannot
// be opened either.
std::expected<FileVideoDecoder, std::string> open_file_video_decoder(const AVFormatContext& input,
                                                                     int stream_index);

// The received picture in memory: itself when it was decoded on the processor, else its copy
// off the card (held in `decoder.copied` until the next copy).
std::expected<const AVFrame*, std::string> picture_in_memory(FileVideoDecoder& decoder,
                                                             const AVFrame& received);

}  // namespace tandra::clock
