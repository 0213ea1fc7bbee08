#include "output/h264/repack.h"

#include <iterator>

#include "output/h264/nal_units.h"

namespace tandra::output::h264 {

std::vector<uint8_t> repack_annex_b(std::span<const uint8_t> access_unit, bool keyframe,
                                    std::span<const uint8_t> parameter_sets) {
    const auto units = access_unit_units(access_unit);
    bool has_sps = false;
    for (const Unit& unit : units) {
        has_sps = has_sps || (!unit.empty() && nal_type(unit) == nal_sps);
    }
    std::vector<uint8_t> out;
    out.reserve(access_unit.size() + parameter_sets.size() + 16);
    if (keyframe && !has_sps) {
        out.insert(out.end(), parameter_sets.begin(), parameter_sets.end());
    }
    for (const Unit& unit : units) {
        const Unit kept = without_trailing_zeros(unit);
        out.insert(out.end(), std::begin(start_code), std::end(start_code));
        out.insert(out.end(), kept.begin(), kept.end());
    }
    return out;
}

}  // namespace tandra::output::h264
