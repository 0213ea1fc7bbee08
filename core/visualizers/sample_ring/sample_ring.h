#pragma once
// A fixed-size ring of stereo frames with exactly one writer (an audio tap, on the audio thread)
// and one reader (a visualizer, on the picture side). No lock: each end moves only its own
// position and works from a cached copy of the other's, reloading it only when the cached one
// says a request cannot be met. Positions count to twice the capacity, so a full ring and an
// empty one differ without a spare slot.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>

namespace tandra::visualizer {

struct StereoFrame {
    float left = 0;
    float right = 0;
    friend bool operator==(const StereoFrame&, const StereoFrame&) = default;
};

struct SampleRingShared {
    // Each position alone on its cache line (128 bytes: adjacent lines are fetched in pairs).
    alignas(128) std::atomic<uint64_t> head{0};
    alignas(128) std::atomic<uint64_t> tail{0};
    alignas(128) std::unique_ptr<StereoFrame[]> buffer;
    uint64_t capacity = 0;
};

// A request for more frames or slots than there are: how many there are.
struct TooFewSlots {
    uint64_t available = 0;
    friend bool operator==(const TooFewSlots&, const TooFewSlots&) = default;
};

class SampleProducer;
class SampleConsumer;

// n consecutive slots as at most two runs of the buffer.
struct WriteChunk {
    SampleProducer* producer = nullptr;
    std::span<StereoFrame> first;
    std::span<StereoFrame> second;
};
struct ReadChunk {
    std::span<const StereoFrame> first;
    std::span<const StereoFrame> second;
};

class SampleProducer {
  public:
    explicit SampleProducer(std::shared_ptr<SampleRingShared> ring) : ring_(std::move(ring)) {}
    std::expected<WriteChunk, TooFewSlots> write_chunk(uint64_t n);
    // Makes k more frames visible to the reader; called after they are in the buffer.
    void publish(uint64_t k);
    uint64_t tail() const { return tail_; }

  private:
    std::shared_ptr<SampleRingShared> ring_;
    uint64_t tail_ = 0;
    uint64_t cached_head_ = 0;
};

class SampleConsumer {
  public:
    explicit SampleConsumer(std::shared_ptr<SampleRingShared> ring) : ring_(std::move(ring)) {}
    std::expected<ReadChunk, TooFewSlots> read_chunk(uint64_t n);
    // Refreshes the cached tail; the frames that can be read.
    uint64_t available();
    // Gives k read frames' slots back to the writer, once they are no longer read.
    void release(uint64_t k);
    uint64_t head() const { return head_; }

  private:
    std::shared_ptr<SampleRingShared> ring_;
    uint64_t head_ = 0;
    uint64_t cached_tail_ = 0;
};

struct SampleRingEnds {
    SampleProducer producer;
    SampleConsumer consumer;
};

// A capacity of 0 allocates no buffer; every request for frames is then too large.
SampleRingEnds make_sample_ring(uint64_t capacity);

// Copies frame i as (samples[2i], samples[2i + 1]) for i in [first, end) into the chunk, as far as
// the chunk and the range go, then publishes them. An odd last sample is not used.
void fill_stereo(const WriteChunk& chunk, std::span<const float> samples, size_t first,
                 size_t end);
// Copies frames in order as far as the chunk and the sequence go, publishes them and answers how
// many.
size_t fill_frames(const WriteChunk& chunk, std::span<const StereoFrame> frames);

}  // namespace tandra::visualizer
