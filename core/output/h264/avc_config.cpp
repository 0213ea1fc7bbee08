#include "output/h264/avc_config.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include <fmt/format.h>

#include "output/h264/nal_units.h"

namespace tandra::output::h264 {

namespace {

constexpr size_t max_set_size = 0xFFFF;

// The SPS's bytes after its header byte, without the emulation-prevention bytes (a 03 behind two
// zero bytes).
std::vector<uint8_t> unescaped_payload(std::span<const uint8_t> sps) {
    std::vector<uint8_t> out;
    out.reserve(sps.size());
    int zeros = 0;
    for (size_t i = 1; i < sps.size(); ++i) {
        const uint8_t byte = sps[i];
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        out.push_back(byte);
    }
    return out;
}

// Bits most significant first. A strict reader fails past the end; a tolerant one reads zeros.
class BitReader {
  public:
    BitReader(std::span<const uint8_t> bytes, size_t from_byte, bool strict)
        : bytes_(bytes), at_(from_byte * 8), strict_(strict) {}

    std::optional<uint32_t> bit() {
        if (at_ >= bytes_.size() * 8) {
            if (strict_) {
                return std::nullopt;
            }
            return 0;
        }
        const uint32_t value = (bytes_[at_ / 8] >> (7 - at_ % 8)) & 1;
        ++at_;
        return value;
    }

    // Unsigned Exp-Golomb: k leading zeros, a one, k more bits; value = bits + 2^k - 1. A strict
    // reader refuses 32 or more leading zeros.
    std::optional<uint64_t> ue() {
        uint32_t zeros = 0;
        while (true) {
            const auto b = bit();
            if (!b) {
                return std::nullopt;
            }
            if (*b == 1) {
                break;
            }
            ++zeros;
            if (zeros >= 32) {
                if (strict_) {
                    return std::nullopt;
                }
                break;
            }
        }
        uint64_t value = 0;
        for (uint32_t i = 0; i < zeros; ++i) {
            const auto b = bit();
            if (!b) {
                return std::nullopt;
            }
            value = (value << 1) | *b;
        }
        return value + ((uint64_t{1} << zeros) - 1);
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t at_;
    bool strict_;
};

void put_u16(std::vector<uint8_t>& out, size_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

std::vector<uint8_t> fixed_part(uint8_t profile, uint8_t compatibility, uint8_t level,
                                std::span<const uint8_t> sps, std::span<const uint8_t> pps) {
    std::vector<uint8_t> record;
    record.reserve(15 + sps.size() + pps.size());
    record.insert(record.end(), {1, profile, compatibility, level, 0xFF, 0xE1});
    put_u16(record, sps.size());
    record.insert(record.end(), sps.begin(), sps.end());
    record.push_back(1);
    put_u16(record, pps.size());
    record.insert(record.end(), pps.begin(), pps.end());
    return record;
}

std::optional<Error> oversized(std::span<const uint8_t> sps, std::span<const uint8_t> pps) {
    if (sps.size() > max_set_size) {
        return Error{
            fmt::format("a sequence parameter set of {} bytes is longer than an AVC "
                        "configuration record can hold",
                        sps.size())};
    }
    if (pps.size() > max_set_size) {
        return Error{
            fmt::format("a picture parameter set of {} bytes is longer than an AVC "
                        "configuration record can hold",
                        pps.size())};
    }
    return std::nullopt;
}

template <size_t N>
bool listed(const std::array<uint8_t, N>& profiles, uint8_t profile) {
    return std::ranges::find(profiles, profile) != profiles.end();
}

constexpr std::array<uint8_t, 13> link_extension_profiles = {44,  83,  86,  100, 110, 118, 122,
                                                             128, 134, 135, 138, 139, 244};
constexpr std::array<uint8_t, 4> flv_extension_profiles = {100, 110, 122, 244};

}  // namespace

Result<std::vector<uint8_t>> avc_decoder_config(std::span<const uint8_t> sps,
                                                std::span<const uint8_t> pps) {
    if (auto error = oversized(sps, pps)) {
        return std::unexpected(std::move(*error));
    }
    std::vector<uint8_t> record =
        fixed_part(sps.size() >= 2 ? sps[1] : 100, sps.size() >= 3 ? sps[2] : 0,
                   sps.size() >= 4 ? sps[3] : 31, sps, pps);
    const std::vector<uint8_t> payload = unescaped_payload(sps);
    if (payload.size() <= 3 || !listed(link_extension_profiles, payload[0])) {
        return record;
    }
    BitReader bits(payload, 3, false);
    (void)bits.ue();  // seq_parameter_set_id
    const uint64_t chroma = bits.ue().value_or(0);
    if (chroma == 3) {
        (void)bits.bit();  // separate_colour_plane_flag
    }
    const auto luma_depth = static_cast<uint8_t>(bits.ue().value_or(0));
    const auto chroma_depth = static_cast<uint8_t>(bits.ue().value_or(0));
    record.push_back(static_cast<uint8_t>(0xFC | static_cast<uint8_t>(chroma)));
    record.push_back(static_cast<uint8_t>(0xF8 | luma_depth));
    record.push_back(static_cast<uint8_t>(0xF8 | chroma_depth));
    record.push_back(0);
    return record;
}

Result<std::vector<uint8_t>> avc_config_record(std::span<const uint8_t> extradata) {
    if (extradata.size() > 6 && extradata[0] == 1) {
        return std::vector<uint8_t>(extradata.begin(), extradata.end());
    }
    std::optional<Unit> sps;
    std::optional<Unit> pps;
    for (const Unit& unit : annex_b_units(extradata)) {
        if (!sps && nal_type(unit) == nal_sps) {
            sps = unit;
        } else if (!pps && nal_type(unit) == nal_pps) {
            pps = unit;
        }
    }
    if (!sps || !pps) {
        return fail("the video's header data holds no sequence and picture parameter sets");
    }
    if (sps->size() < 4) {
        return fail(fmt::format("a sequence parameter set of {} bytes is too short", sps->size()));
    }
    if (auto error = oversized(*sps, *pps)) {
        return std::unexpected(std::move(*error));
    }
    std::vector<uint8_t> record = fixed_part((*sps)[1], (*sps)[2], (*sps)[3], *sps, *pps);
    if (!listed(flv_extension_profiles, (*sps)[1])) {
        return record;
    }
    const std::vector<uint8_t> payload = unescaped_payload(*sps);
    BitReader bits(payload, 3, true);
    const auto damaged = [] {
        return fail("the sequence parameter set's chroma format and bit depths can't be read");
    };
    if (!bits.ue()) {
        return damaged();
    }
    const auto chroma = bits.ue();
    if (!chroma || *chroma > 3) {
        return damaged();
    }
    if (*chroma == 3 && !bits.bit()) {
        return damaged();
    }
    const auto luma_depth = bits.ue();
    const auto chroma_depth = luma_depth ? bits.ue() : std::nullopt;
    if (!luma_depth || !chroma_depth || *luma_depth > 7 || *chroma_depth > 7) {
        return damaged();
    }
    record.push_back(static_cast<uint8_t>(0xFC | *chroma));
    record.push_back(static_cast<uint8_t>(0xF8 | *luma_depth));
    record.push_back(static_cast<uint8_t>(0xF8 | *chroma_depth));
    record.push_back(0);
    return record;
}

}  // namespace tandra::output::h264
