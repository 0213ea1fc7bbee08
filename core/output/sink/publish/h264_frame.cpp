#include "output/sink/publish/h264_frame.h"

#include <cstddef>
#include <optional>

namespace tandra::output {

namespace {

constexpr uint8_t start_code[] = {0, 0, 0, 1};

bool three_byte_code(std::span<const uint8_t> data, size_t at) {
    return at + 3 <= data.size() && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 1;
}

bool four_byte_code(std::span<const uint8_t> data, size_t at) {
    return at + 4 <= data.size() && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 0 &&
           data[at + 3] == 1;
}

bool annex_b_form(std::span<const uint8_t> data) {
    return (data.size() >= 3 && three_byte_code(data, 0)) ||
           (data.size() > 3 && four_byte_code(data, 0));
}

std::vector<std::span<const uint8_t>> annex_b_units(std::span<const uint8_t> data) {
    std::vector<std::span<const uint8_t>> units;
    std::optional<size_t> begin;
    size_t at = 0;
    while (at < data.size()) {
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
        if (begin) {
            units.push_back(data.subspan(*begin, at - *begin));
        }
        at += code;
        begin = at;
    }
    if (begin) {
        units.push_back(data.subspan(*begin));
    }
    return units;
}

std::vector<std::span<const uint8_t>> length_prefixed_units(std::span<const uint8_t> data) {
    std::vector<std::span<const uint8_t>> units;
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

}  // namespace

std::vector<uint8_t> h264_frame_for_publish(std::span<const uint8_t> packet, bool keyframe,
                                            std::span<const uint8_t> parameters) {
    const auto units = annex_b_form(packet) ? annex_b_units(packet) : length_prefixed_units(packet);
    bool has_sps = false;
    for (const auto& unit : units) {
        has_sps = has_sps || (!unit.empty() && (unit[0] & 0x1f) == 7);
    }
    std::vector<uint8_t> frame;
    frame.reserve(packet.size() + parameters.size() + 16);
    if (keyframe && !has_sps) {
        frame.insert(frame.end(), parameters.begin(), parameters.end());
    }
    for (auto unit : units) {
        while (unit.size() > 1 && unit.back() == 0) {
            unit = unit.first(unit.size() - 1);  // cabac zero words
        }
        frame.insert(frame.end(), std::begin(start_code), std::end(start_code));
        frame.insert(frame.end(), unit.begin(), unit.end());
    }
    return frame;
}

std::vector<uint8_t> annex_b_parameters(std::span<const uint8_t> header) {
    if (header.size() < 7 || header[0] != 1) {
        return {header.begin(), header.end()};
    }
    std::vector<uint8_t> sets;
    size_t at = 5;
    const auto read_sets = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (header.size() - at < 2) {
                return false;
            }
            const size_t length = (size_t{header[at]} << 8) | size_t{header[at + 1]};
            at += 2;
            if (header.size() - at < length) {
                return false;
            }
            sets.insert(sets.end(), std::begin(start_code), std::end(start_code));
            sets.insert(sets.end(), header.begin() + static_cast<std::ptrdiff_t>(at),
                        header.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
        }
        return true;
    };
    const size_t sps_count = header[at] & 0x1f;
    ++at;
    if (!read_sets(sps_count) || at >= header.size()) {
        return sets;
    }
    const size_t pps_count = header[at];
    ++at;
    read_sets(pps_count);
    return sets;
}

}  // namespace tandra::output
