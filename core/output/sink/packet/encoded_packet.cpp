#include "output/sink/packet/encoded_packet.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace tandra::output {

void PacketFree::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}

size_t EncodedPacket::size() const {
    return packet && packet->size > 0 ? static_cast<size_t>(packet->size) : 0;
}

bool EncodedPacket::keyframe() const {
    return packet && (packet->flags & AV_PKT_FLAG_KEY) != 0;
}

PacketPtr share_packet(const AVPacket& packet) {
    return PacketPtr(av_packet_clone(&packet));
}

EncodedPacket encoded_packet(const AVPacket& packet, uint64_t slot, PacketTimeBase time_base) {
    return EncodedPacket{share_packet(packet), slot, time_base, std::nullopt};
}

}  // namespace tandra::output
