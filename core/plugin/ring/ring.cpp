#include "plugin/ring/ring.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "base/fatal.h"

namespace tandra::plugin::ring {

static_assert(std::endian::native == std::endian::little, "ring headers are little-endian");

namespace {

constexpr uint8_t ring_magic[4] = {'K', 'R', 'N', 'G'};
constexpr uint64_t ns_per_second = 1000000000;

// The header's 64-bit counters, shared with another process: each one aligned load or store.
std::atomic_ref<uint64_t> counter(uint8_t* memory, size_t at) {
    return std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(memory + at));
}
uint64_t load(uint8_t* memory, size_t at) {
    return counter(memory, at).load(std::memory_order_acquire);
}
void store(uint8_t* memory, size_t at, uint64_t value) {
    counter(memory, at).store(value, std::memory_order_release);
}

uint32_t word(std::span<const uint8_t> memory, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, memory.data() + at, 4);
    return value;
}

void require_shape(uint32_t channels, uint32_t capacity) {
    if (!valid_ring_shape(channels, capacity)) {
        fatal("assertion failed: capacity.is_power_of_two() && capacity >= 4 * QUANTUM &&\n"
              "    (1..=8).contains(&channels)");
    }
}

Result<SharedMemory> make_ring_memory(uint32_t channels, uint32_t capacity) {
    require_shape(channels, capacity);
    SharedMemory memory = TRY(make_shared_memory(ring_size(channels, capacity)));
    uint8_t* header = memory.data();
    std::memcpy(header, ring_magic, 4);
    const uint32_t words[] = {ring_version, channels, ring_sample_rate, capacity, ring_quantum};
    std::memcpy(header + 4, words, sizeof(words));
    return memory;
}

float* samples(const SharedMemory& memory, uint32_t capacity, uint32_t channel) {
    return reinterpret_cast<float*>(memory.data() + ring_header_size) +
           size_t{channel} * capacity;
}

// Copies `count` frames of one channel from absolute frame `from`, in at most two pieces.
void copy_out(const float* channel, uint32_t capacity, uint64_t from, uint64_t count, float* out) {
    const uint64_t mask = capacity - 1;
    const uint64_t start = from & mask;
    const uint64_t first = std::min<uint64_t>(count, capacity - start);
    std::memcpy(out, channel + start, first * sizeof(float));
    std::memcpy(out + first, channel, (count - first) * sizeof(float));
}

void append_frames(RingWriter& ring, uint64_t count, uint64_t time_ns, bool silent,
                   std::span<const float> stereo) {
    uint8_t* header = ring.memory.data();
    const uint64_t written = load(header, offset::frames_written);
    const uint64_t mask = ring.capacity - 1;
    for (uint32_t c = 0; c < ring.channels; ++c) {
        float* channel = samples(ring.memory, ring.capacity, c);
        for (uint64_t j = 0; j < count; ++j) {
            float value = 0.0f;
            if (!silent) {
                const float left = stereo[2 * j];
                const float right = stereo[2 * j + 1];
                value = ring.channels == 1 ? (left + right) * 0.5f
                        : c == 0           ? left
                        : c == 1           ? right
                                           : 0.0f;
            }
            channel[(written + j) & mask] = value;
        }
    }
    if (silent) {
        counter(header, offset::silent_quanta).fetch_add(1, std::memory_order_relaxed);
    }
    store(header, offset::block_time, time_ns);
    store(header, offset::block_start_plus_one, written + 1);
    store(header, offset::frames_written, written + count);
}

}  // namespace

uint32_t filter_output_channels(const json::Value& schema) {
    const json::Value* outputs = schema.find("outputs");
    const json::Array* extra = outputs != nullptr ? outputs->if_array() : nullptr;
    const size_t buses = std::min<size_t>(1 + (extra != nullptr ? extra->size() : 0), 4);
    return static_cast<uint32_t>(2 * buses);
}

uint64_t ring_size(uint32_t channels, uint32_t capacity) {
    return ring_header_size + uint64_t{4} * channels * capacity;
}

bool valid_ring_shape(uint32_t channels, uint32_t capacity) {
    return std::has_single_bit(capacity) && capacity >= 4 * ring_quantum && channels >= 1 &&
           channels <= 8;
}

RingHeader read_ring_header(std::span<const uint8_t> memory) {
    RingHeader header;
    std::memcpy(header.magic, memory.data(), 4);
    header.version = word(memory, 4);
    header.channels = word(memory, 8);
    header.sample_rate = word(memory, 12);
    header.capacity = word(memory, 16);
    header.quantum = word(memory, 20);
    auto* bytes = const_cast<uint8_t*>(memory.data());
    header.frames_written = load(bytes, offset::frames_written);
    header.frames_read = load(bytes, offset::frames_read);
    header.silent_quanta = load(bytes, offset::silent_quanta);
    header.overruns = load(bytes, offset::overruns);
    header.block_time = load(bytes, offset::block_time);
    header.block_start_plus_one = load(bytes, offset::block_start_plus_one);
    return header;
}

Result<void> check_ring_header(std::span<const uint8_t> memory, uint32_t channels,
                               uint32_t capacity) {
    if (memory.size() < ring_header_size || memory.size() < ring_size(channels, capacity)) {
        return fail("audio ring: too small");
    }
    if (std::memcmp(memory.data(), ring_magic, 4) != 0 || word(memory, 4) != ring_version ||
        word(memory, 8) != channels || word(memory, 16) != capacity ||
        !std::has_single_bit(capacity) || word(memory, 12) != ring_sample_rate) {
        return fail("audio ring: its header doesn't match");
    }
    return {};
}

Result<RingReader> create_reader_ring(uint32_t channels, uint32_t capacity) {
    RingReader ring;
    ring.memory = TRY(make_ring_memory(channels, capacity));
    ring.channels = channels;
    ring.capacity = capacity;
    return ring;
}

Result<RingWriter> create_writer_ring(uint32_t channels, uint32_t capacity) {
    RingWriter ring;
    ring.memory = TRY(make_ring_memory(channels, capacity));
    ring.channels = channels;
    ring.capacity = capacity;
    return ring;
}

Result<RingReader> open_reader_ring(SharedMemory memory, uint32_t channels, uint32_t capacity) {
    TRY(check_ring_header(memory.bytes(), channels, capacity));
    if (!valid_ring_shape(channels, capacity)) {
        return fail("audio ring: its header doesn't match");
    }
    RingReader ring;
    ring.memory = std::move(memory);
    ring.channels = channels;
    ring.capacity = capacity;
    return ring;
}

Result<RingWriter> open_writer_ring(SharedMemory memory, uint32_t channels, uint32_t capacity) {
    TRY(check_ring_header(memory.bytes(), channels, capacity));
    if (!valid_ring_shape(channels, capacity)) {
        return fail("audio ring: its header doesn't match");
    }
    RingWriter ring;
    ring.memory = std::move(memory);
    ring.channels = channels;
    ring.capacity = capacity;
    return ring;
}

void write_ring(RingWriter& ring, std::span<const float> stereo, uint64_t time_ns) {
    append_frames(ring, stereo.size() / 2, time_ns, false, stereo);
}

void write_silent_quantum(RingWriter& ring, uint64_t time_ns) {
    append_frames(ring, ring_quantum, time_ns, true, {});
}

bool read_ring_exact(RingReader& ring, uint64_t position,
                     std::span<const std::span<float>> channels) {
    const uint64_t n = channels.empty() ? 0 : channels[0].size();
    if (n > ring.capacity) {
        return false;
    }
    uint8_t* header = ring.memory.data();
    const uint64_t written = load(header, offset::frames_written);
    if (position > written || written - position < n || written - position > ring.capacity) {
        return false;
    }
    const size_t copied = std::min<size_t>(ring.channels, channels.size());
    for (size_t c = 0; c < copied; ++c) {
        copy_out(samples(ring.memory, ring.capacity, static_cast<uint32_t>(c)), ring.capacity,
                 position, n, channels[c].data());
    }
    const uint64_t after = load(header, offset::frames_written);
    if (after > written && after - position > ring.capacity) {
        ++ring.overruns;
        return false;
    }
    ring.position = std::max(ring.position, position + n);
    store(header, offset::frames_read, ring.position);
    return true;
}

RingRead read_ring(RingReader& ring, std::span<const std::span<float>> channels) {
    uint8_t* header = ring.memory.data();
    RingRead read;
    const uint64_t written = load(header, offset::frames_written);
    if (written < ring.position) {
        ring.position = written;
        ++ring.resets;
        read.discontinuity = true;
        return read;
    }
    if (written - ring.position > ring.capacity) {
        ring.lost += written - ring.position - ring.capacity;
        ++ring.overruns;
        ring.position = written - ring.capacity;
        read.discontinuity = true;
    }
    const uint64_t wanted = channels.empty() ? 0 : channels[0].size();
    const uint64_t n = std::min(wanted, written - ring.position);
    const size_t copied = std::min<size_t>(ring.channels, channels.size());
    for (size_t c = 0; c < copied; ++c) {
        copy_out(samples(ring.memory, ring.capacity, static_cast<uint32_t>(c)), ring.capacity,
                 ring.position, n, channels[c].data());
    }
    const uint64_t after = load(header, offset::frames_written);
    if (after > ring.position && after - ring.position > ring.capacity) {
        ++ring.overruns;
        read.discontinuity = true;
    }
    const uint64_t first = ring.position;
    ring.position += n;
    read.frames = n;
    const uint64_t start_plus_one = load(header, offset::block_start_plus_one);
    if (start_plus_one != 0) {
        const __int128 since = static_cast<__int128>(first) - (start_plus_one - 1);
        const __int128 time = static_cast<__int128>(load(header, offset::block_time)) +
                              since * static_cast<__int128>(ns_per_second) / ring_sample_rate;
        read.time_ns = static_cast<uint64_t>(time);
    }
    return read;
}

uint64_t read_ring_available(RingReader& ring, std::vector<float>& out) {
    uint8_t* header = ring.memory.data();
    const uint64_t written = load(header, offset::frames_written);
    if (written < ring.position) {
        ring.position = written;
        ++ring.resets;
        store(header, offset::frames_read, ring.position);
        return 0;
    }
    if (written - ring.position > ring.capacity) {
        ring.lost += written - ring.position - ring.capacity;
        ++ring.overruns;
        ring.position = written - ring.capacity;
    }
    uint64_t n = written - ring.position;
    const size_t start = out.size();
    out.resize(start + n * ring.channels);
    const uint64_t mask = ring.capacity - 1;
    for (uint32_t c = 0; c < ring.channels; ++c) {
        const float* channel = samples(ring.memory, ring.capacity, c);
        for (uint64_t j = 0; j < n; ++j) {
            out[start + j * ring.channels + c] = channel[(ring.position + j) & mask];
        }
    }
    const uint64_t after = load(header, offset::frames_written);
    if (after > written && after - ring.position > ring.capacity) {
        // The frames below after - capacity were overwritten while they were copied.
        const uint64_t overwritten = std::min(n, after - ring.capacity - ring.position);
        out.erase(out.begin() + static_cast<ptrdiff_t>(start),
                  out.begin() + static_cast<ptrdiff_t>(start + overwritten * ring.channels));
        ring.lost += overwritten;
        ++ring.overruns;
        n -= overwritten;
    }
    ring.position = written;
    store(header, offset::frames_read, ring.position);
    store(header, offset::overruns, ring.overruns);
    return n;
}

uint64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * ns_per_second + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace tandra::plugin::ring
