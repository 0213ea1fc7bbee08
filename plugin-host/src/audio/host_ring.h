#pragma once
// The host's side of the studio's "KRNG" sound rings (layout in plugin/ring/ring.h): the reader
// it consumes the studio's rings with (catching up when it falls more than a ring behind,
// counting what it lost, time-stamping each read from the latest block's stamp), and the write
// steps it fills its own rings with. Samples first, then the block's time and mark, and the
// frames-written count last, with release ordering; nothing here allocates or locks.

#include <cstdint>
#include <span>

#include "base/error.h"
#include "plugin/shared/shared_memory.h"

namespace tandra::plugin_host {

// A ring the host writes.
struct HostRing {
    plugin::SharedMemory memory;
    uint32_t channels = 0;
    uint32_t capacity = 0;
};

// A ring the host reads.
struct HostRingReader {
    plugin::SharedMemory memory;
    uint64_t position = 0;
    uint64_t skipped_frames = 0;
    uint64_t overruns = 0;
    uint32_t channels = 0;
    uint32_t capacity = 0;
};

struct HostRingRead {
    uint64_t frames = 0;
    int64_t time = 0;  // of the first frame read; 0 when it can't be known
    bool discontinuity = false;
};

// "audio ring: too small" (checked first, in 64 bits) or "audio ring: its header doesn't match".
Result<void> check_host_ring(std::span<const uint8_t> memory, uint32_t channels,
                             uint32_t capacity);
// A reader from the ring's frames written at this moment.
Result<HostRingReader> open_host_ring_reader(plugin::SharedMemory memory, uint32_t channels,
                                             uint32_t capacity);
Result<HostRing> open_host_ring(plugin::SharedMemory memory, uint32_t channels,
                                uint32_t capacity);

// Reads at most the first destination's length from the reader's position into each
// destination (the ring's channels past the destinations are not read, destinations past the
// ring's channels are left alone).
HostRingRead read_host_ring(HostRingReader& reader, std::span<const std::span<float>> destinations);

uint64_t frames_written(const HostRing& ring);
// n frames of each source (0.0 past a source's end or past the sources) at frames written, then
// the time, the mark and the new frames written.
void write_ring_block(HostRing& ring, std::span<const std::span<const float>> sources,
                      uint64_t frames, int64_t time);
// Zeroes up to one ring's worth before `target` and moves frames written there, when it is below.
void pad_ring_to(HostRing& ring, uint64_t target);
// `count` (1 to 4) quanta of silence, each counted in the ring's silent blocks, all with `time`.
void write_silent_blocks(HostRing& ring, uint32_t count, int64_t time);

}  // namespace tandra::plugin_host
