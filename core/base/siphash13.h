#pragma once
// SipHash-1-3: with both keys 0 the fixed hash behind seeds, parameter hashes and picture
// fingerprints, the same on every run and every machine; with keys of its own a keyed hash.

#include <cstdint>
#include <span>

namespace tandra {

uint64_t siphash13(std::span<const uint8_t> bytes, uint64_t k0 = 0, uint64_t k1 = 0);

}  // namespace tandra
