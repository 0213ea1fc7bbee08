#pragma once
// The start of a VOD-safe FLV stream: the three tracks checked, an empty writer, and the bytes
// before the first packet: the FLV file header, the "onMetaData" script tag, and the sequence
// headers of the main audio, the VOD-safe audio and the video, all at time 0.

#include <cstdint>
#include <expected>
#include <span>
#include <utility>

#include "output/flv/vod_safe_writer.h"

struct AVCodecParameters;

namespace tandra::output::flv {

// One of the stream's encoded tracks: its kind as the encode numbers them (0 the main video, 1 a
// further video, 2 and 3 AAC audio, 4 Opus), its codec parameters and its time base.
struct FlvTrack {
    uint8_t kind = 0;
    const AVCodecParameters* codec = nullptr;
    int32_t num = 1;
    int32_t den = 1;
};

struct FlvStreamStart {
    VodSafeFlvWriter writer;
    Bytes header;
};

// How the metadata tag begins: "@setDataFrame" then "onMetaData", or "onMetaData" alone for a
// transport that puts "@setDataFrame" in front of every script tag it sends itself (FFmpeg's
// RTMP protocol does).
enum class MetadataCall : uint8_t { SetDataFrame, OnMetaDataOnly };

// Exactly three tracks: H.264 video of kind 0, then the main and the VOD-safe audio, AAC of kind
// 2 or 3 with their AudioSpecificConfig. Anything else, or video header data the AVC
// configuration record can't be made from, is invalid data.
std::expected<FlvStreamStart, int> write_flv_stream_header(
    std::span<const FlvTrack> tracks, MetadataCall call = MetadataCall::SetDataFrame);

}  // namespace tandra::output::flv
