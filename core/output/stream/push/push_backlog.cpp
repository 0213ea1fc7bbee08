#include "output/stream/push/push_backlog.h"

#include <algorithm>
#include <utility>

#include "output/stream/gate/start_gate.h"

namespace tandra::output::stream {

namespace {

bool is_video(const EncodedPacket& packet) {
    return packet.slot == 0;
}

}  // namespace

void PushBacklog::add(EncodedPacket packet, Instant now, BacklogDrops& drops) {
    if (is_video(packet) && video_cut_) {
        if (!starts_with_idr(packet.packet.get())) {
            ++drops.frames;
            return;
        }
        video_cut_ = false;
    }
    queue_.push_back(Waiting{std::move(packet), now});
}

std::chrono::nanoseconds PushBacklog::waited(bool video, Instant now) const {
    const auto oldest = std::ranges::find_if(
        queue_, [video](const Waiting& w) { return is_video(w.packet) == video; });
    if (oldest == queue_.end() || now <= oldest->came) {
        return std::chrono::nanoseconds::zero();
    }
    return now - oldest->came;
}

std::chrono::nanoseconds PushBacklog::video_waited(Instant now) const {
    return waited(true, now);
}

std::chrono::nanoseconds PushBacklog::sound_waited(Instant now) const {
    return waited(false, now);
}

void PushBacklog::trim(Instant now, BacklogDrops& drops) {
    while (!video_cut_ && video_waited(now) > push_backlog_video_wait) {
        // The oldest waiting picture and every picture after it up to the next key picture go;
        // with no key picture waiting, the rest of the video goes and the next one is waited for.
        const auto first =
            std::ranges::find_if(queue_, [](const Waiting& w) { return is_video(w.packet); });
        const auto key = std::find_if(std::next(first), queue_.end(), [](const Waiting& w) {
            return is_video(w.packet) && starts_with_idr(w.packet.packet.get());
        });
        video_cut_ = key == queue_.end();
        const auto key_index = key - queue_.begin();
        std::deque<Waiting> kept;
        for (auto i = queue_.begin(); i != queue_.end(); ++i) {
            if (is_video(i->packet) && i - queue_.begin() < key_index) {
                ++drops.frames;
            } else {
                kept.push_back(std::move(*i));
            }
        }
        queue_ = std::move(kept);
    }
    while (sound_waited(now) > push_backlog_sound_wait) {
        queue_.erase(
            std::ranges::find_if(queue_, [](const Waiting& w) { return !is_video(w.packet); }));
        ++drops.sound;
    }
}

std::optional<EncodedPacket> PushBacklog::take() {
    if (queue_.empty()) {
        return std::nullopt;
    }
    EncodedPacket packet = std::move(queue_.front().packet);
    queue_.pop_front();
    return packet;
}

BacklogDrops PushBacklog::clear() {
    BacklogDrops drops;
    for (const Waiting& waiting : queue_) {
        ++(is_video(waiting.packet) ? drops.frames : drops.sound);
    }
    queue_.clear();
    video_cut_ = false;
    return drops;
}

}  // namespace tandra::output::stream
