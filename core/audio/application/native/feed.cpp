#include "audio/application/native/feed.h"

#include <algorithm>

namespace tandra::audio {

std::shared_ptr<ApplicationFeed> new_application_feed(RingWriter ring) {
    auto feed = std::make_shared<ApplicationFeed>();
    feed->ring = std::move(ring);
    return feed;
}

FeedWriter claim_feed(const std::shared_ptr<ApplicationFeed>& feed) {
    std::lock_guard lock(feed->mutex);
    const uint64_t id = ++feed->writers;
    if (feed->owner == 0) {
        feed->owner = id;
    } else {
        feed->pending = id;
    }
    return {feed, id};
}

bool feed_owned_by(ApplicationFeed& feed, uint64_t id) {
    std::lock_guard lock(feed.mutex);
    return feed.owner == id;
}

namespace {

void take_over(ApplicationFeed& feed, uint64_t id) {
    feed.owner = id;
    feed.pending = 0;
    feed.held[0] = feed.last[0];
    feed.held[1] = feed.last[1];
    feed.fade = takeover_fade_frames;
}

}  // namespace

void release_feed(ApplicationFeed& feed, uint64_t id) {
    std::lock_guard lock(feed.mutex);
    if (feed.owner == id && feed.pending != 0) {
        take_over(feed, feed.pending);
    } else if (feed.pending == id) {
        feed.pending = 0;
    }
}

bool feed_ring_abandoned(ApplicationFeed& feed) {
    std::lock_guard lock(feed.mutex);
    return !feed.ring.valid() || !feed.ring.ring()->reader_alive();
}

uint64_t write_application_samples(FeedWriter& writer, std::span<const float> samples,
                                   uint32_t frames, uint32_t rate) {
    if (!writer.feed || frames == 0 || rate == 0 || samples.data() == nullptr) {
        return 0;
    }
    ApplicationFeed& feed = *writer.feed;
    std::lock_guard lock(feed.mutex);
    if (feed.pending == writer.id) {
        take_over(feed, writer.id);
    }
    if (feed.owner != writer.id || !feed.ring.valid()) {
        return 0;
    }
    feed.rate->store(rate, std::memory_order_relaxed);
    const uint64_t offered = std::min<uint64_t>(2ull * frames, samples.size() & ~uint64_t{1});
    uint64_t fits = std::min(feed.ring.free_room(offered), offered);
    fits &= ~uint64_t{1};
    // Faded in pieces on the stack: nothing is allocated on the capture's thread.
    constexpr std::size_t piece = 256;
    float faded[piece];
    uint64_t done = 0;
    while (done < fits) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(piece, fits - done));
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t channel = (done + i) & 1;
            float value = samples[done + i];
            if (feed.fade > 0) {
                const float held = feed.held[channel];
                value = held + (value - held) * (1.0f - static_cast<float>(feed.fade) / 97.0f);
                if (channel == 1) {
                    --feed.fade;
                }
            }
            faded[i] = value;
        }
        done += feed.ring.write(std::span<const float>(faded, n));
        feed.last[0] = faded[n - 2];
        feed.last[1] = faded[n - 1];
    }
    return done;
}

}  // namespace tandra::audio
