#pragma once
// Hashing of 16-byte ids for the timing tables.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "base/uuid.h"

namespace tandra::render {

struct TimingIdHash {
    size_t operator()(const Uuid& id) const {
        uint64_t halves[2];
        std::memcpy(halves, id.bytes.data(), sizeof(halves));
        return std::hash<uint64_t>{}(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15u));
    }
};

}  // namespace tandra::render
