#include "render/passes/filter_inputs/generated_inputs.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "base/fatal.h"
#include "base/saturating_to_int.h"
#include "render/passes/filter_keys/siphash13.h"

namespace tandra::render {
namespace {

uint32_t side(double pixels, uint32_t largest) {
    const auto rounded = saturating_to_int<int64_t>(std::round(pixels), 1);
    return static_cast<uint32_t>(std::clamp<int64_t>(rounded, 1, largest));
}

uint32_t generated_side_limit(uint32_t largest_side, uint32_t cap) {
    if (largest_side == 0)
        fatal("min > max, or either was NaN");
    return std::min(largest_side, cap);
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

PictureSize aurora_size(std::optional<std::array<double, 2>> own_size, double reference_height,
                        double aspect, bool has_filters, uint32_t largest_side) {
    const uint32_t largest = generated_side_limit(largest_side, 4096);
    const double s = has_filters ? 1.0 : 0.5;
    if (own_size) {
        return {side((*own_size)[0] * reference_height * s, largest),
                side((*own_size)[1] * reference_height * s, largest)};
    }
    return {side(aspect * reference_height * s, largest), side(reference_height * s, largest)};
}

PictureSize visualizer_size(std::optional<std::array<double, 2>> own_size, double reference_height,
                            uint32_t largest_side) {
    const uint32_t largest = generated_side_limit(largest_side, 4096);
    if (own_size) {
        return {side((*own_size)[0] * reference_height, largest),
                side((*own_size)[1] * reference_height, largest)};
    }
    return {std::min<uint32_t>(800, largest), std::min<uint32_t>(225, largest)};
}

uint64_t parameter_block_hash(std::span<const uint8_t> block) {
    std::vector<uint8_t> bytes;
    const uint64_t length = block.size();
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
    bytes.insert(bytes.end(), block.begin(), block.end());
    return siphash13(bytes);
}

bool generated_shown(bool on_program, std::optional<int64_t> last_asked_ms, int64_t now_ms) {
    if (on_program)
        return true;
    if (!last_asked_ms)
        return false;
    // Whole seconds elapsed are 0, or the instant lies ahead.
    return *last_asked_ms > now_ms || now_ms - *last_asked_ms < 1000;
}

bool generated_needs_redraw(const std::optional<GeneratedEntry>& kept, PictureSize size,
                            uint64_t current_hash, uint64_t still_hash, bool shown) {
    if (!kept || kept->size != size)
        return true;
    return shown ? kept->current_hash != current_hash : kept->still_hash != still_hash;
}

std::string generated_key(std::string_view prefix, PictureSize size, uint64_t hash) {
    return fmt::format("{}{}x{}|{:x}", prefix, size.width, size.height, hash);
}

PictureSize overlay_size(uint32_t config_width, uint32_t config_height, uint32_t largest_side) {
    const uint32_t largest = std::min<uint32_t>(largest_side, 8192);
    return {std::min(largest, config_width), std::min(largest, config_height)};
}

uint64_t overlay_quad_hash(PictureSize size, std::string_view atlas_path, PictureSize atlas,
                           std::span<const OverlayQuad> quads) {
    std::vector<uint8_t> bytes;
    put_u32(bytes, size.width);
    put_u32(bytes, size.height);
    bytes.insert(bytes.end(), atlas_path.begin(), atlas_path.end());
    bytes.push_back(0xff);
    put_u32(bytes, atlas.width);
    put_u32(bytes, atlas.height);
    for (const OverlayQuad& q : quads) {
        for (float v : {q.x, q.y, q.width, q.height, q.cut_x, q.cut_y, q.cut_width, q.cut_height,
                        q.rotation}) {
            put_u32(bytes, std::bit_cast<uint32_t>(v));
        }
    }
    return siphash13(bytes);
}

std::vector<OverlayVertex> overlay_vertices(PictureSize size, PictureSize atlas,
                                            std::span<const OverlayQuad> quads) {
    const double w = std::max<uint32_t>(size.width, 1);
    const double h = std::max<uint32_t>(size.height, 1);
    const double aw = std::max<uint32_t>(atlas.width, 1);
    const double ah = std::max<uint32_t>(atlas.height, 1);
    std::vector<OverlayVertex> out;
    for (const OverlayQuad& q : quads) {
        if (!(q.width > 0) || !(q.height > 0))
            continue;
        const double cx = q.x + q.width / 2.0;
        const double cy = q.y + q.height / 2.0;
        const double c = std::cos(q.rotation);
        const double s = std::sin(q.rotation);
        auto corner = [&](double dx, double dy, double u, double v) {
            const double px = cx + dx * c - dy * s;
            const double py = cy + dx * s + dy * c;
            return OverlayVertex{
                {static_cast<float>(2 * px / w - 1), static_cast<float>(1 - 2 * py / h)},
                {static_cast<float>(u / aw), static_cast<float>(v / ah)}};
        };
        const double hw = q.width / 2.0, hh = q.height / 2.0;
        const double l = q.cut_x, r = q.cut_x + q.cut_width;
        const double t = q.cut_y, b = q.cut_y + q.cut_height;
        const OverlayVertex tl = corner(-hw, -hh, l, t), tr = corner(hw, -hh, r, t);
        const OverlayVertex bl = corner(-hw, hh, l, b), br = corner(hw, hh, r, b);
        out.insert(out.end(), {tl, tr, bl, bl, tr, br});
    }
    return out;
}

}  // namespace tandra::render
