#pragma once
// The VOD-safe FLV writer as the push's connection takes a raw FLV writer: the connection's
// output streams (its slots) are mapped onto the writer's three tracks, the stream header is the
// preamble (its metadata without "@setDataFrame", which FFmpeg's RTMP protocol adds to every
// script tag it sends), and the queued tags are the end.

#include <cstdint>
#include <memory>
#include <vector>

#include "output/stream/connection/stream_connection.h"

namespace tandra::output::flv {

// What one slot of the connection is to the writer: its track (0 video, 1 main audio, 2 VOD-safe
// audio) and its kind as the encode numbers them.
struct VodSafeSlot {
    uint8_t track = 0;
    uint8_t kind = 0;
};

// `slots`: one entry per output stream of the connection, in slot order. A slot list that is not
// the three tracks once each is refused at the preamble with invalid data.
std::unique_ptr<stream::RawFlvWriter> make_vod_safe_raw_writer(std::vector<VodSafeSlot> slots);

}  // namespace tandra::output::flv
