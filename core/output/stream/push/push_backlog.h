#pragma once
// What waits for a push connection: the packets the start gate let through, in the order they are
// written, none waiting longer than a live stream can afford. When the connection can't keep up,
// video goes first, one whole run of pictures up to the next key picture at a time, so the picture
// never breaks (after a run that reached the newest picture, no video is taken until a key picture
// comes). Sound is kept with its own times, so it stays in time with the pictures that remain; it
// goes only when even the sound has fallen further behind than its own, longer bound: a
// connection too slow for the sound alone.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "output/sink/packet/encoded_packet.h"

namespace tandra::output::stream {

using output::EncodedPacket;

// How long the oldest waiting picture may wait before video goes. With what the system's and the
// link's buffers hold, the server's copy stays within a few seconds of live.
inline constexpr std::chrono::seconds push_backlog_video_wait{1};
// How long the oldest waiting sound may wait before sound goes too. Longer than the video's, so
// that the sound kept while a run of pictures goes is never taken for sound that can't keep up.
inline constexpr std::chrono::seconds push_backlog_sound_wait{3};

// What the backlog let go: video packets (pictures) and sound packets.
struct BacklogDrops {
    uint64_t frames = 0;
    uint64_t sound = 0;
    bool empty() const { return frames == 0 && sound == 0; }
};

class PushBacklog {
  public:
    using Instant = std::chrono::steady_clock::time_point;

    // Appends a packet that came at `now`; a picture that comes while video waits for a key
    // picture is dropped.
    void add(EncodedPacket packet, Instant now, BacklogDrops& drops);
    // Drops what has waited longer than its bound at `now`: runs of pictures first, then the
    // oldest sound. Waits are told by the packets' arrival, so what waits when the stream stops
    // (its channel ended) is bounded the same way.
    void trim(Instant now, BacklogDrops& drops);
    // The oldest packet, taken out; none when nothing waits.
    std::optional<EncodedPacket> take();
    // Empties it (a connection lost or ended); what it held is counted as dropped. Video waits
    // for a key picture no more: the next connection's gate waits for one.
    BacklogDrops clear();

    bool empty() const { return queue_.empty(); }
    size_t size() const { return queue_.size(); }
    bool cutting_video() const { return video_cut_; }
    // How long the oldest waiting picture or sound has waited at `now`; zero when none waits.
    std::chrono::nanoseconds video_waited(Instant now) const;
    std::chrono::nanoseconds sound_waited(Instant now) const;

  private:
    struct Waiting {
        EncodedPacket packet;
        Instant came;
    };
    std::chrono::nanoseconds waited(bool video, Instant now) const;

    std::deque<Waiting> queue_;
    bool video_cut_ = false;
};

}  // namespace tandra::output::stream
