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

// One stream an output takes, as the encode names it: its kind and its index (a sound stream's
// track number).
struct TakenStream {
    uint8_t kind = 0;
    uint64_t index = 0;
};

// The slots of a VOD-safe output's taken streams, in order: the main video is track 0, the AAC
// stream of kind 3 whose index is `vod_track` track 2, the first other AAC stream track 1. A
// further stream gets track 3, which the preamble refuses.
std::vector<VodSafeSlot> vod_safe_slots(const std::vector<TakenStream>& taken, uint64_t vod_track);

// `slots`: one entry per output stream of the connection, in slot order. A slot list that is not
// the three tracks once each is refused at the preamble with invalid data.
std::unique_ptr<stream::RawFlvWriter> make_vod_safe_raw_writer(std::vector<VodSafeSlot> slots);

}  // namespace tandra::output::flv
