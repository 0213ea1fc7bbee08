#include "quillet/coding/varint.h"

namespace quillet::coding {
namespace {

void set(int* error, int code) {
    if (error != nullptr) {
        *error = code;
    }
}

}  // namespace

size_t VarIntSize(uint64_t value) {
    if (value <= 0x7F) return 1;
    if (value <= 0x3FFF) return 2;
    if (value <= 0x1FFFFF) return 3;
    if (value <= 0xFFFFFFF) return 4;
    if (value <= 0x7FFFFFFFFull) return 5;
    if (value <= 0x3FFFFFFFFFFull) return 6;
    if (value <= 0xFFFFFFFFFFFFFFull) return 8;
    if (value <= kVarIntLimit) return 9;
    return 0;
}

size_t EncodeVarInt(uint64_t value, uint8_t* out, size_t room, int* error) {
    const size_t size = VarIntSize(value);
    if (size == 0) {
        set(error, kTooLarge);
        return 0;
    }
    if (out == nullptr || room < size) {
        set(error, kTruncated);
        return 0;
    }
    size_t value_bytes = size - 1;  // bytes after the first
    if (size == 8) {
        out[0] = 0xFE;
        value_bytes = 7;
    } else if (size == 9) {
        out[0] = 0xFF;
        value_bytes = 8;
    } else {
        // k leading ones, then a zero, then the value's high bits.
        const unsigned k = static_cast<unsigned>(size - 1);
        const uint8_t marker = static_cast<uint8_t>(0xFF00u >> k);
        out[0] = static_cast<uint8_t>(marker | static_cast<uint8_t>(value >> (8 * value_bytes)));
    }
    for (size_t i = 0; i < value_bytes; ++i) {
        out[1 + i] = static_cast<uint8_t>(value >> (8 * (value_bytes - 1 - i)));
    }
    return size;
}

size_t DecodeVarInt(const uint8_t* in, size_t available, uint64_t* value, int* error) {
    if (in == nullptr || available == 0) {
        set(error, kTruncated);
        return 0;
    }
    const uint8_t first = in[0];
    size_t size = 0;
    uint64_t result = 0;
    if (first == 0xFF) {
        size = 9;
    } else if (first == 0xFE) {
        size = 8;
    } else if (first == 0xFC || first == 0xFD) {
        set(error, kMalformed);
        return 0;
    } else {
        unsigned k = 0;
        while (k < 8 && (first & (0x80u >> k)) != 0) {
            ++k;
        }
        size = k + 1;
        result = first & (0x7Fu >> k);
    }
    if (available < size) {
        set(error, kTruncated);
        return 0;
    }
    for (size_t i = 1; i < size; ++i) {
        result = (result << 8) | in[i];
    }
    if (value != nullptr) {
        *value = result;
    }
    return size;
}

}  // namespace quillet::coding
