#include "output/replay/replay_buffer.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <cmath>
#include <utility>

#include "output/ffmpeg_owners/ffmpeg_error_text.h"

namespace tandra::output {

namespace {

constexpr double same_time = 1e-9;     // times closer than this are one instant
constexpr double length_slack = 1e-6;  // what the wanted length and the window may miss by

uint64_t payload_size(const AVPacket& packet) {
    return static_cast<uint64_t>(std::max(packet.size, 0));
}

// A video packet is kept when it starts at or after the cut; any other when it ends after it.
bool kept_by(const ReplayPacket& held, double cut) {
    return held.video ? held.start >= cut - same_time : held.end > cut + same_time;
}

}  // namespace

ReplayBuffer::ReplayBuffer(std::vector<ReplayStream> streams, uint32_t seconds,
                           uint64_t byte_budget, double keyframe_interval)
    : streams_(std::move(streams)),
      byte_budget_(byte_budget),
      keyframe_interval_(
          std::isfinite(keyframe_interval) && keyframe_interval > 0 ? keyframe_interval : 1.0),
      seconds_(std::clamp<uint32_t>(seconds, 1, replay_most_seconds)) {}

void ReplayBuffer::push(PacketPtr packet, uint64_t stream_index, int32_t time_base_num,
                        int32_t time_base_den) {
    if (!packet) {
        return;
    }
    const bool video = stream_index < streams_.size() && streams_[stream_index].video;
    const bool keyframe = video && (packet->flags & AV_PKT_FLAG_KEY) != 0;
    double start = latest_end_;
    if (packet->pts != AV_NOPTS_VALUE) {
        start = ticks_to_seconds(packet->pts, time_base_num, time_base_den);
    } else if (packet->dts != AV_NOPTS_VALUE) {
        start = ticks_to_seconds(packet->dts, time_base_num, time_base_den);
    }
    if (video && !keyframe && keyframe_times_.empty()) {
        return;  // nothing to decode it from
    }
    if (keyframe && !keyframe_times_.empty() && start < keyframe_times_.back() - same_time) {
        clear_held();  // the time line went backwards
        latest_end_ = start;
    }
    const double end = start + ticks_to_seconds(std::max<int64_t>(packet->duration, 0),
                                                time_base_num, time_base_den);
    bytes_held_ += payload_size(*packet);
    packets_.push_back(ReplayPacket{std::move(packet), stream_index, time_base_num, time_base_den,
                                    start, end, video, keyframe});
    if (keyframe) {
        keyframe_times_.push_back(start);
    }
    if (!video) {
        // Sound never moves the held span's times, but it may not take the buffer past its
        // budget while a later keyframe could be the start instead.
        if (keyframe_times_.size() > 1 && byte_budget_ != 0 && bytes_held_ > byte_budget_) {
            trim();
        }
        return;
    }
    latest_end_ = std::isnan(latest_end_) ? end : std::max(latest_end_, end);
    if (keyframe_times_.empty()) {
        return;
    }
    const double window = keyframe_interval_ + seconds_ + length_slack;
    bool needed = latest_end_ - keyframe_times_.front() > window;
    if (!needed) {
        if (keyframe_times_.size() == 1) {
            return;
        }
        needed = latest_end_ - keyframe_times_[1] >= seconds_ - length_slack ||
                 (byte_budget_ != 0 && bytes_held_ > byte_budget_);
    }
    if (needed) {
        trim();
    }
}

void ReplayBuffer::clear_held() {
    packets_.clear();
    keyframe_times_.clear();
    bytes_held_ = 0;
}

uint64_t ReplayBuffer::bytes_kept_by(double cut) const {
    uint64_t kept = 0;
    for (const ReplayPacket& held : packets_) {
        if (kept_by(held, cut)) {
            kept += payload_size(*held.packet);
        }
    }
    return kept;
}

void ReplayBuffer::trim() {
    const std::vector<double> keyframes(keyframe_times_.begin(), keyframe_times_.end());
    const double window = keyframe_interval_ + seconds_ + length_slack;
    const auto in_window =
        std::ranges::find_if(keyframes, [&](double time) { return latest_end_ - time <= window; });
    if (in_window == keyframes.end()) {
        clear_held();  // every held keyframe is older than the window
        return;
    }
    double cut = *in_window;
    for (auto newest = keyframes.rbegin(); newest != keyframes.rend(); ++newest) {
        if (latest_end_ - *newest >= seconds_ - length_slack) {
            cut = std::max(cut, *newest);
            break;
        }
    }
    if (byte_budget_ != 0 && bytes_held_ > byte_budget_) {
        std::vector<double> later;
        std::ranges::copy_if(keyframes, std::back_inserter(later),
                             [&](double time) { return time > cut; });
        uint64_t kept = bytes_kept_by(cut);
        for (auto next = later.begin(); kept > byte_budget_ && next != later.end(); ++next) {
            cut = *next;
            kept = bytes_kept_by(cut);
        }
    }
    if (keyframes.front() >= cut) {
        return;
    }
    std::erase_if(packets_, [&](const ReplayPacket& held) { return !kept_by(held, cut); });
    bytes_held_ = 0;
    for (const ReplayPacket& held : packets_) {
        bytes_held_ += payload_size(*held.packet);
    }
    std::erase_if(keyframe_times_, [&](double time) { return time < cut - same_time; });
}

std::expected<ReplayBuffer, std::string> ReplayBuffer::copy(bool own_payloads) const {
    ReplayBuffer copied;
    for (const ReplayStream& stream : streams_) {
        auto made = copy_replay_stream(stream);
        if (!made) {
            return std::unexpected(std::move(made).error());
        }
        copied.streams_.push_back(std::move(*made));
    }
    for (const ReplayPacket& held : packets_) {
        auto made = copy_replay_packet(held, own_payloads);
        if (!made) {
            return std::unexpected(std::move(made).error());
        }
        copied.packets_.push_back(std::move(*made));
    }
    copied.keyframe_times_ = keyframe_times_;
    copied.byte_budget_ = byte_budget_;
    copied.bytes_held_ = bytes_held_;
    copied.latest_end_ = latest_end_;
    copied.keyframe_interval_ = keyframe_interval_;
    copied.seconds_ = seconds_;
    return copied;
}

std::expected<void, std::string> ReplayBuffer::own_payloads() {
    for (ReplayPacket& held : packets_) {
        if (const int failed = av_packet_make_writable(held.packet.get()); failed < 0) {
            return std::unexpected(ffmpeg_error_text(failed));
        }
    }
    return {};
}

}  // namespace tandra::output
