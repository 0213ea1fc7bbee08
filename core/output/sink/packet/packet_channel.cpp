#include "output/sink/packet/packet_channel.h"

#include <utility>

namespace tandra::output {

PacketSender::SendResult PacketSender::try_send(EncodedPacket packet) const {
    if (!bytes_) {
        return std::unexpected(SendError<EncodedPacket>{SendErrorKind::Closed, std::move(packet)});
    }
    const uint64_t size = packet.size();
    const uint64_t before = bytes_->queued.fetch_add(size);
    if (bytes_->limit != 0 && before != 0 && before + size > bytes_->limit) {
        bytes_->queued.fetch_sub(size);
        return std::unexpected(SendError<EncodedPacket>{SendErrorKind::Full, std::move(packet)});
    }
    SendResult sent = sender_.try_send(std::move(packet));
    if (!sent) {
        bytes_->queued.fetch_sub(size);
    }
    return sent;
}

PacketSender::SendResult PacketSender::send(EncodedPacket packet) const {
    if (!bytes_) {
        return std::unexpected(SendError<EncodedPacket>{SendErrorKind::Closed, std::move(packet)});
    }
    const uint64_t size = packet.size();
    bytes_->queued.fetch_add(size);
    SendResult sent = sender_.send(std::move(packet));
    if (!sent) {
        bytes_->queued.fetch_sub(size);
    }
    return sent;
}

void PacketSender::close() const {
    sender_.close();
}

uint64_t PacketSender::queued_bytes() const {
    return bytes_ ? bytes_->queued.load() : 0;
}

uint64_t PacketSender::limit_bytes() const {
    return bytes_ ? bytes_->limit : 0;
}

PacketReceiver::RecvResult PacketReceiver::taken(RecvResult result) {
    if (result && bytes_) {
        bytes_->queued.fetch_sub(result->size());
    }
    return result;
}

PacketReceiver::RecvResult PacketReceiver::recv() {
    return taken(receiver_.recv());
}

PacketReceiver::RecvResult PacketReceiver::recv_timeout(std::chrono::milliseconds timeout) {
    return taken(receiver_.recv_timeout(timeout));
}

PacketReceiver::RecvResult PacketReceiver::try_recv() {
    return taken(receiver_.try_recv());
}

void PacketReceiver::close() {
    receiver_.close();
}

PacketChannel make_packet_channel(uint64_t limit_bytes, size_t limit_packets) {
    auto [sender, receiver] = make_channel<EncodedPacket>(limit_packets);
    auto bytes = std::make_shared<packet_channel_detail::Bytes>(limit_bytes);
    PacketChannel channel;
    channel.sender.sender_ = std::move(sender);
    channel.sender.bytes_ = bytes;
    channel.receiver.receiver_ = std::move(receiver);
    channel.receiver.bytes_ = std::move(bytes);
    return channel;
}

}  // namespace tandra::output
