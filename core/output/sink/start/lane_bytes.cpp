#include "output/sink/start/lane_bytes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/mem.h>
}

#include <cstring>

namespace tandra::output {

namespace {

struct Charge {
    std::shared_ptr<LaneBytes> bytes;
    uint64_t size = 0;
};

void release_charged(void* opaque, uint8_t* data) {
    auto* charge = static_cast<Charge*>(opaque);
    charge->bytes->held.fetch_sub(charge->size, std::memory_order_acq_rel);
    av_free(data);
    delete charge;
}

}  // namespace

bool lane_over_limit(const LaneBytes& bytes, uint64_t own_size) {
    const uint64_t held = bytes.held.load(std::memory_order_acquire);
    return held > own_size && held > bytes.limit;
}

PacketPtr charged_copy(const AVPacket& packet, const std::shared_ptr<LaneBytes>& bytes) {
    PacketPtr copy(av_packet_alloc());
    if (!copy || av_packet_copy_props(copy.get(), &packet) < 0) {
        return nullptr;
    }
    const size_t size = packet.size > 0 ? static_cast<size_t>(packet.size) : 0;
    auto* data = static_cast<uint8_t*>(av_malloc(size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!data) {
        return nullptr;
    }
    if (size > 0) {
        std::memcpy(data, packet.data, size);
    }
    std::memset(data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    auto* charge = new Charge{bytes, size};
    AVBufferRef* buffer =
        av_buffer_create(data, size + AV_INPUT_BUFFER_PADDING_SIZE, release_charged, charge, 0);
    if (!buffer) {
        av_free(data);
        delete charge;
        return nullptr;
    }
    bytes->held.fetch_add(size, std::memory_order_acq_rel);
    copy->buf = buffer;
    copy->data = buffer->data;
    copy->size = static_cast<int>(size);
    return copy;
}

}  // namespace tandra::output
