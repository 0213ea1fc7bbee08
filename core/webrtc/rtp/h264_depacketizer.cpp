#include "webrtc/rtp/h264_depacketizer.h"

#include <optional>

#include <fmt/format.h>

#include "webrtc/rtp/h264_packetizer.h"
#include "webrtc/wire/byte_reader.h"

namespace tandra::webrtc {

Result<std::vector<std::vector<uint8_t>>> depacketize_h264(
    std::span<const std::vector<uint8_t>> payloads) {
    std::vector<std::vector<uint8_t>> nals;
    std::optional<std::vector<uint8_t>> fragmented;
    for (const auto& payload : payloads) {
        if (payload.empty()) {
            return fail("H.264 RTP payload is empty");
        }
        const uint8_t type = payload[0] & 0x1F;
        if (fragmented && type != h264_fu_a) {
            return fail("H.264 FU-A fragments end without their last fragment");
        }
        if (type == h264_stap_a) {
            ByteReader reader(std::span<const uint8_t>(payload).subspan(1));
            if (reader.at_end()) {
                return fail("H.264 STAP-A holds no NAL unit");
            }
            while (!reader.at_end()) {
                const auto size = reader.u16();
                if (!size || *size == 0) {
                    return fail("H.264 STAP-A has a cut or empty NAL unit size");
                }
                const auto nal = reader.take(*size);
                if (!nal) {
                    return fail(fmt::format(
                        "H.264 STAP-A NAL unit of {} bytes runs past the payload", *size));
                }
                nals.emplace_back(nal->begin(), nal->end());
            }
        } else if (type == h264_fu_a) {
            if (payload.size() < 3) {
                return fail("H.264 FU-A is shorter than 3 bytes");
            }
            const bool start = (payload[1] & 0x80) != 0;
            const bool end = (payload[1] & 0x40) != 0;
            if (start == fragmented.has_value()) {
                return fail(start ? "H.264 FU-A starts again before its last fragment"
                                  : "H.264 FU-A continues a NAL unit that never started");
            }
            if (start) {
                fragmented.emplace();
                fragmented->push_back(
                    static_cast<uint8_t>((payload[0] & 0xE0) | (payload[1] & 0x1F)));
            }
            fragmented->insert(fragmented->end(), payload.begin() + 2, payload.end());
            if (end) {
                nals.push_back(std::move(*fragmented));
                fragmented.reset();
            }
        } else if (type >= 1 && type <= 23) {
            nals.push_back(payload);
        } else {
            return fail(
                fmt::format("H.264 RTP payload of type {} is not of packetization mode 1", type));
        }
    }
    if (fragmented) {
        return fail("H.264 FU-A fragments end without their last fragment");
    }
    return nals;
}

std::vector<uint8_t> join_annex_b(std::span<const std::vector<uint8_t>> nal_units) {
    std::vector<uint8_t> stream;
    for (const auto& nal : nal_units) {
        stream.insert(stream.end(), {0, 0, 0, 1});
        stream.insert(stream.end(), nal.begin(), nal.end());
    }
    return stream;
}

}  // namespace tandra::webrtc
