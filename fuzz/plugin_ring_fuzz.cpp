// Lays arbitrary bytes over a sound ring's header (as a hostile host could write it) and reads
// the ring every way the studio and the host do: nothing may read outside the ring or take more
// than its capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plugin/ring/ring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra::plugin::ring;
    static auto ring = create_reader_ring(2, 2048);
    if (!ring) {
        std::abort();
    }
    const size_t header = std::min(size, ring_header_size);
    // The check sees the bytes as they came; the reader has its own shape whatever they say.
    (void)check_ring_header(std::span(data, header), 2, 2048);
    std::memcpy(ring->memory.data(), data, header);
    for (size_t at = header; at + 8 <= size; at += 8) {
        uint64_t written = 0;
        std::memcpy(&written, data + at, 8);
        std::memcpy(ring->memory.data() + offset::frames_written, &written, 8);
        std::vector<float> out;
        if (read_ring_available(*ring, out) > ring->capacity || out.size() > 2 * ring->capacity) {
            std::abort();
        }
        std::vector<float> left(2048), right(2048);
        std::vector<std::span<float>> both = {left, right};
        if (read_ring(*ring, both).frames > ring->capacity) {
            std::abort();
        }
        (void)read_ring_exact(*ring, written - 1000, both);
        (void)read_ring_header(ring->memory.bytes());
    }
    return 0;
}
