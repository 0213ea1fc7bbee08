#include "render/common/list_steps/list_steps.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "render/common/pass_values/pass_values.h"

namespace tandra::render {
namespace {

void put_slot(std::vector<uint8_t>& out, const UniformSlot& slot) {
    for (float value : slot) {
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<uint8_t>(bits >> (8 * i)));  // little-endian
        }
    }
}

}  // namespace

std::vector<uint8_t> transition_uniform_bytes(float width, float height, float progress, float pack,
                                              std::span<const UniformSlot> params) {
    std::vector<uint8_t> out;
    out.reserve(16 * (3 + std::max<size_t>(params.size(), 1)));
    put_slot(out, {width, height, 1 / width, 1 / height});
    put_slot(out, {0, progress, 0, pack});
    put_slot(out, {0, 0, 1, 1});
    if (params.empty()) {
        put_slot(out, {0, 0, 0, 0});
    }
    for (const UniformSlot& slot : params) {
        put_slot(out, slot);
    }
    return out;
}

std::vector<std::vector<uint8_t>> transition_progress_uniforms(
    std::span<const float> progress, float width, float height, float pack,
    std::span<const UniformSlot> params) {
    std::vector<std::vector<uint8_t>> out;
    out.reserve(progress.size());
    for (float p : progress) {
        out.push_back(transition_uniform_bytes(width, height, p, pack, params));
    }
    return out;
}

std::vector<std::string> clip_file_paths(std::string_view folder,
                                         std::span<const std::string> names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& name : names) {
        out.push_back((std::filesystem::path(folder) / name).string());
    }
    return out;
}

std::vector<std::array<Corner, 4>> quad_corners_transformed(
    std::span<const std::array<Corner, 4>> quads, const ColumnTransform& t) {
    std::vector<std::array<Corner, 4>> out;
    out.reserve(quads.size());
    for (const auto& quad : quads) {
        std::array<Corner, 4> moved{};
        for (int i = 0; i < 4; ++i) {
            const auto [x, y] = quad[i];
            moved[i] = {t.first[0] * x + t.second[0] * y + t.third[0],
                        t.first[1] * x + t.second[1] * y + t.third[1]};
        }
        out.push_back(moved);
    }
    return out;
}

std::vector<int32_t> present_sample_positions(int32_t first, int32_t last, double offset,
                                              double scale, double bias, double factor) {
    std::vector<int32_t> out;
    for (int64_t i = first; i < last; ++i) {
        const int32_t at = saturate_to_i32(((i + offset + 0.5) * scale + bias) * factor);
        out.push_back(static_cast<int32_t>(static_cast<uint32_t>(at) - 32768u));
    }
    return out;
}

std::vector<double> falloff_weights(std::span<const double> values, double centre, double width) {
    std::vector<double> out;
    out.reserve(values.size());
    const double w = std::max(width, 1e-6);
    for (double x : values) {
        out.push_back(std::exp(-(x - centre) / w));
    }
    return out;
}

}  // namespace tandra::render
