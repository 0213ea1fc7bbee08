#include "output/sink/publish/publish_steps.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace tandra::output {

std::span<const uint8_t> publish_bytes(const EncodedPacket& packet) {
    if (!packet.packet || !packet.packet->data || packet.packet->size <= 0) {
        return {};
    }
    return {packet.packet->data, static_cast<size_t>(packet.packet->size)};
}

const std::vector<uint8_t>& track_parameters(const std::vector<std::vector<uint8_t>>& parameters,
                                             uint64_t index) {
    static const std::vector<uint8_t> none;
    return index < parameters.size() ? parameters[index] : none;
}

void publisher_not_started(SinkStatusCell& status, std::string_view error) {
    auto guard = lock_sink_status(status);
    guard->error = std::string(error);
    guard->finished = true;
}

std::expected<std::optional<EncodedPacket>, RecvError> next_publish_packet(
    std::optional<EncodedPacket>& pending, PacketReceiver& packets) {
    std::optional<EncodedPacket> packet = std::move(pending);
    pending.reset();
    if (packet) {
        return packet;
    }
    auto got = packets.recv_timeout(publish_wait);
    if (got) {
        return std::optional<EncodedPacket>(std::move(*got));
    }
    if (got.error() == RecvError::Disconnected) {
        return std::unexpected(RecvError::Disconnected);
    }
    return std::optional<EncodedPacket>();
}

}  // namespace tandra::output
