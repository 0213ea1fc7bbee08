#pragma once
// The colour correction filter as a test's filter pass: red and blue swapped, and alpha scaled
// by `alpha`, so each filter a picture passes through shows as a swap and two cancel out.

#include <cstdint>
#include <optional>

#include "model/records/sources/filter.h"
#include "render/card/shaders/filter_program.h"

namespace tandra::filter_testing {

inline std::optional<render::FilterParams> swap_colours(const Filter& filter, float alpha) {
    if (filter.type_id != "tandra.filter.color_correction") {
        return std::nullopt;
    }
    render::FilterParams p;
    p.a = {1, 0, 0, 0};  // the colour correction pass
    p.d = {1, 0, 0, 0};  // gamma 1
    p.m0 = {0, 0, 1, 0};
    p.m1 = {0, 1, 0, 0};
    p.m2 = {1, 0, 0, 0};
    p.m3 = {0, 0, 0, alpha};
    return p;
}

inline std::optional<render::FilterParams> swap_red_and_blue(const Filter& filter, int64_t) {
    return swap_colours(filter, 1);
}

}  // namespace tandra::filter_testing
