#pragma once
// The ring that carries one page's sound from the capture worker to the page: interleaved stereo
// 32-bit float samples, one writing end and one reading end, neither of which waits or takes a
// lock. The ring's storage lives until both ends are gone.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace tandra::web {

struct PageSoundRingShared {
    explicit PageSoundRingShared(size_t capacity)
        : capacity(capacity), samples(std::make_unique<float[]>(capacity)) {}
    // Counts of samples ever written and read; their difference is what the ring holds.
    alignas(64) std::atomic<uint64_t> written{0};
    alignas(64) std::atomic<uint64_t> read{0};
    const size_t capacity;
    std::unique_ptr<float[]> samples;
};

class PageSoundWriter {
  public:
    PageSoundWriter() = default;
    explicit PageSoundWriter(std::shared_ptr<PageSoundRingShared> ring) : ring_(std::move(ring)) {}
    bool valid() const { return ring_ != nullptr; }
    const std::shared_ptr<PageSoundRingShared>& ring() const { return ring_; }
    // As many of the samples as there is room for, in order; how many went in.
    size_t write(std::span<const float> samples);
    // That many zero samples, as far as there is room; how many went in.
    size_t write_silence(size_t count);

  private:
    size_t room() const;
    std::shared_ptr<PageSoundRingShared> ring_;
};

class PageSoundReader {
  public:
    PageSoundReader() = default;
    explicit PageSoundReader(std::shared_ptr<PageSoundRingShared> ring) : ring_(std::move(ring)) {}
    bool valid() const { return ring_ != nullptr; }
    const std::shared_ptr<PageSoundRingShared>& ring() const { return ring_; }
    // Everything the ring holds, oldest first.
    std::vector<float> take();

  private:
    std::shared_ptr<PageSoundRingShared> ring_;
};

struct PageSoundRing {
    PageSoundWriter writer;
    PageSoundReader reader;
};

PageSoundRing make_page_sound_ring(size_t capacity);

}  // namespace tandra::web
