#include "quillet/transport/h3/quic_varint.h"

namespace quillet::transport::h3 {

size_t QuicVarIntSize(uint64_t value) {
    if (value < (1u << 6)) return 1;
    if (value < (1u << 14)) return 2;
    if (value < (uint64_t{1} << 30)) return 4;
    if (value <= kQuicVarIntMax) return 8;
    return 0;
}

size_t EncodeQuicVarInt(uint64_t value, uint8_t* out, size_t room) {
    const size_t size = QuicVarIntSize(value);
    if (size == 0 || out == nullptr || room < size) {
        return 0;
    }
    const uint8_t prefix = size == 1 ? 0x00 : size == 2 ? 0x40 : size == 4 ? 0x80 : 0xC0;
    for (size_t i = 0; i < size; ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * (size - 1 - i)));
    }
    out[0] |= prefix;
    return size;
}

size_t DecodeQuicVarInt(const uint8_t* in, size_t available, uint64_t* value) {
    if (in == nullptr || available == 0) {
        return 0;
    }
    const size_t size = size_t{1} << (in[0] >> 6);
    if (available < size) {
        return 0;
    }
    uint64_t v = in[0] & 0x3F;
    for (size_t i = 1; i < size; ++i) {
        v = (v << 8) | in[i];
    }
    if (value != nullptr) {
        *value = v;
    }
    return size;
}

void AppendQuicVarInt(std::string& out, uint64_t value) {
    uint8_t bytes[8];
    const size_t n = EncodeQuicVarInt(value, bytes, sizeof bytes);
    out.append(reinterpret_cast<const char*>(bytes), n);
}

}  // namespace quillet::transport::h3
