#include "audio/engine/sample_ring.h"

#include <algorithm>
#include <cstring>

namespace tandra::audio {

SampleRing::SampleRing(uint64_t capacity)
    : capacity_(std::max<uint64_t>(capacity, 1)), samples_(new float[capacity_]()) {}

RingWriter::RingWriter(std::shared_ptr<SampleRing> ring)
    : ring_(std::move(ring)),
      write_(ring_->write_position().load(std::memory_order_relaxed)),
      seen_read_(ring_->read_position().load(std::memory_order_acquire)) {}

void RingWriter::refresh() {
    seen_read_ = ring_->read_position().load(std::memory_order_acquire);
}

uint64_t RingWriter::free_room(uint64_t wanted) {
    uint64_t room = ring_->capacity() - ring_->held(seen_read_, write_);
    if (room < wanted) {
        refresh();
        room = ring_->capacity() - ring_->held(seen_read_, write_);
    }
    return room;
}

uint64_t RingWriter::write(std::span<const float> samples) {
    const uint64_t count = std::min<uint64_t>(free_room(samples.size()), samples.size());
    if (count == 0) {
        return 0;
    }
    const uint64_t slot = ring_->slot(write_);
    const uint64_t first = std::min(count, ring_->capacity() - slot);
    std::memcpy(ring_->samples() + slot, samples.data(), first * sizeof(float));
    std::memcpy(ring_->samples(), samples.data() + first, (count - first) * sizeof(float));
    write_ = ring_->advance(write_, count);
    ring_->write_position().store(write_, std::memory_order_release);
    return count;
}

void RingWriter::cut() {
    ring_->ahead().store(0, std::memory_order_release);
    ring_->cut().store(write_, std::memory_order_release);
}

void RingWriter::set_ahead(uint64_t samples) {
    ring_->ahead().store(samples, std::memory_order_release);
}

void RingWriter::set_resting(bool resting) {
    ring_->resting().store(resting, std::memory_order_release);
}

RingReader::RingReader(std::shared_ptr<SampleRing> ring)
    : ring_(std::move(ring)),
      read_(ring_->read_position().load(std::memory_order_relaxed)),
      seen_write_(ring_->write_position().load(std::memory_order_acquire)) {}

RingReader& RingReader::operator=(RingReader&& other) noexcept {
    if (this != &other) {
        reset();
        ring_ = std::move(other.ring_);
        read_ = other.read_;
        seen_write_ = other.seen_write_;
    }
    return *this;
}

RingReader::~RingReader() {
    reset();
}

void RingReader::reset() {
    if (ring_) {
        ring_->drop_reader();
        ring_.reset();
    }
}

uint64_t RingReader::readable() {
    if (!ring_) {
        return 0;
    }
    seen_write_ = ring_->write_position().load(std::memory_order_acquire);
    return ring_->held(read_, seen_write_);
}

float RingReader::at(uint64_t offset) const {
    return ring_->samples()[ring_->slot(ring_->advance(read_, offset))];
}

void RingReader::copy(uint64_t offset, std::span<float> out) const {
    if (out.empty()) {
        return;  // an empty span may have no storage to copy into
    }
    const uint64_t slot = ring_->slot(ring_->advance(read_, offset));
    const uint64_t first = std::min<uint64_t>(out.size(), ring_->capacity() - slot);
    std::memcpy(out.data(), ring_->samples() + slot, first * sizeof(float));
    std::memcpy(out.data() + first, ring_->samples(), (out.size() - first) * sizeof(float));
}

void RingReader::consume(uint64_t count) {
    read_ = ring_->advance(read_, count);
    ring_->read_position().store(read_, std::memory_order_release);
}

uint64_t RingReader::ahead() const {
    if (!ring_) {
        return 0;
    }
    return std::min(ring_->ahead().load(std::memory_order_acquire),
                    ring_->held(read_, seen_write_));
}

bool RingReader::producer_resting() const {
    return ring_ && ring_->resting().load(std::memory_order_acquire);
}

bool RingReader::take_cut() {
    if (!ring_) {
        return false;
    }
    const uint64_t cut = ring_->cut().exchange(SampleRing::no_cut, std::memory_order_acq_rel);
    if (cut == SampleRing::no_cut) {
        return false;
    }
    // A cut the reader has already read past leaves nothing to drop.
    const uint64_t held = readable();
    const uint64_t dropped = ring_->held(read_, cut);
    if (dropped <= held) {
        consume(dropped);
    }
    return true;
}

RingEnds make_sample_ring(uint64_t capacity) {
    auto ring = std::make_shared<SampleRing>(capacity);
    return {RingWriter(ring), RingReader(std::move(ring))};
}

}  // namespace tandra::audio
