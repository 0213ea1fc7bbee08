#pragma once
// Before a publishing sink connects: with a stream delay longer than 5 s nothing will come out
// of the delay before it has nearly run out, so the sink's phase reads "delayed" and it waits on
// its packet channel until 5 s before the delay ends, then reads "connecting". The wait can end
// the sink (its channel closed: `finished` is set) or hand back a packet that came early.
// Deadlines are on the given clock; each wait on the channel lasts at most 100 ms, so a clock
// driven by hand is looked at again at least that often.

#include <chrono>
#include <optional>

#include "base/clock.h"
#include "output/engine/outputs/sink_status.h"
#include "output/sink/packet/packet_channel.h"

namespace tandra::output {

inline constexpr std::chrono::seconds connect_lead{5};
inline constexpr std::chrono::milliseconds publish_wait{100};

struct FirstPacket {
    std::optional<EncodedPacket> packet;
    bool ended = false;  // the channel closed: the sink's status is final
};

FirstPacket await_first_packet(PacketReceiver& packets, std::chrono::nanoseconds delay,
                               SinkStatusCell& status, const Clock& clock);

}  // namespace tandra::output
