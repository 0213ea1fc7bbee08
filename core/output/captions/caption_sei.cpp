#include "output/captions/caption_sei.h"

#include <array>

#include "output/h264/nal_units.h"

namespace tandra::output {
namespace {

constexpr uint8_t sei_nal_header = 0x06;  // nal_ref_idc 0, type 6
constexpr uint8_t registered_user_data = 4;

bool slice_type(uint8_t header) {
    const uint8_t type = header & 0x1F;
    return type >= 1 && type <= 5;
}

}  // namespace

std::vector<uint8_t> add_emulation_prevention(std::span<const uint8_t> payload) {
    std::vector<uint8_t> out;
    out.reserve(payload.size() + 4);
    size_t zeros = 0;
    for (uint8_t byte : payload) {
        if (zeros >= 2 && byte < 4) {
            out.push_back(0x03);
            zeros = 0;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return out;
}

std::vector<uint8_t> caption_sei_nal(BytePair pair) {
    const std::array<uint8_t, 21> rbsp{
        sei_nal_header,
        registered_user_data, 17,
        0xB5, 0x00, 0x31,        // T.35 country (United States), provider (ATSC)
        'G', 'A', '9', '4',      // user identifier
        0x03,                    // cc_data
        0xC2, 0xFF,              // process cc data, two triples; em_data
        0xFC, pair.first, pair.second,  // valid, field 1
        0xFD, null_byte, null_byte,     // valid, field 2, padding
        0xFF,                    // marker bits
        0x80,                    // stop bit
    };
    return add_emulation_prevention(rbsp);
}

std::optional<std::vector<uint8_t>> insert_caption_nal(std::span<const uint8_t> access_unit,
                                                       std::span<const uint8_t> nal_unit) {
    const size_t size = access_unit.size();
    if (!h264::is_annex_b(access_unit)) {
        return std::nullopt;
    }
    size_t insert_at = size;
    for (h264::Unit unit : h264::annex_b_units(access_unit)) {
        if (slice_type(unit[0])) {
            // The unit follows its 00 00 01; a zero before that makes it a 4-byte start code.
            const auto code = static_cast<size_t>(unit.data() - access_unit.data()) - 3;
            insert_at = (code > 0 && access_unit[code - 1] == 0) ? code - 1 : code;
            break;
        }
    }
    std::vector<uint8_t> out;
    out.reserve(size + 4 + nal_unit.size());
    out.insert(out.end(), access_unit.begin(), access_unit.begin() + static_cast<ptrdiff_t>(insert_at));
    out.insert(out.end(), {0x00, 0x00, 0x00, 0x01});
    out.insert(out.end(), nal_unit.begin(), nal_unit.end());
    out.insert(out.end(), access_unit.begin() + static_cast<ptrdiff_t>(insert_at), access_unit.end());
    return out;
}

}  // namespace tandra::output
