#pragma once
// The random values a publication's offer names: ICE credentials (RFC 8839: at least 4 and 22
// characters of the ice-char set), SSRCs, first sequence numbers and timestamp offsets, from
// OpenSSL's generator.

#include <cstdint>
#include <string>

namespace tandra::whip {

std::string random_ice_text(size_t length);
uint32_t random_u32();

}  // namespace tandra::whip
