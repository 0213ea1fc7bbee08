#include "output/h264/length_prefixed.h"

#include "output/h264/nal_units.h"

namespace tandra::output::h264 {

namespace {

void put_unit(std::vector<uint8_t>& out, Unit unit) {
    const uint64_t size = unit.size();
    out.push_back(static_cast<uint8_t>(size >> 24));
    out.push_back(static_cast<uint8_t>(size >> 16));
    out.push_back(static_cast<uint8_t>(size >> 8));
    out.push_back(static_cast<uint8_t>(size));
    out.insert(out.end(), unit.begin(), unit.end());
}

}  // namespace

std::vector<uint8_t> length_prefixed_access_unit(std::span<const uint8_t> access_unit) {
    if (!is_annex_b(access_unit)) {
        return {access_unit.begin(), access_unit.end()};
    }
    std::vector<uint8_t> out;
    out.reserve(access_unit.size() + 16);
    for (const Unit& unit : annex_b_units(access_unit)) {
        put_unit(out, unit);
    }
    return out;
}

std::vector<uint8_t> annexb_to_length_prefixed(std::span<const uint8_t> access_unit) {
    std::vector<uint8_t> out;
    out.reserve(access_unit.size());
    for (const Unit& unit : annex_b_units(access_unit)) {
        const uint8_t type = nal_type(unit);
        if (type != nal_sei && type != nal_aud) {
            put_unit(out, unit);
        }
    }
    return out;
}

bool is_idr_access_unit(std::span<const uint8_t> access_unit) {
    for (const Unit& unit : annex_b_units(access_unit)) {
        if (nal_type(unit) == nal_idr) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra::output::h264
