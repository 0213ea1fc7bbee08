// Bounded writer and reader over byte buffers their callers own, with the wire's strings,
// string tuples and the framing of one control message (type, 16-bit length, body).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/coding/varint.h"

namespace quillet::coding {

inline constexpr size_t kMaxMessageBody = 65535;
inline constexpr size_t kMaxTupleElements = 32;

struct BufferWriter {
    uint8_t* data = nullptr;
    size_t capacity = 0;
    size_t position = 0;

    size_t remaining() const { return capacity - position; }
    bool WriteVarInt(uint64_t value);
    bool WriteBytes(const void* bytes, size_t length);
    bool WriteUint8(uint8_t value);
    bool WriteUint16(uint16_t value);
    // Byte length as a prefix varint, then the bytes.
    bool WriteString(std::string_view text);
    // Element count, then each element as by WriteString.
    bool WriteTuple(const std::vector<std::string>& elements);
    // Type, 16-bit body length and the body that `body` writes into a scratch writer. A failure
    // may leave the type (and the length) written: callers discard the whole buffer.
    bool WriteMessage(uint64_t type, const std::function<bool(BufferWriter&)>& body);
};

struct BufferReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    size_t remaining() const { return size - position; }
    bool ReadVarInt(uint64_t* value, int* error = nullptr);
    // `length` bytes, checked against what is left before anything is read.
    bool ReadBytes(uint64_t length, std::string* out, int* error = nullptr);
    bool ReadString(std::string* out, int* error = nullptr);
    bool ReadTuple(std::vector<std::string>* out, int* error = nullptr);
    bool ReadMessageHeader(uint64_t* type, uint16_t* body_length, int* error = nullptr);
};

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates, nothing above 0x10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace quillet::coding
