#pragma once
// The single-producer, single-consumer ring that carries sound between threads. Neither end ever
// waits, takes a lock or allocates once the ring is made.
//
// Positions count samples and wrap at twice the capacity, so equal positions mean empty and a
// difference of exactly the capacity means full. Position p addresses slot p, or p - capacity
// when p >= capacity.
//
// A producer that hands its sound over before it is due (a media file read ahead) says beside
// its samples how many of the newest are ahead, when it rests (nothing more comes due, and what
// waits ahead is not to be played), and where what it handed over stops being wanted (a cut).

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace tandra::audio {

class SampleRing {
  public:
    explicit SampleRing(uint64_t capacity);
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    uint64_t capacity() const { return capacity_; }
    // Samples held between two positions.
    uint64_t held(uint64_t read, uint64_t write) const {
        return write >= read ? write - read : write + 2 * capacity_ - read;
    }
    uint64_t advance(uint64_t position, uint64_t count) const {
        return (position + count) % (2 * capacity_);
    }
    uint64_t slot(uint64_t position) const {
        return position < capacity_ ? position : position - capacity_;
    }

    std::atomic<uint64_t>& read_position() { return read_; }
    std::atomic<uint64_t>& write_position() { return write_; }
    // Samples at the newest end that are not due yet.
    std::atomic<uint64_t>& ahead() { return ahead_; }
    std::atomic<bool>& resting() { return resting_; }
    // The write position before which nothing is wanted any more; `no_cut` when none is pending.
    std::atomic<uint64_t>& cut() { return cut_; }
    static constexpr uint64_t no_cut = ~uint64_t{0};
    float* samples() { return samples_.get(); }

    // Whether the reading end is still held; a voice tap's consumer says it is gone by letting
    // go of its end.
    bool reader_alive() const { return reader_alive_.load(std::memory_order_acquire); }
    void drop_reader() { reader_alive_.store(false, std::memory_order_release); }

  private:
    // The two positions sit on their own cache lines so the two sides do not share one.
    alignas(64) std::atomic<uint64_t> read_{0};
    alignas(64) std::atomic<uint64_t> write_{0};
    alignas(64) std::atomic<bool> reader_alive_{true};
    // The producer's marks, written by it and read by the reader once a period.
    alignas(64) std::atomic<uint64_t> ahead_{0};
    std::atomic<bool> resting_{false};
    std::atomic<uint64_t> cut_{no_cut};
    uint64_t capacity_;
    std::unique_ptr<float[]> samples_;
};

// The writing end: keeps its own write position and the last read position it saw.
class RingWriter {
  public:
    RingWriter() = default;
    explicit RingWriter(std::shared_ptr<SampleRing> ring);

    bool valid() const { return ring_ != nullptr; }
    const std::shared_ptr<SampleRing>& ring() const { return ring_; }
    // Free sample slots; re-reads the ring's read position once when the cached one shows less
    // than `wanted`.
    uint64_t free_room(uint64_t wanted);
    // Writes up to the free room and publishes; returns how many were written. The rest is the
    // caller's to drop.
    uint64_t write(std::span<const float> samples);
    // Re-reads the reader's position now.
    void refresh();
    // Everything written so far is no longer wanted: the reader drops it at its next read.
    void cut();
    // Of the samples written once the next write is done, the newest `samples` are not due yet.
    // Set before that write, so a reader never takes a new sample as due before its producer
    // said so; the reader holds it to what the ring holds.
    void set_ahead(uint64_t samples);
    void set_resting(bool resting);

  private:
    std::shared_ptr<SampleRing> ring_;
    uint64_t write_ = 0;
    uint64_t seen_read_ = 0;
};

// The reading end: keeps its own read position and the last write position it saw.
class RingReader {
  public:
    RingReader() = default;
    explicit RingReader(std::shared_ptr<SampleRing> ring);
    RingReader(RingReader&&) noexcept = default;
    RingReader& operator=(RingReader&& other) noexcept;
    RingReader(const RingReader&) = delete;
    RingReader& operator=(const RingReader&) = delete;
    ~RingReader();

    bool valid() const { return ring_ != nullptr; }
    SampleRing* ring() const { return ring_.get(); }
    uint64_t capacity() const { return ring_ ? ring_->capacity() : 0; }
    // Samples readable now (reads the ring's write position).
    uint64_t readable();
    // The sample at `offset` past the read position; the caller has checked readable().
    float at(uint64_t offset) const;
    // Copies `out.size()` samples from `offset` past the read position, in at most two pieces.
    void copy(uint64_t offset, std::span<float> out) const;
    // Consumes `count` samples and publishes the new read position.
    void consume(uint64_t count);
    // The samples its producer handed over ahead of their time, of those readable() last saw.
    uint64_t ahead() const;
    bool producer_resting() const;
    // Drops what the producer cut off, when it has; true when a cut was taken.
    bool take_cut();
    // Gives the end up: the ring stays while the writer holds it.
    void reset();

  private:
    std::shared_ptr<SampleRing> ring_;
    uint64_t read_ = 0;
    uint64_t seen_write_ = 0;
};

struct RingEnds {
    RingWriter writer;
    RingReader reader;
};

// A ring of `capacity` samples (at least 1) and its two ends.
RingEnds make_sample_ring(uint64_t capacity);

}  // namespace tandra::audio
