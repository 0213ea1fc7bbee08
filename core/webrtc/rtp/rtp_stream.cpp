#include "webrtc/rtp/rtp_stream.h"

namespace tandra::webrtc {

RtpStream::RtpStream(uint32_t ssrc, uint8_t payload_type, uint16_t first_sequence)
    : ssrc_(ssrc), payload_type_(payload_type), next_sequence_(first_sequence) {}

std::vector<std::vector<uint8_t>> RtpStream::packets(std::span<const std::vector<uint8_t>> payloads,
                                                     uint32_t timestamp, bool marker_on_last,
                                                     TransportWideSequence* transport_wide) {
    std::vector<std::vector<uint8_t>> packets;
    packets.reserve(payloads.size());
    RtpHeader header;
    header.payload_type = payload_type_;
    header.timestamp = timestamp;
    header.ssrc = ssrc_;
    for (size_t i = 0; i < payloads.size(); ++i) {
        header.sequence = next_sequence_++;
        header.marker = marker_on_last && i + 1 == payloads.size();
        header.extensions.clear();
        if (transport_wide != nullptr) {
            const uint16_t number = transport_wide->next++;
            header.extensions.push_back(
                RtpExtension{transport_wide->extension_id,
                             {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)}});
        }
        packets.push_back(write_rtp_packet(header, payloads[i]));
        // The sender report's counts wrap, as the standard has them.
        ++packets_sent_;
        octets_sent_ += static_cast<uint32_t>(payloads[i].size());
    }
    return packets;
}

}  // namespace tandra::webrtc
