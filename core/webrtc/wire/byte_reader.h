#pragma once
// Reads big-endian fields from bytes a peer sent. Every read checks that the bytes are there
// first: a read past the end fails and leaves the position where it was.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tandra::webrtc {

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }
    bool at_end() const { return position_ == bytes_.size(); }

    std::optional<uint8_t> u8() {
        if (remaining() < 1) {
            return std::nullopt;
        }
        return bytes_[position_++];
    }
    std::optional<uint16_t> u16() { return read_number<uint16_t>(2); }
    std::optional<uint32_t> u24() { return read_number<uint32_t>(3); }
    std::optional<uint32_t> u32() { return read_number<uint32_t>(4); }
    std::optional<uint64_t> u64() { return read_number<uint64_t>(8); }

    // The next `count` bytes, as a view into the input.
    std::optional<std::span<const uint8_t>> take(size_t count) {
        if (remaining() < count) {
            return std::nullopt;
        }
        const auto part = bytes_.subspan(position_, count);
        position_ += count;
        return part;
    }

    bool skip(size_t count) { return take(count).has_value(); }

  private:
    template <typename T>
    std::optional<T> read_number(size_t size) {
        if (remaining() < size) {
            return std::nullopt;
        }
        T value = 0;
        for (size_t i = 0; i < size; ++i) {
            value = static_cast<T>((value << 8) | bytes_[position_ + i]);
        }
        position_ += size;
        return value;
    }

    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

}  // namespace tandra::webrtc
