// QUIC's variable-length integer (RFC 9000, 16): the two high bits of the first byte give the
// length (1, 2, 4 or 8 bytes), the rest is the value, big-endian. HTTP/3 frames, settings,
// capsules and WebTransport stream prefixes are made of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillet::transport::h3 {

inline constexpr uint64_t kQuicVarIntMax = (uint64_t{1} << 62) - 1;

size_t QuicVarIntSize(uint64_t value);  // 0 above the maximum
// Bytes written, 0 when the value is too large or does not fit.
size_t EncodeQuicVarInt(uint64_t value, uint8_t* out, size_t room);
// Bytes consumed, 0 when the input ends before the integer does.
size_t DecodeQuicVarInt(const uint8_t* in, size_t available, uint64_t* value);
// Appends the value (which must not exceed the maximum).
void AppendQuicVarInt(std::string& out, uint64_t value);

}  // namespace quillet::transport::h3
