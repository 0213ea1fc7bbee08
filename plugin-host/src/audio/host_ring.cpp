#include "audio/host_ring.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace tandra::plugin_host {

namespace {

constexpr size_t header_size = 128;
constexpr uint32_t quantum = 480;

uint32_t load_u32(const uint8_t* at) {
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

std::atomic_ref<uint64_t> word(uint8_t* base, size_t offset) {
    return std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(base + offset));
}

float* sample(uint8_t* base, uint32_t capacity, uint32_t channel, uint64_t position) {
    return reinterpret_cast<float*>(base + header_size) + uint64_t{channel} * capacity +
           (position & (capacity - 1));
}

}  // namespace

Result<void> check_host_ring(std::span<const uint8_t> memory, uint32_t channels,
                             uint32_t capacity) {
    const uint64_t needed = uint64_t{channels} * capacity * 4 + header_size;
    if (memory.size() < needed) {
        return fail("audio ring: too small");
    }
    const uint8_t* h = memory.data();
    const bool power_of_two = capacity != 0 && (capacity & (capacity - 1)) == 0;
    if (std::memcmp(h, "KRNG", 4) != 0 || load_u32(h + 4) != 1 || load_u32(h + 8) != channels ||
        load_u32(h + 16) != capacity || !power_of_two || load_u32(h + 12) != 48000) {
        return fail("audio ring: its header doesn't match");
    }
    return {};
}

Result<HostRingReader> open_host_ring_reader(plugin::SharedMemory memory, uint32_t channels,
                                             uint32_t capacity) {
    TRY(check_host_ring(memory.bytes(), channels, capacity));
    HostRingReader reader;
    reader.position = word(memory.data(), 24).load(std::memory_order_acquire);
    reader.memory = std::move(memory);
    reader.channels = channels;
    reader.capacity = capacity;
    return reader;
}

Result<HostRing> open_host_ring(plugin::SharedMemory memory, uint32_t channels,
                                uint32_t capacity) {
    TRY(check_host_ring(memory.bytes(), channels, capacity));
    return HostRing{std::move(memory), channels, capacity};
}

HostRingRead read_host_ring(HostRingReader& reader,
                            std::span<const std::span<float>> destinations) {
    uint8_t* base = reader.memory.data();
    HostRingRead result;
    const uint64_t w = word(base, 24).load(std::memory_order_acquire);
    if (w < reader.position) {
        reader.position = w;
        result.discontinuity = true;
        return result;
    }
    uint64_t r = reader.position;
    if (w - r > reader.capacity) {
        reader.skipped_frames += w - r - reader.capacity;
        reader.overruns += 1;
        r = w - reader.capacity;
        reader.position = r;
        result.discontinuity = true;
    }
    const uint64_t wanted = destinations.empty() ? 0 : destinations.front().size();
    const uint64_t n = std::min(wanted, w - r);
    for (uint32_t c = 0; c < reader.channels && c < destinations.size(); ++c) {
        float* out = destinations[c].data();
        for (uint64_t j = 0; j < n; ++j) {
            out[j] = *sample(base, reader.capacity, c, r + j);
        }
    }
    const uint64_t w2 = word(base, 24).load(std::memory_order_acquire);
    if (w2 > r + reader.capacity) {
        reader.overruns += 1;
        result.discontinuity = true;
    }
    reader.position = r + n;
    const uint64_t mark = word(base, 64).load(std::memory_order_acquire);
    if (mark != 0) {
        const int64_t last_time = static_cast<int64_t>(word(base, 56).load());
        // Wrapping arithmetic in 64 bits, as the ring's writer and reader agree.
        const uint64_t behind = (mark - 1 - r) * uint64_t{1000000000};
        result.time = last_time + static_cast<int64_t>(behind) / -48000;
    }
    result.frames = n;
    return result;
}

uint64_t frames_written(const HostRing& ring) {
    return word(ring.memory.data(), 24).load(std::memory_order_acquire);
}

namespace {

void publish(HostRing& ring, uint64_t first, uint64_t new_written, int64_t time) {
    uint8_t* base = ring.memory.data();
    word(base, 56).store(static_cast<uint64_t>(time), std::memory_order_relaxed);
    word(base, 64).store(first + 1, std::memory_order_relaxed);
    word(base, 24).store(new_written, std::memory_order_release);
}

}  // namespace

void write_ring_block(HostRing& ring, std::span<const std::span<const float>> sources,
                      uint64_t frames, int64_t time) {
    uint8_t* base = ring.memory.data();
    const uint64_t w = frames_written(ring);
    for (uint32_t c = 0; c < ring.channels; ++c) {
        for (uint64_t j = 0; j < frames; ++j) {
            const bool has = c < sources.size() && j < sources[c].size();
            *sample(base, ring.capacity, c, w + j) = has ? sources[c][j] : 0.0f;
        }
    }
    publish(ring, w, w + frames, time);
}

void pad_ring_to(HostRing& ring, uint64_t target) {
    uint8_t* base = ring.memory.data();
    const uint64_t w = frames_written(ring);
    if (w >= target) {
        return;
    }
    const uint64_t floor = target < ring.capacity ? 0 : target - ring.capacity;
    for (uint32_t c = 0; c < ring.channels; ++c) {
        for (uint64_t p = std::max(w, floor); p < target; ++p) {
            *sample(base, ring.capacity, c, p) = 0.0f;
        }
    }
    word(base, 24).store(target, std::memory_order_release);
}

void write_silent_blocks(HostRing& ring, uint32_t count, int64_t time) {
    uint8_t* base = ring.memory.data();
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t w = frames_written(ring);
        for (uint32_t c = 0; c < ring.channels; ++c) {
            for (uint64_t j = 0; j < quantum; ++j) {
                *sample(base, ring.capacity, c, w + j) = 0.0f;
            }
        }
        word(base, 40).fetch_add(1);
        publish(ring, w, w + quantum, time);
    }
}

}  // namespace tandra::plugin_host
