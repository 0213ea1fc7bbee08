#include "output/h264/parameter_sets.h"

#include <cstddef>
#include <iterator>

#include "output/h264/nal_units.h"

namespace tandra::output::h264 {

namespace {

// Appends up to `count` sets behind 16-bit lengths from `at`; a set whose length runs past the
// end stops the copy with `at` just behind that length.
void copy_parameter_sets(std::span<const uint8_t> extradata, size_t count, size_t& at,
                         std::vector<uint8_t>& out) {
    size_t copied = 0;
    while (copied < count && extradata.size() >= 2 && at <= extradata.size() - 2) {
        const size_t length = (size_t{extradata[at]} << 8) | size_t{extradata[at + 1]};
        at += 2;
        if (extradata.size() - at < length) {
            return;
        }
        out.insert(out.end(), std::begin(start_code), std::end(start_code));
        out.insert(out.end(), extradata.begin() + static_cast<std::ptrdiff_t>(at),
                   extradata.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
        ++copied;
    }
}

}  // namespace

std::optional<ParameterSets> find_parameter_sets(std::span<const uint8_t> annex_b) {
    std::optional<Unit> sps;
    std::optional<Unit> pps;
    for (const Unit& unit : annex_b_units(annex_b)) {
        if (nal_type(unit) == nal_sps) {
            sps = unit;
        } else if (nal_type(unit) == nal_pps) {
            pps = unit;
        }
    }
    if (!sps || !pps) {
        return std::nullopt;
    }
    return ParameterSets{{sps->begin(), sps->end()}, {pps->begin(), pps->end()}};
}

std::vector<uint8_t> avcc_to_annex_b(std::span<const uint8_t> extradata) {
    if (extradata.empty()) {
        return {};
    }
    if (extradata[0] != 1) {
        return {extradata.begin(), extradata.end()};
    }
    std::vector<uint8_t> out;
    const size_t sps_count = extradata.size() >= 6 ? (extradata[5] & 0x1f) : 0;
    size_t at = 6;
    copy_parameter_sets(extradata, sps_count, at, out);
    const size_t pps_count = at < extradata.size() ? extradata[at] : 0;
    ++at;
    copy_parameter_sets(extradata, pps_count, at, out);
    return out;
}

}  // namespace tandra::output::h264
