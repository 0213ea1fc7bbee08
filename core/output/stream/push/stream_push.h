#pragma once
// The whole life of one push destination: it waits for its start, connects (RTMP and RTMPS on a
// connect thread of their own, SRT on this thread), gates the stream on a key picture and asks
// the encoder for one at every new connection, writes the packets, reconnects within the window
// after a loss with randomised back-off, and keeps the sink's status: "delayed", "connecting",
// "live", "reconnecting", and at the end "stopped" or "refused" with `finished` set.
//
// What the connection has not taken yet waits in the push's backlog, a few seconds at most (see
// push_backlog.h): a connection that can't keep up loses runs of pictures, counted in
// `frames_dropped`; sound only when even the sound can't keep up, counted in `sound_dropped`
// and told in the status's message. Every packet dropped after the stream went live counts in
// `dropped` too; before it, in `start_dropped`.

#include "output/stream/push/stream_push_job.h"

namespace tandra::output::stream {

inline constexpr std::chrono::milliseconds push_packet_wait{50};
inline constexpr std::chrono::milliseconds push_connect_poll{20};
inline constexpr std::chrono::seconds push_give_up_slack{5};
// How long the status's message says that sound is left out after the last sound that was.
inline constexpr std::chrono::seconds push_sound_note_hold{5};
// Once sound has gone, the connection counts as still too slow for it while the oldest waiting
// sound has waited longer than this.
inline constexpr std::chrono::milliseconds push_sound_behind{1500};
// After the stop (the channel ended), how long what still waits may take to go out: what the link
// hasn't taken by then is dropped and counted, so the stream ends within moments of it and its
// counts are final before the stop stops waiting for it.
inline constexpr std::chrono::seconds push_drain_bound{3};

// The system's send buffer an RTMP or RTMPS connection asks for: a tenth of a second of the
// streams' bit rates (at least 16 KiB; the system doubles it), which a link that keeps up fills
// for a moment at most. What it holds waits where the push can't drop it, and a link far slower
// than the streams (down to the sound's own rate) takes many times as long to empty it: seconds
// behind live that no bound of the backlog's would see. 0 (the system's own) when no bit rate is
// known.
inline constexpr double push_send_buffer_seconds = 0.1;
inline constexpr uint64_t push_send_buffer_least = 16 * 1024;
uint64_t push_send_buffer_bytes(const std::vector<StreamParameters>& streams);

// Returns when the stop flag is set, the packet channel has ended, or the push has ended itself.
void run_stream_push(StreamPushJob& job, StreamPushCounters& counters);

// The stream delay's wait for the first packet. "delayed" while waiting, then "connecting".
enum class FirstPacketWait : uint8_t { Packet, NoPacket, Ended };
FirstPacketWait await_first_packet(PacketReceiver& packets, std::chrono::nanoseconds delay,
                                   SinkStatusCell& status, std::optional<EncodedPacket>& first);

}  // namespace tandra::output::stream
