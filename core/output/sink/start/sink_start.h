#pragma once
// Starting an output's sink from what the encode opens it with: the destination's writing thread
// by target kind (files get the muxer's, RTMP, RTMPS and SRT servers the push's once their address
// passes its check, any other stream address is refused before anything opens it, WHIP and Quillet
// targets get the publishing threads when the build gives publishers; the kinds this build cannot
// write are refused with a clear text), its lane bounded by packets and bytes, and the feed the
// encode thread hands packets to. This is the sink maker of the real engine.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>

#include "output/encode_body/output_sink.h"
#include "output/engine/thread/encode_thread_args.h"
#include "output/errors/output_error.h"
#include "output/sink/start/publish_start.h"
#include "output/sink/start/push_writer.h"
#include "output/sink/start/sink_writer.h"
#include "output/sink/start/started_sink.h"

namespace tandra::output {

inline constexpr size_t lane_packets = 1200;
// A recording's lane: waited on when full, so it loses nothing; it holds the muxer's own count
// (and at least 10 s of bytes), so a disk that stalls for a moment does not hold up the encode
// that the live streams share.
inline constexpr size_t file_lane_packets = muxer_channel_packets;

// The bytes a sink's packet channel may hold: the taken streams' bytes of 4 s (a stream) or 10 s
// (a file), plus 16 MiB; a file's never less than the muxer's own default.
uint64_t lane_byte_limit(bool file, uint64_t bits_per_second);

// `writer` starts the writing thread of a file or a stream; the muxer's or the push's unless a
// caller gives its own. An Opus target
// is published over WHIP and a layered target over Quillet when `publishers` has a publisher for
// it; without one they are refused. A push takes its reconnect flag from `reconnects` when that
// finds one for it.
std::expected<OutputSinkPtr, OutputError> start_sink(const SinkOpening& opening,
                                                     const SinkTimes& times = {},
                                                     const WriterStart& writer = {},
                                                     const PublisherFactory& publishers = {},
                                                     const PushReconnects& reconnects = {});

// The engine's sink maker: `start_sink` with the given limits, publishers and reconnect flags.
SinkMaker studio_sink_maker(SinkTimes times = {}, PublisherFactory publishers = {},
                            PushReconnects reconnects = {});

// The real encode body with the real sinks: what the studio's encodes are started with; with
// `publishers`, Opus and layered targets are published through them (whip_publishers gives the
// studio's WHIP publisher).
EncodeParts studio_encode_parts();
EncodeParts studio_encode_parts(PublisherFactory publishers);
EncodeParts studio_encode_parts(PublisherFactory publishers, PushReconnects reconnects);

}  // namespace tandra::output
