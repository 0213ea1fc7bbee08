#include "output/sink/publish/first_packet.h"

#include <algorithm>

namespace tandra::output {

FirstPacket await_first_packet(PacketReceiver& packets, std::chrono::nanoseconds delay,
                               SinkStatusCell& status, const Clock& clock) {
    if (delay <= connect_lead) {
        return {};
    }
    lock_sink_status(status)->phase = "delayed";
    const std::chrono::nanoseconds until = clock.monotonic_ns() + (delay - connect_lead);
    FirstPacket first;
    for (;;) {
        const std::chrono::nanoseconds left = until - clock.monotonic_ns();
        if (left <= std::chrono::nanoseconds::zero()) {
            break;
        }
        const auto wait =
            std::min(std::chrono::ceil<std::chrono::milliseconds>(left), publish_wait);
        auto got = packets.recv_timeout(wait);
        if (got) {
            first.packet = std::move(*got);
            break;
        }
        if (got.error() == RecvError::Disconnected) {
            auto guard = lock_sink_status(status);
            guard->phase.reset();
            guard->finished = true;
            first.ended = true;
            return first;
        }
    }
    lock_sink_status(status)->phase = "connecting";
    return first;
}

}  // namespace tandra::output
