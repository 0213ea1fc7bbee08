#include "output/sink/start/sink_feed.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <utility>

namespace tandra::output {

namespace {

double seconds_at(int64_t ticks, int32_t num, int32_t den) {
    return static_cast<double>(ticks) * num / (den < 1 ? 1 : den);
}

int64_t pts_or_zero(const AVPacket& packet) {
    return packet.pts == AV_NOPTS_VALUE ? 0 : packet.pts;
}

// The sink's own writable copy; an empty packet when memory runs out.
EncodedPacket own_copy(const AVPacket& packet, uint64_t slot, int32_t num, int32_t den) {
    EncodedPacket copy = encoded_packet(packet, slot, PacketTimeBase{num, den});
    if (copy.packet && av_packet_make_writable(copy.packet.get()) < 0) {
        copy.packet.reset();
    }
    return copy;
}

}  // namespace

std::vector<std::optional<uint64_t>> slots_of_taken(const std::vector<bool>& taken) {
    std::vector<std::optional<uint64_t>> slots;
    uint64_t next = 0;
    for (bool take : taken) {
        slots.push_back(take ? std::optional<uint64_t>(next++) : std::nullopt);
    }
    return slots;
}

SinkFeed::SinkFeed(std::vector<std::optional<uint64_t>> slot_of, PacketSender lane,
                   std::shared_ptr<SinkStatusCell> status,
                   std::shared_ptr<std::atomic<uint64_t>> offered)
    : slot_of_(std::move(slot_of)),
      lane_(std::move(lane)),
      status_(std::move(status)),
      offered_(std::move(offered)) {}

void SinkFeed::offer(const AVPacket& packet, size_t stream, int32_t time_base_num,
                     int32_t time_base_den) {
    offered_->fetch_add(1, std::memory_order_relaxed);
    if (stream >= slot_of_.size() || !slot_of_[stream] || !lane_) {
        return;
    }
    const uint64_t slot = *slot_of_[stream];
    const bool video = stream == 0;
    const bool key = (packet.flags & AV_PKT_FLAG_KEY) != 0;
    if (!awaiting_keyframe_) {
        forward(own_copy(packet, slot, time_base_num, time_base_den));
        return;
    }
    if (!video) {
        if (pending_.size() >= pending_sound_limit) {
            pending_.pop_front();
            if (count_waiting_drops_) {
                count_drop();
            }
        }
        pending_.push_back(own_copy(packet, slot, time_base_num, time_base_den));
        return;
    }
    if (!key) {
        if (count_waiting_drops_) {
            count_drop();
        }
        return;
    }
    // The awaited keyframe: the sound that ends after it goes first, then the keyframe.
    awaiting_keyframe_ = false;
    const double key_at = seconds_at(pts_or_zero(packet), time_base_num, time_base_den) - 1e-9;
    std::deque<EncodedPacket> held = std::exchange(pending_, {});
    for (EncodedPacket& sound : held) {
        if (!sound.packet) {
            continue;
        }
        const int64_t end = pts_or_zero(*sound.packet) + sound.packet->duration;
        if (seconds_at(end, sound.time_base.num, sound.time_base.den) > key_at) {
            forward(std::move(sound));
        }
    }
    forward(own_copy(packet, slot, time_base_num, time_base_den));
}

void SinkFeed::forward(EncodedPacket packet) {
    if (!lane_) {
        return;
    }
    if (!packet.packet) {
        count_drop();  // no memory for the copy
        return;
    }
    auto sent = lane_->try_send(std::move(packet));
    if (sent) {
        return;
    }
    if (sent.error().kind == SendErrorKind::Full) {
        awaiting_keyframe_ = true;
        count_waiting_drops_ = true;
        count_drop();
        return;
    }
    lane_.reset();  // the writing thread is gone
    pending_.clear();
}

void SinkFeed::count_drop() {
    count_sink_drops(*status_, 1);
}

void SinkFeed::close() {
    pending_.clear();
    if (lane_) {
        lane_->close();
    }
    lane_.reset();
}

PacketSender SinkFeed::swap_lane(PacketSender lane) {
    PacketSender old = lane_ ? std::move(*lane_) : PacketSender();
    lane_ = std::move(lane);
    return old;
}

}  // namespace tandra::output
