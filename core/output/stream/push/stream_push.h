#pragma once
// The whole life of one push destination: it waits for its start, connects (RTMP and RTMPS on a
// connect thread of their own, SRT on this thread), gates the stream on a key picture and asks
// the encoder for one at every new connection, writes the packets, reconnects within the window
// after a loss with randomised back-off, and keeps the sink's status: "delayed", "connecting",
// "live", "reconnecting", and at the end "stopped" or "refused" with `finished` set.

#include "output/stream/push/stream_push_job.h"

namespace tandra::output::stream {

inline constexpr std::chrono::milliseconds push_packet_wait{50};
inline constexpr std::chrono::milliseconds push_connect_poll{20};
inline constexpr std::chrono::seconds push_give_up_slack{5};

// Returns when the stop flag is set, the packet channel has ended, or the push has ended itself.
void run_stream_push(StreamPushJob& job, StreamPushCounters& counters);

// The stream delay's wait for the first packet. "delayed" while waiting, then "connecting".
enum class FirstPacketWait : uint8_t { Packet, NoPacket, Ended };
FirstPacketWait await_first_packet(PacketReceiver& packets, std::chrono::nanoseconds delay,
                                   SinkStatusCell& status, std::optional<EncodedPacket>& first);

}  // namespace tandra::output::stream
