#include "webrtc/rtp/transport_feedback.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "webrtc/wire/byte_reader.h"
#include "webrtc/wire/byte_writer.h"

namespace tandra::webrtc {

namespace {

enum Status : uint8_t { not_received = 0, small_delta = 1, large_delta = 2, reserved = 3 };

constexpr size_t max_run = 0x1FFF;

}  // namespace

Result<void> read_transport_feedback_body(std::span<const uint8_t> body,
                                          TransportFeedback& feedback) {
    ByteReader reader(body);
    const auto base = reader.u16();
    const auto count = reader.u16();
    const auto reference = reader.u24();
    const auto feedback_count = reader.u8();
    if (!base || !count || !reference || !feedback_count) {
        return fail("transport feedback is shorter than its 8-byte start");
    }
    feedback.base_sequence = *base;
    feedback.reference_time = (*reference & 0x800000u) != 0
                                  ? static_cast<int32_t>(*reference) - 0x1000000
                                  : static_cast<int32_t>(*reference);
    feedback.feedback_count = *feedback_count;

    std::vector<uint8_t> statuses;
    statuses.reserve(*count);
    while (statuses.size() < *count) {
        const auto chunk = reader.u16();
        if (!chunk) {
            return fail(fmt::format("transport feedback ends after {} of its {} packet statuses",
                                    statuses.size(), *count));
        }
        const size_t left = *count - statuses.size();
        if ((*chunk & 0x8000) == 0) {
            const size_t run = std::min<size_t>(*chunk & max_run, left);
            statuses.insert(statuses.end(), run, static_cast<uint8_t>((*chunk >> 13) & 3));
        } else if ((*chunk & 0x4000) == 0) {
            for (int i = 0; i < 14 && statuses.size() < *count; ++i) {
                statuses.push_back(static_cast<uint8_t>((*chunk >> (13 - i)) & 1));
            }
        } else {
            for (int i = 0; i < 7 && statuses.size() < *count; ++i) {
                statuses.push_back(static_cast<uint8_t>((*chunk >> (12 - 2 * i)) & 3));
            }
        }
    }

    feedback.packets.clear();
    feedback.packets.reserve(statuses.size());
    for (size_t i = 0; i < statuses.size(); ++i) {
        TransportFeedback::Packet packet;
        packet.sequence = static_cast<uint16_t>(*base + i);
        switch (statuses[i]) {
            case not_received:
                break;
            case small_delta: {
                const auto delta = reader.u8();
                if (!delta) {
                    return fail(fmt::format("transport feedback ends before the delta of packet {}",
                                            packet.sequence));
                }
                packet.received = true;
                packet.delta = *delta;
                break;
            }
            case large_delta: {
                const auto delta = reader.u16();
                if (!delta) {
                    return fail(fmt::format("transport feedback ends before the delta of packet {}",
                                            packet.sequence));
                }
                packet.received = true;
                packet.delta = static_cast<int16_t>(*delta);
                break;
            }
            default:
                return fail(fmt::format("transport feedback gives packet {} the reserved status",
                                        packet.sequence));
        }
        feedback.packets.push_back(packet);
    }
    if (reader.remaining() >= 4) {
        return fail(fmt::format("transport feedback has {} bytes after its last delta",
                                reader.remaining()));
    }
    return {};
}

Result<void> write_transport_feedback_body(const TransportFeedback& feedback,
                                           std::vector<uint8_t>& out) {
    if (feedback.packets.size() > 0xFFFF) {
        return fail("transport feedback for more than 65535 packets");
    }
    if (feedback.reference_time < -0x800000 || feedback.reference_time > 0x7FFFFF) {
        return fail("transport feedback reference time does not fit 24 bits");
    }
    std::vector<uint8_t> statuses;
    statuses.reserve(feedback.packets.size());
    for (size_t i = 0; i < feedback.packets.size(); ++i) {
        const auto& packet = feedback.packets[i];
        if (packet.sequence != static_cast<uint16_t>(feedback.base_sequence + i)) {
            return fail("transport feedback packets do not follow on from the base sequence");
        }
        if (!packet.received) {
            statuses.push_back(not_received);
        } else if (packet.delta >= 0 && packet.delta <= 255) {
            statuses.push_back(small_delta);
        } else if (packet.delta >= std::numeric_limits<int16_t>::min() &&
                   packet.delta <= std::numeric_limits<int16_t>::max()) {
            statuses.push_back(large_delta);
        } else {
            return fail(
                fmt::format("transport feedback delta {} does not fit 16 bits", packet.delta));
        }
    }
    const size_t start = out.size();
    put_u16(out, feedback.base_sequence);
    put_u16(out, static_cast<uint16_t>(statuses.size()));
    put_u24(out, static_cast<uint32_t>(feedback.reference_time) & 0xFFFFFFu);
    put_u8(out, feedback.feedback_count);

    for (size_t i = 0; i < statuses.size();) {
        const size_t left = statuses.size() - i;
        size_t run = 1;
        while (run < left && run < max_run && statuses[i + run] == statuses[i]) {
            ++run;
        }
        if (run >= 7 || run == left) {
            put_u16(out, static_cast<uint16_t>((statuses[i] << 13) | run));
            i += run;
            continue;
        }
        const size_t wide = std::min<size_t>(14, left);
        const bool one_bit = std::all_of(statuses.begin() + static_cast<ptrdiff_t>(i),
                                         statuses.begin() + static_cast<ptrdiff_t>(i + wide),
                                         [](uint8_t s) { return s <= small_delta; });
        if (one_bit && wide == 14) {
            uint16_t chunk = 0x8000;
            for (size_t k = 0; k < 14; ++k) {
                chunk = static_cast<uint16_t>(chunk | (statuses[i + k] << (13 - k)));
            }
            put_u16(out, chunk);
            i += 14;
        } else {
            uint16_t chunk = 0xC000;
            const size_t taken = std::min<size_t>(7, left);
            for (size_t k = 0; k < taken; ++k) {
                chunk = static_cast<uint16_t>(chunk | (statuses[i + k] << (12 - 2 * k)));
            }
            put_u16(out, chunk);
            i += taken;
        }
    }
    for (size_t i = 0; i < statuses.size(); ++i) {
        if (statuses[i] == small_delta) {
            put_u8(out, static_cast<uint8_t>(feedback.packets[i].delta));
        } else if (statuses[i] == large_delta) {
            put_u16(out, static_cast<uint16_t>(static_cast<int16_t>(feedback.packets[i].delta)));
        }
    }
    while ((out.size() - start) % 4 != 0) {
        out.push_back(0);
    }
    return {};
}

}  // namespace tandra::webrtc
