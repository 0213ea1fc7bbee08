#include "web/page_sound/page_sound_ring.h"

#include <algorithm>

namespace tandra::web {

size_t PageSoundWriter::room() const {
    const uint64_t written = ring_->written.load(std::memory_order_relaxed);
    const uint64_t read = ring_->read.load(std::memory_order_acquire);
    return ring_->capacity - static_cast<size_t>(written - read);
}

size_t PageSoundWriter::write(std::span<const float> samples) {
    if (!ring_) {
        return 0;
    }
    const size_t count = std::min(samples.size(), room());
    const uint64_t written = ring_->written.load(std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i) {
        ring_->samples[(written + i) % ring_->capacity] = samples[i];
    }
    ring_->written.store(written + count, std::memory_order_release);
    return count;
}

size_t PageSoundWriter::write_silence(size_t count) {
    if (!ring_) {
        return 0;
    }
    count = std::min(count, room());
    const uint64_t written = ring_->written.load(std::memory_order_relaxed);
    for (size_t i = 0; i < count; ++i) {
        ring_->samples[(written + i) % ring_->capacity] = 0.0f;
    }
    ring_->written.store(written + count, std::memory_order_release);
    return count;
}

std::vector<float> PageSoundReader::take() {
    if (!ring_) {
        return {};
    }
    const uint64_t read = ring_->read.load(std::memory_order_relaxed);
    const uint64_t written = ring_->written.load(std::memory_order_acquire);
    std::vector<float> out(static_cast<size_t>(written - read));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = ring_->samples[(read + i) % ring_->capacity];
    }
    ring_->read.store(written, std::memory_order_release);
    return out;
}

PageSoundRing make_page_sound_ring(size_t capacity) {
    auto shared = std::make_shared<PageSoundRingShared>(std::max<size_t>(capacity, 1));
    return {PageSoundWriter(shared), PageSoundReader(shared)};
}

}  // namespace tandra::web
