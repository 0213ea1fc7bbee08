#pragma once
// The packets a stream delay holds, oldest first, within a byte budget. Over budget the oldest go
// a whole group of pictures at a time, so what stays always starts with a video keyframe; a lone
// packet is never dropped, however large.
//
// The queue works on any packet message the delay is given facts for: a specialisation of
// DelayPacketFacts with its size in bytes and whether it opens a group of pictures (a keyframe of
// the video stream). Dropping a packet destroys it, which releases what it holds.

#include <chrono>
#include <concepts>
#include <cstdint>
#include <deque>
#include <utility>

namespace tandra::output {

template <typename P>
struct DelayPacketFacts;  // specialised per packet message

template <typename P>
concept DelayPacket = std::movable<P> && requires(const P& packet) {
    { DelayPacketFacts<P>::bytes(packet) } -> std::convertible_to<uint64_t>;
    { DelayPacketFacts<P>::opens_picture_group(packet) } -> std::convertible_to<bool>;
};

template <typename P>
struct DelayEntry {
    std::chrono::nanoseconds arrival{0};  // on the delay's monotonic clock
    uint64_t bytes = 0;
    bool video_keyframe = false;
    P packet;
};

template <typename P>
struct DelayQueue {
    explicit DelayQueue(uint64_t budget_bytes) : budget(budget_bytes == 0 ? 1 : budget_bytes) {}

    std::deque<DelayEntry<P>> entries;
    uint64_t budget;       // a budget of 0 is taken as 1
    uint64_t held = 0;     // bytes of the entries
    uint64_t peak = 0;     // the most `held` has been, counted as each packet comes in
    uint64_t dropped = 0;  // packets dropped to stay within the budget
};

// Appends the packet, then, while the queue is over budget and holds more than one entry, drops
// the front entry and every entry after it up to the next video keyframe.
template <typename P>
void delay_push(DelayQueue<P>& queue, P packet, uint64_t bytes, bool video_keyframe,
                std::chrono::nanoseconds arrival) {
    queue.entries.push_back(DelayEntry<P>{arrival, bytes, video_keyframe, std::move(packet)});
    queue.held += bytes;
    if (queue.held > queue.peak) {
        queue.peak = queue.held;
    }
    while (queue.held > queue.budget && queue.entries.size() > 1) {
        do {
            queue.held -= queue.entries.front().bytes;
            queue.entries.pop_front();
            ++queue.dropped;
        } while (!queue.entries.empty() && !queue.entries.front().video_keyframe);
    }
}

// Empties the queue; the number of packets it held.
template <typename P>
uint64_t delay_discard(DelayQueue<P>& queue) {
    const uint64_t count = queue.entries.size();
    queue.entries.clear();
    queue.held = 0;
    return count;
}

}  // namespace tandra::output
