#include "webrtc/rtp/h264_packetizer.h"

#include <algorithm>

#include <fmt/format.h>

#include "output/h264/nal_units.h"
#include "webrtc/wire/byte_writer.h"

namespace tandra::webrtc {

namespace {

uint8_t nal_type(std::span<const uint8_t> nal) {
    return nal[0] & 0x1F;
}

bool is_parameter_set(std::span<const uint8_t> nal) {
    return nal_type(nal) == 7 || nal_type(nal) == 8;
}

void fragment(std::span<const uint8_t> nal, size_t max_payload,
              std::vector<std::vector<uint8_t>>& out) {
    const uint8_t indicator = static_cast<uint8_t>((nal[0] & 0xE0) | h264_fu_a);
    const uint8_t type = nal_type(nal);
    const size_t room = max_payload - 2;
    for (size_t at = 1; at < nal.size(); at += room) {
        const size_t size = std::min(room, nal.size() - at);
        std::vector<uint8_t> payload;
        payload.reserve(size + 2);
        payload.push_back(indicator);
        const bool start = at == 1;
        const bool end = at + size == nal.size();
        payload.push_back(static_cast<uint8_t>((start ? 0x80 : 0) | (end ? 0x40 : 0) | type));
        put_bytes(payload, nal.subspan(at, size));
        out.push_back(std::move(payload));
    }
}

std::vector<uint8_t> aggregate(std::span<const std::span<const uint8_t>> nals) {
    uint8_t forbidden = 0;
    uint8_t importance = 0;
    for (const auto& nal : nals) {
        forbidden |= nal[0] & 0x80;
        importance = std::max<uint8_t>(importance, nal[0] & 0x60);
    }
    std::vector<uint8_t> payload;
    payload.push_back(static_cast<uint8_t>(forbidden | importance | h264_stap_a));
    for (const auto& nal : nals) {
        put_u16(payload, static_cast<uint16_t>(nal.size()));
        put_bytes(payload, nal);
    }
    return payload;
}

}  // namespace

std::vector<std::span<const uint8_t>> split_annex_b(std::span<const uint8_t> stream) {
    std::vector<std::span<const uint8_t>> nals;
    for (const auto& unit : output::h264::annex_b_units(stream)) {
        const auto nal = output::h264::without_trailing_zeros(unit);
        if (nal.size() == 1 && nal[0] == 0) {
            continue;  // zeros only: no NAL unit
        }
        nals.push_back(nal);
    }
    return nals;
}

Result<std::vector<std::vector<uint8_t>>> packetize_h264(std::span<const uint8_t> access_unit,
                                                         size_t max_payload) {
    if (max_payload < 3) {
        return fail(fmt::format("an RTP payload of {} bytes cannot carry H.264", max_payload));
    }
    const auto nals = split_annex_b(access_unit);
    if (nals.empty()) {
        return fail("the H.264 access unit holds no NAL unit");
    }
    std::vector<std::vector<uint8_t>> payloads;
    for (size_t i = 0; i < nals.size();) {
        if (is_parameter_set(nals[i])) {
            // As many parameter sets in a row as fit one STAP-A.
            size_t size = 1;
            size_t count = 0;
            while (i + count < nals.size() && is_parameter_set(nals[i + count]) &&
                   size + 2 + nals[i + count].size() <= max_payload &&
                   nals[i + count].size() <= 0xFFFF) {
                size += 2 + nals[i + count].size();
                ++count;
            }
            if (count >= 2) {
                payloads.push_back(
                    aggregate(std::span<const std::span<const uint8_t>>(nals).subspan(i, count)));
                i += count;
                continue;
            }
        }
        const auto nal = nals[i];
        if (nal.size() <= max_payload) {
            payloads.emplace_back(nal.begin(), nal.end());
        } else {
            fragment(nal, max_payload, payloads);
        }
        ++i;
    }
    return payloads;
}

}  // namespace tandra::webrtc
