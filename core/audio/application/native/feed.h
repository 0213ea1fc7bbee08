#pragma once
// Where an application capture's sound enters its source's ring: the one place an old and a new
// capture of the same source meet. The newer capture takes over at its first sound and fades in
// from the old one's last pair over 96 frames, so a swap of captures has no gap and no click.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "audio/engine/sample_ring.h"

namespace tandra::audio {

inline constexpr uint32_t takeover_fade_frames = 96;

struct ApplicationFeed {
    std::mutex mutex;  // "application feed"; the writer holds it for one buffer
    RingWriter ring;
    uint64_t owner = 0;    // the writer that may write now; 0 for none
    uint64_t pending = 0;  // a newer writer that takes over at its first sound
    float last[2] = {0.0f, 0.0f};
    float held[2] = {0.0f, 0.0f};
    uint32_t fade = 0;
    uint64_t writers = 0;  // the last writer id handed out
    std::shared_ptr<std::atomic<uint64_t>> rate = std::make_shared<std::atomic<uint64_t>>(48000);
};

struct FeedWriter {
    std::shared_ptr<ApplicationFeed> feed;
    uint64_t id = 0;
};

std::shared_ptr<ApplicationFeed> new_application_feed(RingWriter ring);
// A new writer: the owner when there is none, else the pending one (replacing an earlier one).
FeedWriter claim_feed(const std::shared_ptr<ApplicationFeed>& feed);
bool feed_owned_by(ApplicationFeed& feed, uint64_t id);
// The owner leaving hands the feed to the pending writer at once, fading it in.
void release_feed(ApplicationFeed& feed, uint64_t id);
// Whether the engine let go of the ring's reading end.
bool feed_ring_abandoned(ApplicationFeed& feed);

// A capture's buffer of interleaved stereo floats: written by the owner only, as many whole
// frames as fit; the rest is dropped. Returns the samples written. Allocates nothing.
uint64_t write_application_samples(FeedWriter& writer, std::span<const float> samples,
                                   uint32_t frames, uint32_t rate);

}  // namespace tandra::audio
