#include "webrtc/rtp/rtcp_writer.h"

#include <fmt/format.h>

#include "webrtc/rtp/transport_feedback.h"
#include "webrtc/wire/byte_writer.h"

namespace tandra::webrtc {

namespace {

// Writes the header with a length to be filled in by `finish`.
size_t rtcp_begin(std::vector<uint8_t>& out, uint8_t count, uint8_t type) {
    const size_t start = out.size();
    put_u8(out, static_cast<uint8_t>(0x80 | count));
    put_u8(out, type);
    put_u16(out, 0);
    return start;
}

Result<void> rtcp_finish(std::vector<uint8_t>& out, size_t start) {
    const size_t size = out.size() - start;
    if (size % 4 != 0 || size / 4 - 1 > 0xFFFF) {
        out.resize(start);
        return fail("RTCP packet is not a whole number of 32-bit words or is too long");
    }
    store_u16(out, start + 2, static_cast<uint16_t>(size / 4 - 1));
    return {};
}

Result<void> write_blocks(const std::vector<ReportBlock>& blocks, std::vector<uint8_t>& out) {
    for (const ReportBlock& block : blocks) {
        if (block.cumulative_lost < -0x800000 || block.cumulative_lost > 0x7FFFFF) {
            return fail("RTCP cumulative loss does not fit 24 bits");
        }
        put_u32(out, block.ssrc);
        put_u8(out, block.fraction_lost);
        put_u24(out, static_cast<uint32_t>(block.cumulative_lost) & 0xFFFFFFu);
        put_u32(out, block.highest_sequence);
        put_u32(out, block.jitter);
        put_u32(out, block.last_sender_report);
        put_u32(out, block.delay_since_last);
    }
    return {};
}

struct RtcpBodyWriter {
    std::vector<uint8_t>& out;

    Result<void> operator()(const SenderReport& report) const {
        if (report.reports.size() > 31) {
            return fail("RTCP sender report with more than 31 report blocks");
        }
        const size_t start =
            rtcp_begin(out, static_cast<uint8_t>(report.reports.size()), rtcp_type::sender_report);
        put_u32(out, report.ssrc);
        put_u64(out, report.ntp_time);
        put_u32(out, report.rtp_time);
        put_u32(out, report.packet_count);
        put_u32(out, report.octet_count);
        TRY(write_blocks(report.reports, out));
        return rtcp_finish(out, start);
    }

    Result<void> operator()(const ReceiverReport& report) const {
        if (report.reports.size() > 31) {
            return fail("RTCP receiver report with more than 31 report blocks");
        }
        const size_t start = rtcp_begin(out, static_cast<uint8_t>(report.reports.size()),
                                        rtcp_type::receiver_report);
        put_u32(out, report.ssrc);
        TRY(write_blocks(report.reports, out));
        return rtcp_finish(out, start);
    }

    Result<void> operator()(const SourceDescription& description) const {
        if (description.chunks.size() > 31) {
            return fail("RTCP SDES with more than 31 chunks");
        }
        const size_t start = rtcp_begin(out, static_cast<uint8_t>(description.chunks.size()),
                                        rtcp_type::source_description);
        for (const auto& chunk : description.chunks) {
            if (chunk.cname.size() > 255) {
                out.resize(start);
                return fail("RTCP CNAME longer than 255 bytes");
            }
            put_u32(out, chunk.ssrc);
            if (!chunk.cname.empty()) {
                put_u8(out, 1);
                put_u8(out, static_cast<uint8_t>(chunk.cname.size()));
                out.insert(out.end(), chunk.cname.begin(), chunk.cname.end());
            }
            // The end item, then zeros to the next word.
            do {
                out.push_back(0);
            } while ((out.size() - start) % 4 != 0);
        }
        return rtcp_finish(out, start);
    }

    Result<void> operator()(const Nack& nack) const {
        if (nack.lost.empty()) {
            return fail("RTCP NACK without a lost packet");
        }
        const size_t start = rtcp_begin(out, 1, rtcp_type::transport_feedback);
        put_u32(out, nack.sender_ssrc);
        put_u32(out, nack.media_ssrc);
        // An entry takes the numbers after its first while they climb within 16 of it, so the
        // list reads back in the order given.
        uint16_t first = nack.lost.front();
        uint16_t mask = 0;
        uint16_t last_distance = 0;
        for (size_t i = 1; i < nack.lost.size(); ++i) {
            const uint16_t distance = static_cast<uint16_t>(nack.lost[i] - first);
            if (distance > last_distance && distance <= 16) {
                mask = static_cast<uint16_t>(mask | (1u << (distance - 1)));
                last_distance = distance;
                continue;
            }
            put_u16(out, first);
            put_u16(out, mask);
            first = nack.lost[i];
            mask = 0;
            last_distance = 0;
        }
        put_u16(out, first);
        put_u16(out, mask);
        return rtcp_finish(out, start);
    }

    Result<void> operator()(const PictureLossIndication& pli) const {
        const size_t start = rtcp_begin(out, 1, rtcp_type::payload_feedback);
        put_u32(out, pli.sender_ssrc);
        put_u32(out, pli.media_ssrc);
        return rtcp_finish(out, start);
    }

    Result<void> operator()(const FullIntraRequest& fir) const {
        if (fir.entries.empty()) {
            return fail("RTCP FIR without an entry");
        }
        const size_t start = rtcp_begin(out, 4, rtcp_type::payload_feedback);
        put_u32(out, fir.sender_ssrc);
        put_u32(out, 0);
        for (const auto& entry : fir.entries) {
            put_u32(out, entry.ssrc);
            put_u8(out, entry.sequence);
            put_u24(out, 0);
        }
        return rtcp_finish(out, start);
    }

    Result<void> operator()(const Remb& remb) const {
        if (remb.ssrcs.size() > 255) {
            return fail("RTCP REMB for more than 255 SSRCs");
        }
        uint64_t mantissa = remb.bitrate;
        uint32_t exponent = 0;
        while (mantissa > 0x3FFFF) {
            mantissa >>= 1;
            ++exponent;
        }
        const size_t start = rtcp_begin(out, 15, rtcp_type::payload_feedback);
        put_u32(out, remb.sender_ssrc);
        put_u32(out, 0);
        put_bytes(out, std::vector<uint8_t>{'R', 'E', 'M', 'B'});
        put_u8(out, static_cast<uint8_t>(remb.ssrcs.size()));
        put_u24(out, static_cast<uint32_t>((exponent << 18) | mantissa));
        for (uint32_t ssrc : remb.ssrcs) {
            put_u32(out, ssrc);
        }
        return rtcp_finish(out, start);
    }

    Result<void> operator()(const TransportFeedback& feedback) const {
        const size_t start = rtcp_begin(out, 15, rtcp_type::transport_feedback);
        put_u32(out, feedback.sender_ssrc);
        put_u32(out, feedback.media_ssrc);
        if (auto written = write_transport_feedback_body(feedback, out); !written) {
            out.resize(start);
            return written;
        }
        return rtcp_finish(out, start);
    }

    Result<void> operator()(const OtherRtcp& other) const {
        if (other.count > 31) {
            return fail("RTCP count field above 31");
        }
        const size_t start = rtcp_begin(out, other.count, other.packet_type);
        put_bytes(out, other.body);
        // A body that is not whole words is padded, the last byte counting the padding.
        const size_t padding = (4 - other.body.size() % 4) % 4;
        if (padding != 0) {
            out[start] |= 0x20;
            out.resize(out.size() + padding, 0);
            out.back() = static_cast<uint8_t>(padding);
        }
        return rtcp_finish(out, start);
    }
};

}  // namespace

Result<void> write_rtcp(const RtcpPacket& packet, std::vector<uint8_t>& out) {
    const size_t start = out.size();
    auto written = std::visit(RtcpBodyWriter{out}, packet);
    if (!written) {
        out.resize(start);
    }
    return written;
}

Result<std::vector<uint8_t>> write_rtcp_compound(std::span<const RtcpPacket> packets) {
    std::vector<uint8_t> out;
    for (const RtcpPacket& packet : packets) {
        TRY(write_rtcp(packet, out));
    }
    return out;
}

}  // namespace tandra::webrtc
