#include "webrtc/rtp/rtx_history.h"

#include "webrtc/wire/byte_writer.h"

namespace tandra::webrtc {

const char* rtx_refusal_text(RtxRefusal refusal) {
    switch (refusal) {
        case RtxRefusal::not_kept:
            return "the packet is not kept for resending";
        case RtxRefusal::resent_enough:
            return "the packet was resent as often as allowed";
        case RtxRefusal::over_budget:
            return "retransmissions are at their share of the rate";
    }
    return "";
}

RtxHistory::RtxHistory(uint32_t rtx_ssrc, uint8_t rtx_payload_type, uint16_t first_rtx_sequence,
                       RtxSettings settings)
    : rtx_ssrc_(rtx_ssrc),
      rtx_payload_type_(rtx_payload_type),
      next_rtx_sequence_(first_rtx_sequence),
      settings_(settings) {}

void RtxHistory::on_sent(std::span<const uint8_t> packet, Instant now) {
    forget_old(now);
    const auto view = read_rtp_packet(packet);
    if (!view) {
        return;
    }
    const uint16_t sequence = view->header.sequence;
    if (packets_.contains(sequence)) {
        // The sequence numbers wrapped within the keep time: the older packet goes.
        std::erase(order_, sequence);
    }
    packets_[sequence] = Kept{std::vector<uint8_t>(packet.begin(), packet.end()), now, 0};
    order_.push_back(sequence);
    window_.push_back(Sent{now, packet.size(), false});
    media_bytes_ += packet.size();
}

std::expected<std::vector<uint8_t>, RtxRefusal> RtxHistory::resend(
    uint16_t sequence, Instant now, std::span<const RtpExtension> extensions) {
    forget_old(now);
    const auto found = packets_.find(sequence);
    if (found == packets_.end()) {
        return std::unexpected(RtxRefusal::not_kept);
    }
    Kept& kept = found->second;
    if (kept.resends >= settings_.max_resends) {
        return std::unexpected(RtxRefusal::resent_enough);
    }
    const auto original = read_rtp_packet(kept.packet);
    RtpHeader header = original->header;
    header.payload_type = rtx_payload_type_;
    header.ssrc = rtx_ssrc_;
    header.sequence = next_rtx_sequence_;
    header.extensions.assign(extensions.begin(), extensions.end());
    std::vector<uint8_t> payload;
    payload.reserve(original->payload.size() + 2);
    put_u16(payload, sequence);
    put_bytes(payload, original->payload);
    auto packet = write_rtp_packet(header, payload);

    const double budget = settings_.share * static_cast<double>(media_bytes_);
    if (static_cast<double>(resent_bytes_ + packet.size()) > budget) {
        return std::unexpected(RtxRefusal::over_budget);
    }
    ++next_rtx_sequence_;
    ++kept.resends;
    window_.push_back(Sent{now, packet.size(), true});
    resent_bytes_ += packet.size();
    return packet;
}

void RtxHistory::forget_old(Instant now) {
    while (!order_.empty()) {
        const auto found = packets_.find(order_.front());
        if (found != packets_.end() && now - found->second.sent < settings_.keep) {
            break;
        }
        if (found != packets_.end()) {
            packets_.erase(found);
        }
        order_.pop_front();
    }
    while (!window_.empty() && now - window_.front().at >= settings_.rate_window) {
        (window_.front().resend ? resent_bytes_ : media_bytes_) -= window_.front().bytes;
        window_.pop_front();
    }
}

}  // namespace tandra::webrtc
