#include "whip/stack/random_ids.h"

#include <openssl/rand.h>

#include <array>
#include <cstring>
#include <string_view>

#include "base/fatal.h"

namespace tandra::whip {

namespace {

void fill(uint8_t* bytes, size_t size) {
    if (RAND_bytes(bytes, static_cast<int>(size)) != 1) {
        fatal("the random source gave no bytes");
    }
}

}  // namespace

std::string random_ice_text(size_t length) {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text(length, 'a');
    std::string bytes(length, '\0');
    fill(reinterpret_cast<uint8_t*>(bytes.data()), length);
    for (size_t i = 0; i < length; ++i) {
        text[i] = alphabet[static_cast<uint8_t>(bytes[i]) % alphabet.size()];
    }
    return text;
}

uint32_t random_u32() {
    std::array<uint8_t, 4> bytes{};
    fill(bytes.data(), bytes.size());
    uint32_t value = 0;
    std::memcpy(&value, bytes.data(), sizeof(value));
    return value;
}

}  // namespace tandra::whip
