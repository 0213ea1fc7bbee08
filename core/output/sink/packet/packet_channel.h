#pragma once
// The channel that carries encoded packets to one sink's writing thread: bounded by the bytes it
// holds and by a count of packets, and never waiting on the sending side. A packet always fits
// into a channel that holds no bytes, so one packet larger than the limit still goes through.
// Packets still queued when the channel ends are unreferenced with it.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>

#include "base/channel.h"
#include "output/sink/packet/encoded_packet.h"

namespace tandra::output {

struct PacketChannel;
PacketChannel make_packet_channel(uint64_t limit_bytes, size_t limit_packets);

namespace packet_channel_detail {
struct Bytes {
    explicit Bytes(uint64_t limit) : limit(limit) {}
    const uint64_t limit;
    std::atomic<uint64_t> queued{0};
};
}  // namespace packet_channel_detail

// Copies are further senders on the same channel; the receiver sees the end once every copy is
// gone or one of them closed the channel.
class PacketSender {
  public:
    using SendResult = std::expected<void, SendError<EncodedPacket>>;

    PacketSender() = default;

    // Queues the packet when it fits; never waits. Full (the packet handed back) when the bytes
    // or the count would go beyond the limits; Closed when the receiver is gone or the channel
    // was closed.
    SendResult try_send(EncodedPacket packet) const;
    // Queues the packet, waiting for room by the count of packets (a waiting sender loses
    // nothing, so the byte limit does not apply); Closed when the receiver is gone or the channel
    // was closed.
    SendResult send(EncodedPacket packet) const;
    // Ends the channel for every sender; the receiver still gets what is queued.
    void close() const;
    uint64_t queued_bytes() const;
    uint64_t limit_bytes() const;

  private:
    friend PacketChannel make_packet_channel(uint64_t, size_t);
    Sender<EncodedPacket> sender_;
    std::shared_ptr<packet_channel_detail::Bytes> bytes_;
};

class PacketReceiver {
  public:
    using RecvResult = std::expected<EncodedPacket, RecvError>;

    PacketReceiver() = default;

    RecvResult recv();
    RecvResult recv_timeout(std::chrono::milliseconds timeout);
    RecvResult try_recv();
    // Refuses further packets; what is queued can still be taken.
    void close();

  private:
    friend PacketChannel make_packet_channel(uint64_t, size_t);
    RecvResult taken(RecvResult result);
    Receiver<EncodedPacket> receiver_;
    std::shared_ptr<packet_channel_detail::Bytes> bytes_;
};

struct PacketChannel {
    PacketSender sender;
    PacketReceiver receiver;
};

// A limit of 0 bytes is no byte limit; a count of 0 is taken as 1.
PacketChannel make_packet_channel(uint64_t limit_bytes, size_t limit_packets);

}  // namespace tandra::output
