#pragma once
// Opening the video decoder of one stream of an opened media file: on the graphics card through
// VA-API when a render node can decode the codec, else on the processor with the reason.

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gpu/cards/adapter_id.h"
#include "media/codec/codec_context.h"
#include "media/pictures/frame_ptr.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVFrame;

namespace tandra {

// What the format callback and the copy off the card share for one decoder on the card.
struct HwDecodeChoice {
    std::string description;  // "VA-API (/dev/dri/renderD128) on the system's default card"
    AVPixelFormat hw_format = AV_PIX_FMT_NONE;
    bool offered = false;  // FFmpeg offered `hw_format` to the format callback
};

struct VideoDecoder {
    CodecContextPtr decoder;
    std::unique_ptr<HwDecodeChoice> hw;  // none on the processor
    // Memory pictures reused as targets of copies off the card, all of one format and size.
    std::vector<FramePtr> pool;
    AVPixelFormat pool_format = AV_PIX_FMT_NONE;
    int pool_width = 0;
    int pool_height = 0;
    std::optional<AVPixelFormat> transfer_format;  // learned on the first copy
    std::optional<uint64_t> fail_after;  // TANDRA_TEST_HWDEC_FAIL_AFTER
    std::optional<uint64_t> copy_delay_ms;  // TANDRA_TEST_HWDEC_DELAY_MS
    uint64_t copies = 0;
};

struct OpenedDecoder {
    VideoDecoder decoder;
    std::optional<std::string> cpu_reason;  // exactly when it runs on the processor
};

struct DecoderWish {
    bool cover_picture = false;
    bool cpu_requested = false;
    // Where the render nodes are; the system's own unless a test says otherwise.
    std::filesystem::path render_nodes = "/dev/dri";
    // The card that draws, whose render nodes decode; none takes the card the renderer
    // registered, and without one every render node is tried, in name order.
    std::optional<gpu::AdapterId> card = {};
    // The root of the device tree that maps a card to its render nodes.
    std::filesystem::path device_tree = "/";
};

// Fails only when the processor decoder cannot be opened either.
std::expected<OpenedDecoder, std::string> open_video_decoder(const AVFormatContext& input,
                                                             int stream_index,
                                                             const DecoderWish& wish = {});

std::expected<CodecContextPtr, std::string> open_cpu_decoder(const AVFormatContext& input,
                                                             int stream_index,
                                                             bool cover_picture);

// "alpha_mode" = "1" in the stream's metadata, or a pixel format with alpha.
bool stream_has_alpha(const AVFormatContext& input, int stream_index);

// The codec's name in capitals, without FFmpeg's prefix: "H264", "PRORES".
std::string codec_name(int codec_id);

// FFmpeg's get_format callback: the card's format when it is offered, else the first format
// that is not a hardware one.
AVPixelFormat choose_decoder_format(AVCodecContext* context, const AVPixelFormat* offered);

}  // namespace tandra
