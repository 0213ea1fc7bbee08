#pragma once
// A "KRNG" sound ring: 48000 Hz sound between the studio and a plug-in host in one block of
// shared memory, a 128-byte little-endian header and then planar 32-bit float samples (channel
// c of absolute frame k at float index c * capacity + (k & (capacity - 1))). One side writes, the
// other reads; neither waits for the other, and the studio makes every ring.
//
// Header: 0 "KRNG"; 4 version 1; 8 channels (1 to 8); 12 sample rate 48000; 16 capacity in
// frames (a power of two, at least 1920); 20 quantum 480; 24 frames written (u64, the writer's,
// stored last); 32 frames read (the studio reader's position); 40 silent quanta (the host
// writer's count of blocks it wrote as silence); 48 the studio reader's overrun count; 56 time
// of the latest block's first frame (ns, CLOCK_MONOTONIC, which every process shares); 64 that
// frame's index plus one (0: nothing written yet); 72..127 zero.
//
// The other side of a ring is another program and may be broken or hostile: readers index the
// samples with their own capacity only, never copy more than it, and take a frames-written
// count that steps backwards as the ring starting over.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "json/value.h"
#include "plugin/shared/shared_memory.h"

namespace tandra::plugin::ring {

inline constexpr uint32_t ring_sample_rate = 48000;
inline constexpr uint32_t ring_quantum = 480;
inline constexpr uint32_t ring_version = 1;
inline constexpr size_t ring_header_size = 128;

namespace offset {
inline constexpr size_t frames_written = 24;
inline constexpr size_t frames_read = 32;
inline constexpr size_t silent_quanta = 40;
inline constexpr size_t overruns = 48;
inline constexpr size_t block_time = 56;
inline constexpr size_t block_start_plus_one = 64;
}  // namespace offset

// The rings an instance can hold, all at 48000 Hz: its own sound and a filter's output (the
// host writes), a filter's input and each audio feed (the studio writes).
inline constexpr uint32_t own_sound_channels = 2;
inline constexpr uint32_t own_sound_capacity = 4096;
inline constexpr uint32_t filter_capacity = 8192;
inline constexpr uint32_t filter_input_channels = 2;
inline constexpr uint32_t feed_channels = 2;
inline constexpr uint32_t feed_capacity = 4096;
// A filter's output: 2 channels per bus, its own and one per extra output its schema declares
// ("outputs"), at most 4 buses; a schema without an "outputs" array has 1.
uint32_t filter_output_channels(const json::Value& schema);

// Bytes of a ring: 128 + 4 * channels * capacity.
uint64_t ring_size(uint32_t channels, uint32_t capacity);
// 1 to 8 channels and a power-of-two capacity of at least 4 quanta.
bool valid_ring_shape(uint32_t channels, uint32_t capacity);

// The header as the memory holds it now (the memory holds at least 128 bytes).
struct RingHeader {
    uint8_t magic[4]{};
    uint32_t version = 0;
    uint32_t channels = 0;
    uint32_t sample_rate = 0;
    uint32_t capacity = 0;
    uint32_t quantum = 0;
    uint64_t frames_written = 0;
    uint64_t frames_read = 0;
    uint64_t silent_quanta = 0;
    uint64_t overruns = 0;
    uint64_t block_time = 0;
    uint64_t block_start_plus_one = 0;
};
RingHeader read_ring_header(std::span<const uint8_t> memory);

// A received ring's memory against what its message announced: "audio ring: too small" or
// "audio ring: its header doesn't match" (magic, version, channels, capacity, a power-of-two
// capacity and the sample rate; the quantum is informative).
Result<void> check_ring_header(std::span<const uint8_t> memory, uint32_t channels,
                               uint32_t capacity);

struct RingWriter {
    SharedMemory memory;
    uint32_t channels = 0;
    uint32_t capacity = 0;
};

struct RingReader {
    SharedMemory memory;
    uint32_t channels = 0;
    uint32_t capacity = 0;
    uint64_t position = 0;  // absolute frame
    uint64_t lost = 0;      // frames the writer overwrote before they were read
    uint64_t overruns = 0;  // times the writer lapped or overtook the reader
    uint64_t resets = 0;    // times frames written stepped back (the ring started over)
};

// New rings in new sealed shared memory, their header written and all else zero. A shape that
// valid_ring_shape refuses is the caller's defect and stops the program.
Result<RingReader> create_reader_ring(uint32_t channels, uint32_t capacity);
Result<RingWriter> create_writer_ring(uint32_t channels, uint32_t capacity);

// A ring that came from the other side, checked against the announced shape.
Result<RingReader> open_reader_ring(SharedMemory memory, uint32_t channels, uint32_t capacity);
Result<RingWriter> open_writer_ring(SharedMemory memory, uint32_t channels, uint32_t capacity);

// Appends interleaved stereo frames (left, right): channel 0 left, channel 1 right, further
// channels 0.0, a one-channel ring (left + right) / 2. Then stores the block time, the block's
// first frame plus one and, last, the new frames written. An empty write moves only the time.
void write_ring(RingWriter& ring, std::span<const float> stereo, uint64_t time_ns);
// Appends one quantum of silence on every channel and counts it in silent quanta (a host whose
// plug-in failed to give sound).
void write_silent_quantum(RingWriter& ring, uint64_t time_ns);

// Copies frames position .. position + n - 1 (n the first buffer's length) of each channel
// present in both the ring and `channels` into their buffers. False, copying nothing, when n is
// above the capacity, not all of them are written yet, or the oldest is already overwritten;
// false after copying when the writer overtook the copy (one overrun). On success the position
// becomes the larger of itself and position + n and is stored as frames read.
bool read_ring_exact(RingReader& ring, uint64_t position, std::span<const std::span<float>> channels);

struct RingRead {
    uint64_t frames = 0;
    uint64_t time_ns = 0;  // of the first frame read; 0 when nothing was ever written
    bool discontinuity = false;
};
// Reads from the reader's own position at most the first buffer's length of frames.
RingRead read_ring(RingReader& ring, std::span<const std::span<float>> channels);

// Appends every frame written since the reader's position to `out`, the channels of a frame
// next to each other, and returns how many frames it appended (at most the capacity). Frames
// the writer overwrote first count as lost, with one overrun; then the position and the overrun
// count are stored in the header.
uint64_t read_ring_available(RingReader& ring, std::vector<float>& out);

// Nanoseconds of CLOCK_MONOTONIC, the block time of every ring.
uint64_t monotonic_ns();

}  // namespace tandra::plugin::ring
