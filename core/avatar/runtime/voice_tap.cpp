#include "avatar/runtime/voice_tap.h"

#include <algorithm>

namespace tandra::avatar {

namespace {

constexpr uint64_t wrap = 2 * voice_tap_capacity;

}  // namespace

uint64_t voice_tap_available(uint64_t read, uint64_t write) {
    return write >= read ? write - read : write + wrap - read;
}

bool write_voice_block(VoiceTap& tap, std::span<const float> block) {
    const uint64_t write = tap.write.load(std::memory_order_relaxed);
    const uint64_t read = tap.read.load(std::memory_order_acquire);
    if (voice_tap_capacity - voice_tap_available(read, write) < block.size()) {
        return false;
    }
    for (size_t i = 0; i < block.size(); ++i) {
        tap.ring[(write + i) % voice_tap_capacity] = block[i];
    }
    tap.write.store((write + block.size()) % wrap, std::memory_order_release);
    return true;
}

bool read_voice_block(VoiceTap& tap, std::span<float> out) {
    const uint64_t read = tap.read.load(std::memory_order_relaxed);
    const uint64_t write = tap.write.load(std::memory_order_acquire);
    if (voice_tap_available(read, write) < out.size()) {
        return false;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = tap.ring[(read + i) % voice_tap_capacity];
    }
    tap.read.store((read + out.size()) % wrap, std::memory_order_release);
    return true;
}

}  // namespace tandra::avatar
