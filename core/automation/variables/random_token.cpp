// Random tokens: the time in nanoseconds hashed with SipHash-1-3 under a key pair drawn once per
// thread, the first key stepping on with every token so two tokens of one nanosecond differ.

#include <array>
#include <chrono>
#include <random>

#include "automation/variables/session_variables.h"
#include "base/siphash13.h"

namespace tandra {
namespace {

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
    uint64_t hash = siphash13(bytes, keys.k0++, keys.k1);
    constexpr std::string_view digits = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string token(8, 'a');
    for (char& c : token) {  // least significant digit first
        c = digits[hash % 36];
        hash /= 36;
    }
    return token;
}

}  // namespace tandra
