#pragma once
// The stream delay of the real outputs: it holds the encoder's packets and hands them to the
// sink's packet channel, with its own input bounded by bytes as every sink channel is.

#include <cstdint>
#include <expected>

#include "output/delay/stream_delay.h"
#include "output/errors/output_error.h"
#include "output/sink/packet/encoded_packet.h"
#include "output/sink/packet/packet_channel.h"

namespace tandra::output {

template <>
struct DelayPacketFacts<EncodedPacket> {
    static uint64_t bytes(const EncodedPacket& packet) { return packet.size(); }
    // A keyframe of the video stream, slot 0.
    static bool opens_picture_group(const EncodedPacket& packet) {
        return packet.slot == 0 && packet.keyframe();
    }
};

struct EncodedDelayChannels {
    using Output = PacketSender;
    using InputSender = PacketSender;
    using InputReceiver = PacketReceiver;
    static PacketChannel make_input(size_t packets, uint64_t bytes) {
        return make_packet_channel(bytes, packets);
    }
};

using DelayJob = DelayJobOf<EncodedPacket, EncodedDelayChannels>;
using DelayHandle = DelayHandleOf<EncodedPacket, EncodedDelayChannels>;
using EncodedDelayRun = DelayRun<EncodedPacket, EncodedDelayChannels>;

// Starts "tandra-out-delay" for a sink. An input without a byte limit (`input_bytes` 0) is given
// the delay's budget as its limit: the input never holds more than the delay may.
std::expected<DelayHandle, OutputError> start_stream_delay(DelayJob job);

}  // namespace tandra::output
