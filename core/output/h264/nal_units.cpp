#include "output/h264/nal_units.h"

#include <cstddef>
#include <optional>

namespace tandra::output::h264 {

namespace {

bool three_byte_code(std::span<const uint8_t> data, size_t at) {
    return at + 3 <= data.size() && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1;
}

bool four_byte_code(std::span<const uint8_t> data, size_t at) {
    return at + 4 <= data.size() && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 0 &&
           data[at + 3] == 1;
}

std::vector<Unit> scan(std::span<const uint8_t> data, bool keep_empty) {
    std::vector<Unit> units;
    std::optional<size_t> begin;
    size_t at = 0;
    while (at + 3 <= data.size()) {
        size_t code = 0;
        if (three_byte_code(data, at)) {
            code = 3;
        } else if (four_byte_code(data, at)) {
            code = 4;
        }
        if (code == 0) {
            ++at;
            continue;
        }
        if (begin && (keep_empty || at > *begin)) {
            units.push_back(data.subspan(*begin, at - *begin));
        }
        at += code;
        begin = at;
    }
    if (begin && (keep_empty || data.size() > *begin)) {
        units.push_back(data.subspan(*begin));
    }
    return units;
}

}  // namespace

bool is_annex_b(std::span<const uint8_t> data) {
    return (data.size() >= 3 && three_byte_code(data, 0)) ||
           (data.size() > 3 && four_byte_code(data, 0));
}

std::vector<Unit> annex_b_units_with_empty(std::span<const uint8_t> data) {
    return scan(data, true);
}

std::vector<Unit> annex_b_units(std::span<const uint8_t> data) {
    return scan(data, false);
}

std::vector<Unit> length_prefixed_units(std::span<const uint8_t> data) {
    std::vector<Unit> units;
    size_t at = 0;
    while (data.size() - at >= 4) {
        const uint64_t length = (uint64_t{data[at]} << 24) | (uint64_t{data[at + 1]} << 16) |
                                (uint64_t{data[at + 2]} << 8) | uint64_t{data[at + 3]};
        at += 4;
        if (length > data.size() - at) {
            break;
        }
        units.push_back(data.subspan(at, static_cast<size_t>(length)));
        at += static_cast<size_t>(length);
    }
    return units;
}

std::vector<Unit> access_unit_units(std::span<const uint8_t> data) {
    return is_annex_b(data) ? annex_b_units_with_empty(data) : length_prefixed_units(data);
}

Unit without_trailing_zeros(Unit unit) {
    while (unit.size() > 1 && unit.back() == 0) {
        unit = unit.first(unit.size() - 1);
    }
    return unit;
}

}  // namespace tandra::output::h264
