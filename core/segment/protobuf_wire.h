#pragma once
// The protobuf wire format, read field by field within the bounds of one message. A bound is
// never crossed: a sub-message is read by its own reader over its payload, so a field that runs
// past its payload fails even when the file goes on.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace tandra::segmentation {

struct WireField {
    uint64_t number = 0;
    uint8_t type = 0;  // 0 number, 1 eight bytes, 2 length-delimited, 5 four bytes
};

class WireReader {
  public:
    explicit WireReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool at_end() const { return pos_ == bytes_.size(); }

    // The next field's tag. Group markers and the unused wire types (3, 4, 6, 7) are refused
    // here, whatever the field, so no level of the file can hide them.
    Result<WireField> field();
    Result<uint64_t> number();
    // A length-delimited payload: its length, then that many bytes.
    Result<std::span<const uint8_t>> payload();
    // Four bytes read as a value (a float field): running out is a cut number.
    Result<uint32_t> four_bytes();
    Result<void> skip(uint8_t type);

  private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

uint32_t little_endian_u32(const uint8_t* bytes);
uint64_t little_endian_u64(const uint8_t* bytes);

// Repeated integer fields come packed (wire type 2) or one number per field; both append.
Result<void> append_numbers(WireReader& reader, uint8_t type, std::vector<int64_t>& out);
// Repeated float fields: a packed run of four-byte floats (1 to 3 trailing bytes ignored), or one
// four-byte float per field.
Result<void> append_floats(WireReader& reader, uint8_t type, std::vector<float>& out);

// The bytes as UTF-8 text, each ill-formed sequence replaced by U+FFFD.
std::string lossy_text(std::span<const uint8_t> bytes);

}  // namespace tandra::segmentation
