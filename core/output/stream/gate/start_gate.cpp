#include "output/stream/gate/start_gate.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <span>

#include "output/h264/nal_units.h"

namespace tandra::output::stream {

double gate_packet_seconds(const AVPacket* packet, int32_t num, int32_t den) {
    if (packet == nullptr) {
        return 0.0;
    }
    int64_t t = packet->pts;
    if (t == AV_NOPTS_VALUE) {
        t = packet->dts;
    }
    if (t == AV_NOPTS_VALUE) {
        t = 0;
    }
    const double divisor = den < 2 ? 1.0 : static_cast<double>(den);
    return static_cast<double>(t) * static_cast<double>(num) / divisor;
}

bool holds_idr_nal(const uint8_t* data, size_t size) {
    if (data == nullptr) {
        return false;
    }
    const std::span<const uint8_t> bytes(data, size);
    if (h264::is_annex_b(bytes)) {
        return std::ranges::any_of(h264::annex_b_units(bytes), [](h264::Unit unit) {
            return h264::nal_type(unit) == h264::nal_idr;
        });
    }
    for (h264::Unit unit : h264::length_prefixed_units(bytes)) {
        if (unit.empty()) {
            return false;  // a zero length: the data is not length-prefixed after all
        }
        if (h264::nal_type(unit) == h264::nal_idr) {
            return true;
        }
    }
    return false;
}

bool starts_with_idr(const AVPacket* packet) {
    if (packet == nullptr || (packet->flags & AV_PKT_FLAG_KEY) == 0 || packet->data == nullptr ||
        packet->size <= 2) {
        return false;
    }
    return holds_idr_nal(packet->data, static_cast<size_t>(packet->size));
}

}  // namespace tandra::output::stream
