#include "automation/triggers/picture_fingerprint.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tandra {

namespace {

constexpr uint64_t fnv_prime = 0x100000001b3ull;
constexpr uint64_t murmur_k = 0xff51afd7ed558ccdull;
constexpr uint64_t golden = 0x9e3779b97f4a7c15ull;

uint64_t little_endian_word(const uint8_t* at) {
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i) {
        word = (word << 8) | at[i];
    }
    return word;
}

}  // namespace

uint64_t picture_fingerprint(const uint8_t* data, uint64_t length, uint64_t stride,
                             uint64_t row_bytes, uint64_t rows) {
    if (rows == 0 || row_bytes == 0 || row_bytes > stride) {
        return 0;
    }
    uint64_t c = golden ^ row_bytes ^ (rows << 32);
    const uint64_t n = std::min<uint64_t>(rows, 64);
    const uint64_t d = n - 1;
    for (uint64_t i = 0; i < n; ++i) {
        const uint64_t r = rows == 1 ? 0 : (i * (rows - 1)) / d;
        uint64_t offset = 0;
        uint64_t end = 0;
        if (__builtin_mul_overflow(r, stride, &offset) ||
            __builtin_add_overflow(offset, row_bytes, &end) || end > length) {
            break;
        }
        const uint8_t* row = data + offset;
        uint64_t lanes[4] = {0, 0, 0, 0};
        const uint64_t blocks = row_bytes / 32 * 32;
        for (uint64_t at = 0; at < blocks; at += 32) {
            for (int k = 0; k < 4; ++k) {
                lanes[k] = std::rotl((lanes[k] ^ little_endian_word(row + at + 8 * k)) * fnv_prime,
                                     29);
            }
        }
        for (uint64_t j = 0; j < row_bytes - blocks; ++j) {
            uint64_t& lane = lanes[j % 4];
            lane = (lane ^ row[blocks + j]) * fnv_prime;
        }
        for (uint64_t lane : lanes) {
            c = std::rotl((c ^ lane) * murmur_k, 31);
        }
    }
    return c ^ (c >> 33);
}

}  // namespace tandra
