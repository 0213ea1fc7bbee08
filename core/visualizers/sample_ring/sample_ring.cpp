#include "visualizers/sample_ring/sample_ring.h"

#include <algorithm>

namespace tandra::visualizer {

namespace {

// Frames between two positions, counting modulo twice the capacity.
uint64_t frames_between(uint64_t head, uint64_t tail, uint64_t capacity) {
    return tail >= head ? tail - head : tail + 2 * capacity - head;
}

uint64_t advanced(uint64_t position, uint64_t k, uint64_t capacity) {
    return position < 2 * capacity - k ? position + k : position + k - 2 * capacity;
}

uint64_t slot_of(uint64_t position, uint64_t capacity) {
    return position < capacity ? position : position - capacity;
}

template <typename Frame>
std::pair<std::span<Frame>, std::span<Frame>> runs(Frame* buffer, uint64_t capacity,
                                                   uint64_t position, uint64_t n) {
    if (n == 0) {
        return {};
    }
    const uint64_t slot = slot_of(position, capacity);
    const uint64_t first = std::min(n, capacity - slot);
    return {std::span<Frame>(buffer + slot, first), std::span<Frame>(buffer, n - first)};
}

}  // namespace

SampleRingEnds make_sample_ring(uint64_t capacity) {
    auto ring = std::make_shared<SampleRingShared>();
    ring->capacity = capacity;
    if (capacity > 0) {
        ring->buffer = std::make_unique<StereoFrame[]>(capacity);
    }
    return {SampleProducer(ring), SampleConsumer(ring)};
}

std::expected<WriteChunk, TooFewSlots> SampleProducer::write_chunk(uint64_t n) {
    const uint64_t capacity = ring_->capacity;
    uint64_t free = capacity - frames_between(cached_head_, tail_, capacity);
    if (free < n) {
        cached_head_ = ring_->head.load(std::memory_order_acquire);
        free = capacity - frames_between(cached_head_, tail_, capacity);
        if (free < n) {
            return std::unexpected(TooFewSlots{free});
        }
    }
    const auto [first, second] = runs(ring_->buffer.get(), capacity, tail_, n);
    return WriteChunk{this, first, second};
}

void SampleProducer::publish(uint64_t k) {
    if (k == 0) {
        return;
    }
    tail_ = advanced(tail_, k, ring_->capacity);
    ring_->tail.store(tail_, std::memory_order_release);
}

std::expected<ReadChunk, TooFewSlots> SampleConsumer::read_chunk(uint64_t n) {
    const uint64_t capacity = ring_->capacity;
    uint64_t there = frames_between(head_, cached_tail_, capacity);
    if (there < n) {
        there = available();
        if (there < n) {
            return std::unexpected(TooFewSlots{there});
        }
    }
    const auto [first, second] =
        runs(static_cast<const StereoFrame*>(ring_->buffer.get()), capacity, head_, n);
    return ReadChunk{first, second};
}

uint64_t SampleConsumer::available() {
    cached_tail_ = ring_->tail.load(std::memory_order_acquire);
    return frames_between(head_, cached_tail_, ring_->capacity);
}

void SampleConsumer::release(uint64_t k) {
    if (k == 0) {
        return;
    }
    head_ = advanced(head_, k, ring_->capacity);
    ring_->head.store(head_, std::memory_order_release);
}

void fill_stereo(const WriteChunk& chunk, std::span<const float> samples, size_t first,
                 size_t end) {
    end = std::min(end, samples.size() / 2);
    size_t i = first;
    size_t copied = 0;
    for (const std::span<StereoFrame> run : {chunk.first, chunk.second}) {
        for (size_t k = 0; k < run.size() && i < end; ++k, ++i, ++copied) {
            run[k] = {samples[2 * i], samples[2 * i + 1]};
        }
    }
    chunk.producer->publish(copied);
}

size_t fill_frames(const WriteChunk& chunk, std::span<const StereoFrame> frames) {
    size_t copied = 0;
    for (const std::span<StereoFrame> run : {chunk.first, chunk.second}) {
        for (size_t k = 0; k < run.size() && copied < frames.size(); ++k) {
            run[k] = frames[copied++];
        }
    }
    chunk.producer->publish(copied);
    return copied;
}

}  // namespace tandra::visualizer
