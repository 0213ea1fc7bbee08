#include "output/stream_ops/replay_window.h"

namespace tandra::output {

std::expected<std::vector<ReplayPacket>, std::string> replay_packets_in_window(
    const ReplayBuffer& buffer, double window_start, double window_end, size_t first_video) {
    constexpr double same_time = 1e-9;
    std::vector<ReplayPacket> taken;
    taken.reserve(4);
    size_t position = 0;
    for (const ReplayPacket& held : buffer.packets()) {
        const bool wanted =
            held.video ? position >= first_video
                       : held.end > window_start + same_time && held.start < window_end - same_time;
        ++position;
        if (!wanted) {
            continue;
        }
        auto copy = copy_replay_packet(held, false);
        if (!copy) {
            return std::unexpected(std::move(copy).error());
        }
        taken.push_back(std::move(*copy));
    }
    return taken;
}

}  // namespace tandra::output
