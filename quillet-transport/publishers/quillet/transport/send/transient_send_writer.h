// Sits between the QUIC connection and the UDP writer: a datagram the operating system refuses
// for a moment (interrupted, would block, no buffer space) is kept and resent with a growing
// delay for up to two seconds, then given up as lost, instead of failing the connection. QUIC's
// own loss recovery covers a packet given up. Loop thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillet/transport/send/packet_writer.h"

namespace quillet::transport {

class TransientSendWriter : public PacketWriter {
public:
    // Microseconds of the event loop's clock.
    using Clock = std::function<int64_t()>;

    TransientSendWriter(std::unique_ptr<PacketWriter> inner, Clock clock);

    WriteResult WritePacket(const uint8_t* data, size_t length, const PacketPath& path,
                            const PacketParams& params) override;
    bool IsWriteBlocked() const override;
    // Forwarded to the inner writer; a held packet stays held.
    void SetWritable() override;

    static constexpr int kNothing = 0;     // nothing held, or not yet due
    static constexpr int kStillHeld = 1;   // next retry scheduled
    static constexpr int kHoldEnded = 2;   // sent or given up: the connection may write again
    static constexpr int kHardError = 3;   // the code is in last_hard_error()

    // When the held packet is next retried; the loop never waits past it.
    std::optional<int64_t> NextRetryTime() const;
    int RetryHeld(int64_t now_us);

    uint64_t held_count() const { return held_count_; }
    uint64_t refusals() const { return refusals_; }
    uint64_t sent_after_hold() const { return sent_after_hold_; }
    uint64_t dropped() const { return dropped_; }
    int64_t longest_hold_ms() const { return longest_hold_ms_; }
    int last_hard_error() const { return last_hard_error_; }
    int last_transient_error() const { return last_transient_error_; }
    bool holding() const { return held_ != nullptr; }

    static bool IsTransient(int error_code);
    // "ENOBUFS (105, no buffer space)", or "error N" for a code not named here.
    static std::string DescribeSendError(int error_code);

private:
    struct HeldPacket {
        std::vector<uint8_t> bytes;
        PacketPath path;
        PacketParams params;
        int64_t first_refusal = 0;
        int64_t next_retry = 0;
        int64_t interval = 1000;
        int32_t resends = 0;
        int error = 0;
    };

    void report_outcome(const char* outcome, int64_t now_us);
    void summary_check(int64_t now_us);

    std::unique_ptr<PacketWriter> inner_;
    Clock clock_;
    std::unique_ptr<HeldPacket> held_;
    int last_hard_error_ = 0;
    uint64_t refusals_ = 0;
    uint64_t held_count_ = 0;
    uint64_t sent_after_hold_ = 0;
    uint64_t dropped_ = 0;
    int64_t longest_hold_ms_ = 0;
    int last_transient_error_ = 0;
    uint64_t reports_ = 0;
    uint64_t summary_count_ = 0;
    uint64_t summary_dropped_ = 0;
    int64_t summary_longest_ms_ = 0;
    int64_t next_summary_ = 0;
};

}  // namespace quillet::transport
