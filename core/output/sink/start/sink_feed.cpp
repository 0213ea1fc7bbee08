#include "output/sink/start/sink_feed.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <utility>

#include "base/saturate.h"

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
                   std::shared_ptr<std::atomic<uint64_t>> offered, SinkFeedMode mode,
                   SinkFeedTimes times)
    : slot_of_(std::move(slot_of)),
      lane_(std::move(lane)),
      status_(std::move(status)),
      offered_(std::move(offered)),
      mode_(mode),
      times_(std::move(times)) {}

EncodedPacket SinkFeed::copy_of(const AVPacket& packet, size_t stream, uint64_t slot,
                                int32_t time_base_num, int32_t time_base_den) const {
    EncodedPacket copy = own_copy(packet, slot, time_base_num, time_base_den);
    if (stream == 0 && times_.beat && packet.pts != AV_NOPTS_VALUE) {
        if (const auto made = picture_instant(*times_.beat, packet.pts, time_base_num,
                                              time_base_den)) {
            copy.shown_at = *made + std::chrono::duration_cast<
                                        std::chrono::steady_clock::duration>(times_.delay);
        }
    }
    return copy;
}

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
        if (!video && sound_floor_s_) {
            const int64_t end = pts_or_zero(packet) + packet.duration;
            if (seconds_at(end, time_base_num, time_base_den) <= *sound_floor_s_) {
                return;
            }
            sound_floor_s_.reset();
        }
        forward(copy_of(packet, stream, slot, time_base_num, time_base_den));
        return;
    }
    if (!video) {
        const size_t limit = mode_.blocking ? recording_pending_sound_limit : pending_sound_limit;
        if (pending_.size() >= limit) {
            pending_.pop_front();
            if (count_waiting_drops_ || mode_.blocking) {
                count_dropped();
            }
        }
        pending_.push_back(copy_of(packet, stream, slot, time_base_num, time_base_den));
        return;
    }
    if (!key || (start_floor_ && (packet.pts == AV_NOPTS_VALUE || packet.pts < *start_floor_))) {
        if (count_waiting_drops_) {
            count_dropped(true);
        }
        return;
    }
    // The awaited keyframe: the sound that ends after it goes first, then the keyframe.
    awaiting_keyframe_ = false;
    start_floor_.reset();
    const double key_at = seconds_at(pts_or_zero(packet), time_base_num, time_base_den) - 1e-9;
    std::deque<EncodedPacket> held = std::exchange(pending_, {});
    bool held_sound_passed = false;
    for (EncodedPacket& sound : held) {
        if (!sound.packet) {
            continue;
        }
        const int64_t end = pts_or_zero(*sound.packet) + sound.packet->duration;
        if (seconds_at(end, sound.time_base.num, sound.time_base.den) > key_at) {
            forward(std::move(sound));
            held_sound_passed = true;
        }
    }
    forward(copy_of(packet, stream, slot, time_base_num, time_base_den));
    // The sound encoder may still give back what it took before the keyframe.
    sound_floor_s_ = held_sound_passed ? std::nullopt : std::optional<double>(key_at);
}

void SinkFeed::forward(EncodedPacket packet) {
    if (!lane_) {
        return;
    }
    const bool video_taken = !slot_of_.empty() && slot_of_[0].has_value();
    const uint64_t video_slot = video_taken ? *slot_of_[0] : 0;
    if (!packet.packet) {
        count_dropped(video_taken && packet.slot == video_slot);  // no memory for the copy
        return;
    }
    for (EncodedPacket& spliced :
         splice_packet(splice_, std::move(packet), video_taken, video_slot)) {
        deliver(std::move(spliced));
    }
}

void SinkFeed::deliver(EncodedPacket packet) {
    if (!lane_) {
        return;
    }
    const bool video_taken = !slot_of_.empty() && slot_of_[0] == uint64_t{0};
    if (video_taken && packet.slot == 0 && packet.packet->pts != AV_NOPTS_VALUE) {
        const int64_t first = packet.packet->pts;
        const int64_t end =
            saturating_add(first, packet.packet->duration < 1 ? 1 : packet.packet->duration);
        video_span_ = video_span_ ? std::pair{std::min(video_span_->first, first),
                                              std::max(video_span_->second, end)}
                                  : std::pair{first, end};
        const int64_t span = saturating_sub(video_span_->second, video_span_->first);
        lock_sink_status(*status_)->media_span = span > 0 ? static_cast<uint64_t>(span) : 0;
    }
    if (mode_.blocking) {
        if (!lane_->send(std::move(packet))) {
            lane_.reset();  // the writing thread is gone
            pending_.clear();
        }
        return;
    }
    const bool video = video_taken && packet.slot == 0;
    auto sent = lane_->try_send(std::move(packet));
    if (sent) {
        return;
    }
    if (sent.error().kind == SendErrorKind::Full) {
        awaiting_keyframe_ = true;
        count_waiting_drops_ = true;
        count_dropped(video);
        return;
    }
    lane_.reset();  // the writing thread is gone
    pending_.clear();
}

void SinkFeed::count_dropped(bool video) {
    SinkStatusGuard status = lock_sink_status(*status_);
    if (mode_.bounded_close && !status->went_live) {
        status->start_dropped += 1;
        return;
    }
    status->dropped += 1;
    if (video && status->went_live) {
        status->lane_frames_dropped += 1;
    }
}

bool SinkFeed::set_paused(bool paused, std::optional<int64_t> position) {
    const bool discarding = splice_set_paused(splice_, paused, position);
    lock_sink_status(*status_)->paused = discarding;
    return discarding;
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
