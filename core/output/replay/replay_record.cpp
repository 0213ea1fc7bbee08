#include "output/replay/replay_record.h"

#include <algorithm>
#include <ranges>

namespace tandra::output {

SharedReplay share_replay(ReplayBuffer buffer) {
    return std::make_shared<ReplayRecord>(std::move(buffer));
}

SharedReplay replay_record_of(const std::shared_ptr<ReplayBufferHandle>& handle) {
    return std::dynamic_pointer_cast<ReplayRecord>(handle);
}

ReplayStatus replay_status(const ReplayBuffer& buffer) {
    ReplayStatus status;
    status.bytes_held = buffer.bytes_held();
    status.seconds = buffer.seconds();
    const auto& packets = buffer.packets();
    const auto first_key = std::ranges::find_if(packets, &ReplayPacket::keyframe);
    const auto last_video =
        std::ranges::find_if(packets | std::views::reverse, &ReplayPacket::video);
    if (first_key != packets.end() && last_video != packets.rend() &&
        last_video->end > first_key->start) {
        status.held_seconds = last_video->end - first_key->start;
    }
    status.keyframes =
        static_cast<uint32_t>(std::ranges::count_if(packets, &ReplayPacket::keyframe));
    return status;
}

ReplayStatus replay_status(ReplayRecord& record) {
    return replay_status(*record.buffer.strict());
}

std::expected<SharedReplay, std::string> snapshot_replay(ReplayRecord& record) {
    // The lock is held while the references are taken; the payloads are copied after it.
    auto copied = record.buffer.strict()->copy(false);
    if (!copied) {
        return std::unexpected(std::move(copied).error());
    }
    if (auto owned = copied->own_payloads(); !owned) {
        return std::unexpected(std::move(owned).error());
    }
    return share_replay(std::move(*copied));
}

}  // namespace tandra::output
