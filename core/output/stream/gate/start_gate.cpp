#include "output/stream/gate/start_gate.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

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
    if (data == nullptr || size == 3) {
        return false;
    }
    const bool annex_b =
        (size >= 3 && data[0] == 0 && data[1] == 0 && data[2] == 1) ||
        (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1);
    if (annex_b) {
        for (size_t i = 0; i + 4 <= size; ++i) {
            if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && (data[i + 3] & 0x1f) == 5) {
                return true;
            }
        }
        return false;
    }
    size_t position = 4;
    while (position < size) {
        const uint64_t length = (uint64_t{data[position - 4]} << 24) |
                                (uint64_t{data[position - 3]} << 16) |
                                (uint64_t{data[position - 2]} << 8) | uint64_t{data[position - 1]};
        if (length == 0 || length > size - position) {
            return false;
        }
        if ((data[position] & 0x1f) == 5) {
            return true;
        }
        position += static_cast<size_t>(length) + 4;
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
