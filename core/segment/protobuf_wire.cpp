#include "segment/protobuf_wire.h"

#include <fmt/format.h>

#include <bit>
#include <optional>
#include <string_view>

#include "base/unicode.h"

namespace tandra::segmentation {

namespace {

constexpr const char* cut_number = "the model file ends in the middle of a number";
constexpr const char* cut_field = "the model file ends in the middle of a field";

}  // namespace

Result<uint64_t> WireReader::number() {
    uint64_t value = 0;
    for (unsigned group = 0; group < 10; ++group) {
        if (pos_ == bytes_.size()) {
            return fail(cut_number);
        }
        const uint8_t byte = bytes_[pos_++];
        if (group == 9) {
            // Of the tenth byte only bit 63 fits.
            if (byte & 0x80) {
                return fail("a number in the model file is too long");
            }
            return value | (uint64_t{byte} & 1) << 63;
        }
        value |= (uint64_t{byte} & 0x7f) << (7 * group);
        if (!(byte & 0x80)) {
            return value;
        }
    }
    return value;  // not reached: the tenth group returns above
}

Result<WireField> WireReader::field() {
    const uint64_t tag = TRY(number());
    const auto type = static_cast<uint8_t>(tag & 7);
    if (type != 0 && type != 1 && type != 2 && type != 5) {
        return fail(fmt::format("the model file has a field of an unknown kind ({})", type));
    }
    return WireField{tag >> 3, type};
}

Result<std::span<const uint8_t>> WireReader::payload() {
    const uint64_t length = TRY(number());
    if (length > bytes_.size() - pos_) {
        return fail(cut_field);
    }
    const auto start = pos_;
    pos_ += static_cast<size_t>(length);
    return bytes_.subspan(start, static_cast<size_t>(length));
}

Result<uint32_t> WireReader::four_bytes() {
    if (bytes_.size() - pos_ < 4) {
        return fail(cut_number);
    }
    const uint32_t value = little_endian_u32(bytes_.data() + pos_);
    pos_ += 4;
    return value;
}

Result<void> WireReader::skip(uint8_t type) {
    switch (type) {
        case 0:
            TRY(number());
            return {};
        case 2:
            TRY(payload());
            return {};
        case 1:
        case 5: {
            const size_t size = type == 1 ? 8 : 4;
            if (bytes_.size() - pos_ < size) {
                return fail(cut_field);
            }
            pos_ += size;
            return {};
        }
        default:
            return fail(fmt::format("the model file has a field of an unknown kind ({})", type));
    }
}

uint32_t little_endian_u32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

uint64_t little_endian_u64(const uint8_t* bytes) {
    return uint64_t{little_endian_u32(bytes)} | uint64_t{little_endian_u32(bytes + 4)} << 32;
}

Result<void> append_numbers(WireReader& reader, uint8_t type, std::vector<int64_t>& out) {
    if (type != 2) {
        out.push_back(static_cast<int64_t>(TRY(reader.number())));
        return {};
    }
    WireReader packed(TRY(reader.payload()));
    while (!packed.at_end()) {
        out.push_back(static_cast<int64_t>(TRY(packed.number())));
    }
    return {};
}

Result<void> append_floats(WireReader& reader, uint8_t type, std::vector<float>& out) {
    if (type != 2) {
        out.push_back(std::bit_cast<float>(TRY(reader.four_bytes())));
        return {};
    }
    const std::span<const uint8_t> packed = TRY(reader.payload());
    for (size_t at = 0; at + 4 <= packed.size(); at += 4) {
        out.push_back(std::bit_cast<float>(little_endian_u32(packed.data() + at)));
    }
    return {};
}

std::string lossy_text(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (is_valid_utf8(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (const std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

}  // namespace tandra::segmentation
