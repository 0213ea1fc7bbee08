// Random tokens: the time in nanoseconds hashed with SipHash-1-3 under a key pair drawn once per
// thread, the first key stepping on with every token so two tokens of one nanosecond differ.

#include <array>
#include <chrono>
#include <random>

#include "automation/variables/session_variables.h"

namespace tandra {
namespace {

constexpr uint64_t rotl(uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

struct SipState {
    uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
};

// SipHash-1-3 of 16 bytes.
uint64_t siphash13_keyed(uint64_t k0, uint64_t k1, const std::array<uint8_t, 16>& bytes) {
    SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
               k1 ^ 0x7465646279746573ULL};
    for (size_t at = 0; at < bytes.size(); at += 8) {
        uint64_t m = 0;
        for (size_t i = 0; i < 8; ++i)
            m |= uint64_t(bytes[at + i]) << (8 * i);
        s.v3 ^= m;
        s.round();
        s.v0 ^= m;
    }
    const uint64_t last = uint64_t(bytes.size() & 0xff) << 56;
    s.v3 ^= last;
    s.round();
    s.v0 ^= last;
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

struct ThreadKeys {
    uint64_t k0;
    uint64_t k1;
    ThreadKeys() {
        std::random_device device;
        k0 = (uint64_t(device()) << 32) | device();
        k1 = (uint64_t(device()) << 32) | device();
    }
};

}  // namespace

std::string random_token() {
    thread_local ThreadKeys keys;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const __int128 nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<unsigned __int128>(nanos) >> (8 * i));
    uint64_t hash = siphash13_keyed(keys.k0++, keys.k1, bytes);
    constexpr std::string_view digits = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string token(8, 'a');
    for (char& c : token) {  // least significant digit first
        c = digits[hash % 36];
        hash /= 36;
    }
    return token;
}

}  // namespace tandra
