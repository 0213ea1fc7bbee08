#pragma once
// SipHash-1-3 with both keys 0: the fixed hash behind seeds and parameter hashes, the same on
// every run and every machine.

#include <cstdint>
#include <span>

namespace tandra::render {

uint64_t siphash13(std::span<const uint8_t> bytes);

}  // namespace tandra::render
