#pragma once
// Packets for the publishing sinks' tests: given bytes, slot, time base, time and keyframe flag.

extern "C" {
#include <libavcodec/packet.h>
}

#include <cstdint>
#include <cstring>
#include <vector>

#include "output/sink/packet/encoded_packet.h"

namespace tandra::output::publish_test {

inline EncodedPacket test_packet(uint64_t slot, PacketTimeBase time_base, int64_t pts,
                                 std::vector<uint8_t> bytes, bool keyframe = false) {
    EncodedPacket packet;
    packet.packet = PacketPtr(av_packet_alloc());
    if (!bytes.empty() && av_new_packet(packet.packet.get(), static_cast<int>(bytes.size())) == 0) {
        std::memcpy(packet.packet->data, bytes.data(), bytes.size());
    }
    packet.packet->pts = pts;
    packet.packet->dts = pts;
    if (keyframe) {
        packet.packet->flags |= AV_PKT_FLAG_KEY;
    }
    packet.slot = slot;
    packet.time_base = time_base;
    return packet;
}

}  // namespace tandra::output::publish_test
