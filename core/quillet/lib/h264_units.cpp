#include "quillet/lib/h264_units.h"

#include <algorithm>

namespace tandra::quillet {

namespace {

uint8_t nal_type(std::span<const uint8_t> unit) {
    return unit.empty() ? 0 : unit[0] & 0x1F;
}

void put_u16(Bytes& out, size_t value) {
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

// Reads bits most significant first; past the end it gives zeros and stops advancing.
class BitReader {
  public:
    explicit BitReader(std::span<const uint8_t> bytes, size_t start_byte)
        : bytes_(bytes), bit_(start_byte * 8) {}
    uint32_t bit() {
        if (bit_ >= bytes_.size() * 8) {
            return 0;
        }
        const uint32_t value = (bytes_[bit_ / 8] >> (7 - bit_ % 8)) & 1;
        ++bit_;
        return value;
    }
    uint64_t bits(uint32_t count) {
        uint64_t value = 0;
        for (uint32_t i = 0; i < count; ++i) {
            value = (value << 1) | bit();
        }
        return value;
    }
    uint64_t golomb() {
        uint32_t zeros = 0;
        while (zeros < 32 && bit() == 0) {
            ++zeros;
        }
        return bits(zeros) + ((uint64_t{1} << zeros) - 1);
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t bit_;
};

bool has_chroma_fields(uint8_t profile) {
    static constexpr uint8_t profiles[] = {44,  83,  86,  100, 110, 118, 122,
                                           128, 134, 135, 138, 139, 244};
    return std::ranges::find(profiles, profile) != std::end(profiles);
}

}  // namespace

std::vector<std::span<const uint8_t>> split_annexb(std::span<const uint8_t> stream) {
    std::vector<std::span<const uint8_t>> units;
    if (stream.size() < 3) {
        return units;
    }
    std::optional<size_t> unit_start;
    size_t i = 0;
    while (i + 2 < stream.size()) {
        size_t code = 0;
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
            code = 3;
        } else if (i + 3 < stream.size() && stream[i] == 0 && stream[i + 1] == 0 &&
                   stream[i + 2] == 0 && stream[i + 3] == 1) {
            code = 4;
        }
        if (code == 0) {
            ++i;
            continue;
        }
        if (unit_start && i > *unit_start) {
            units.push_back(stream.subspan(*unit_start, i - *unit_start));
        }
        i += code;
        unit_start = i;
    }
    if (unit_start && *unit_start < stream.size()) {
        units.push_back(stream.subspan(*unit_start));
    }
    return units;
}

Bytes annexb_to_length_prefixed(std::span<const uint8_t> access_unit) {
    Bytes out;
    out.reserve(access_unit.size());
    for (const auto unit : split_annexb(access_unit)) {
        const uint8_t type = nal_type(unit);
        if (type == 6 || type == 9) {
            continue;
        }
        const size_t n = unit.size();
        out.push_back(static_cast<uint8_t>((n >> 24) & 0xFF));
        out.push_back(static_cast<uint8_t>((n >> 16) & 0xFF));
        out.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

bool is_idr_access_unit(std::span<const uint8_t> access_unit) {
    return std::ranges::any_of(split_annexb(access_unit),
                               [](auto unit) { return nal_type(unit) == 5; });
}

std::optional<std::pair<Bytes, Bytes>> find_parameter_sets(std::span<const uint8_t> stream) {
    std::optional<Bytes> sps, pps;
    for (const auto unit : split_annexb(stream)) {
        if (nal_type(unit) == 7) {
            sps = Bytes(unit.begin(), unit.end());
        } else if (nal_type(unit) == 8) {
            pps = Bytes(unit.begin(), unit.end());
        }
    }
    if (!sps || !pps) {
        return std::nullopt;
    }
    return std::pair{std::move(*sps), std::move(*pps)};
}

std::optional<Bytes> avc_decoder_config(std::span<const uint8_t> sps,
                                        std::span<const uint8_t> pps) {
    if (sps.size() > parameter_set_limit || pps.size() > parameter_set_limit) {
        return std::nullopt;
    }
    Bytes out;
    out.reserve(15 + sps.size() + pps.size());
    out.push_back(1);
    out.push_back(sps.size() >= 2 ? sps[1] : 100);
    out.push_back(sps.size() >= 3 ? sps[2] : 0);
    out.push_back(sps.size() >= 4 ? sps[3] : 31);
    out.push_back(0xFF);
    out.push_back(0xE1);
    put_u16(out, sps.size());
    out.insert(out.end(), sps.begin(), sps.end());
    out.push_back(1);
    put_u16(out, pps.size());
    out.insert(out.end(), pps.begin(), pps.end());

    // The SPS payload without its emulation-prevention bytes.
    Bytes payload;
    uint32_t zeros = 0;
    for (size_t i = 1; i < sps.size(); ++i) {
        if (zeros >= 2 && sps[i] == 3) {
            zeros = 0;
            continue;
        }
        payload.push_back(sps[i]);
        zeros = sps[i] == 0 ? zeros + 1 : 0;
    }
    if (payload.size() <= 3 || !has_chroma_fields(payload[0])) {
        return out;
    }
    BitReader reader(payload, 3);
    reader.golomb();  // seq_parameter_set_id
    const uint64_t chroma = reader.golomb();
    if (chroma == 3) {
        reader.bit();  // separate_colour_plane_flag
    }
    const uint64_t luma_depth = reader.golomb();
    const uint64_t chroma_depth = reader.golomb();
    out.push_back(static_cast<uint8_t>(chroma | 0xFC));
    out.push_back(static_cast<uint8_t>((luma_depth & 0xFF) | 0xF8));
    out.push_back(static_cast<uint8_t>((chroma_depth & 0xFF) | 0xF8));
    out.push_back(0);
    return out;
}

}  // namespace tandra::quillet
