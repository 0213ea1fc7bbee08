#include "webrtc/rtp/rtcp_reader.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "webrtc/rtp/transport_feedback.h"
#include "webrtc/wire/byte_reader.h"

namespace tandra::webrtc {

namespace {

constexpr size_t report_block_size = 24;

ReportBlock read_report_block(ByteReader& reader) {
    ReportBlock block;
    block.ssrc = *reader.u32();
    block.fraction_lost = *reader.u8();
    const uint32_t lost = *reader.u24();
    block.cumulative_lost = (lost & 0x800000u) != 0 ? static_cast<int32_t>(lost) - 0x1000000
                                                    : static_cast<int32_t>(lost);
    block.highest_sequence = *reader.u32();
    block.jitter = *reader.u32();
    block.last_sender_report = *reader.u32();
    block.delay_since_last = *reader.u32();
    return block;
}

Result<RtcpPacket> read_sender_report(std::span<const uint8_t> body, uint8_t count) {
    if (body.size() < 24 + count * report_block_size) {
        return fail(fmt::format("RTCP sender report of {} bytes is too short for {} report blocks",
                                body.size(), count));
    }
    ByteReader reader(body);
    SenderReport report;
    report.ssrc = *reader.u32();
    report.ntp_time = *reader.u64();
    report.rtp_time = *reader.u32();
    report.packet_count = *reader.u32();
    report.octet_count = *reader.u32();
    for (uint8_t i = 0; i < count; ++i) {
        report.reports.push_back(read_report_block(reader));
    }
    return report;
}

Result<RtcpPacket> read_receiver_report(std::span<const uint8_t> body, uint8_t count) {
    if (body.size() < 4 + count * report_block_size) {
        return fail(
            fmt::format("RTCP receiver report of {} bytes is too short for {} report blocks",
                        body.size(), count));
    }
    ByteReader reader(body);
    ReceiverReport report;
    report.ssrc = *reader.u32();
    for (uint8_t i = 0; i < count; ++i) {
        report.reports.push_back(read_report_block(reader));
    }
    return report;
}

Result<RtcpPacket> read_source_description(std::span<const uint8_t> body, uint8_t count) {
    ByteReader reader(body);
    SourceDescription description;
    for (uint8_t i = 0; i < count; ++i) {
        const auto ssrc = reader.u32();
        if (!ssrc) {
            return fail(fmt::format("RTCP SDES counts {} chunks but holds {}", count, i));
        }
        SourceDescription::Chunk chunk{*ssrc, {}};
        bool named = false;
        for (;;) {
            const auto type = reader.u8();
            if (!type) {
                return fail(fmt::format("RTCP SDES chunk of {} ends without its end item", *ssrc));
            }
            if (*type == 0) {
                break;
            }
            const auto length = reader.u8();
            const auto text = length ? reader.take(*length) : std::nullopt;
            if (!text) {
                return fail(fmt::format("RTCP SDES item {} runs past the packet", *type));
            }
            if (*type == 1 && !named) {
                chunk.cname.assign(text->begin(), text->end());
                named = true;
            }
        }
        // The end item is followed by zeros up to the next 32-bit boundary.
        reader.skip(std::min((4 - reader.position() % 4) % 4, reader.remaining()));
        description.chunks.push_back(std::move(chunk));
    }
    return description;
}

Result<RtcpPacket> read_transport_layer_feedback(std::span<const uint8_t> body, uint8_t format) {
    ByteReader reader(body);
    const uint32_t sender = *reader.u32();
    const uint32_t media = *reader.u32();
    if (format == 1) {
        if (reader.remaining() == 0 || reader.remaining() % 4 != 0) {
            return fail(fmt::format("RTCP NACK has {} bytes of entries, not a multiple of 4",
                                    reader.remaining()));
        }
        Nack nack{sender, media, {}};
        while (!reader.at_end()) {
            const uint16_t first = *reader.u16();
            const uint16_t mask = *reader.u16();
            nack.lost.push_back(first);
            for (int bit = 0; bit < 16; ++bit) {
                if ((mask >> bit) & 1) {
                    nack.lost.push_back(static_cast<uint16_t>(first + bit + 1));
                }
            }
        }
        return nack;
    }
    if (format == 15) {
        TransportFeedback feedback;
        feedback.sender_ssrc = sender;
        feedback.media_ssrc = media;
        TRY(read_transport_feedback_body(body.subspan(8), feedback));
        return feedback;
    }
    return OtherRtcp{rtcp_type::transport_feedback, format,
                     std::vector<uint8_t>(body.begin(), body.end())};
}

Result<RtcpPacket> read_payload_feedback(std::span<const uint8_t> body, uint8_t format) {
    ByteReader reader(body);
    const uint32_t sender = *reader.u32();
    const uint32_t media = *reader.u32();
    if (format == 1) {
        return PictureLossIndication{sender, media};
    }
    if (format == 4) {
        if (reader.remaining() == 0 || reader.remaining() % 8 != 0) {
            return fail(fmt::format("RTCP FIR has {} bytes of entries, not a multiple of 8",
                                    reader.remaining()));
        }
        FullIntraRequest request{sender, {}};
        while (!reader.at_end()) {
            FullIntraRequest::Entry entry;
            entry.ssrc = *reader.u32();
            entry.sequence = *reader.u8();
            reader.skip(3);
            request.entries.push_back(entry);
        }
        return request;
    }
    if (format == 15 && body.size() >= 12 && body[8] == 'R' && body[9] == 'E' && body[10] == 'M' &&
        body[11] == 'B') {
        reader.skip(4);
        const auto count = reader.u8();
        const auto rate = reader.u24();
        if (!count || !rate) {
            return fail("RTCP REMB ends before its bitrate");
        }
        if (reader.remaining() < size_t{*count} * 4) {
            return fail(fmt::format("RTCP REMB names {} SSRCs but has room for {}", *count,
                                    reader.remaining() / 4));
        }
        const unsigned exponent = *rate >> 18;
        const uint64_t mantissa = *rate & 0x3FFFF;
        if (exponent > 0 && mantissa > (UINT64_MAX >> exponent)) {
            return fail("RTCP REMB bitrate does not fit 64 bits");
        }
        Remb remb{sender, mantissa << exponent, {}};
        for (uint8_t i = 0; i < *count; ++i) {
            remb.ssrcs.push_back(*reader.u32());
        }
        return remb;
    }
    return OtherRtcp{rtcp_type::payload_feedback, format,
                     std::vector<uint8_t>(body.begin(), body.end())};
}

}  // namespace

bool looks_like_rtcp(std::span<const uint8_t> datagram) {
    return datagram.size() >= 4 && (datagram[0] >> 6) == 2 && datagram[1] >= 192 &&
           datagram[1] <= 223;
}

Result<std::vector<RtcpPacket>> read_rtcp_compound(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        return fail("RTCP packet is empty");
    }
    std::vector<RtcpPacket> packets;
    ByteReader reader(bytes);
    while (!reader.at_end()) {
        const size_t offset = reader.position();
        const auto header = reader.take(4);
        if (!header) {
            return fail(fmt::format("RTCP packet at byte {} is cut inside its header", offset));
        }
        const uint8_t first = (*header)[0];
        const uint8_t type = (*header)[1];
        const size_t size = (size_t{(*header)[2]} << 8 | (*header)[3]) * 4;
        if ((first >> 6) != 2) {
            return fail(
                fmt::format("RTCP packet at byte {} has version {}, not 2", offset, first >> 6));
        }
        const auto whole_body = reader.take(size);
        if (!whole_body) {
            return fail(fmt::format("RTCP packet of type {} says {} bytes but {} are left", type,
                                    size + 4, reader.remaining() + 4));
        }
        auto body = *whole_body;
        if ((first & 0x20) != 0) {
            const size_t padding = body.empty() ? 0 : body.back();
            if (padding == 0 || padding > body.size()) {
                return fail(fmt::format("RTCP packet of type {} has padding of {} bytes in {}",
                                        type, padding, body.size()));
            }
            body = body.first(body.size() - padding);
        }
        const uint8_t count = first & 0x1F;
        Result<RtcpPacket> packet = fail("");
        switch (type) {
            case rtcp_type::sender_report:
                packet = read_sender_report(body, count);
                break;
            case rtcp_type::receiver_report:
                packet = read_receiver_report(body, count);
                break;
            case rtcp_type::source_description:
                packet = read_source_description(body, count);
                break;
            case rtcp_type::transport_feedback:
            case rtcp_type::payload_feedback:
                if (body.size() < 8) {
                    return fail(fmt::format(
                        "RTCP feedback of type {} is {} bytes, shorter than its two SSRCs", type,
                        body.size()));
                }
                packet = type == rtcp_type::transport_feedback
                             ? read_transport_layer_feedback(body, count)
                             : read_payload_feedback(body, count);
                break;
            default:
                packet = OtherRtcp{type, count, std::vector<uint8_t>(body.begin(), body.end())};
                break;
        }
        if (!packet) {
            return std::unexpected(packet.error());
        }
        packets.push_back(std::move(*packet));
    }
    return packets;
}

}  // namespace tandra::webrtc
