#pragma once
// The vertex stage the full-screen programs share, and the joining of program texts at compile
// time, so that each program's text stays one constant.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace tandra::render {

// One triangle from the vertex index alone: uv = ((i x 2) AND 2, i AND 2), position
// (2 uv.x - 1, 1 - 2 uv.y); texture coordinate (0, 0) is the top left.
inline constexpr std::string_view full_screen_vertex_wgsl = R"(struct VsOut {
    @builtin(position) pos: vec4f,
    @location(0) uv: vec2f,
}

@vertex fn vs(@builtin(vertex_index) i: u32) -> VsOut {
    let uv = vec2f(f32((i * 2u) & 2u), f32(i & 2u));
    var out: VsOut;
    out.pos = vec4f(2.0 * uv.x - 1.0, 1.0 - 2.0 * uv.y, 0.0, 1.0);
    out.uv = uv;
    return out;
}
)";

// The same triangle for programs that need only the position.
inline constexpr std::string_view full_screen_position_wgsl =
    R"(@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
    let uv = vec2f(f32((i * 2u) & 2u), f32(i & 2u));
    return vec4f(2.0 * uv.x - 1.0, 1.0 - 2.0 * uv.y, 0.0, 1.0);
}
)";

template <const std::string_view&... parts>
struct JoinedText {
    static constexpr std::array<char, (parts.size() + ...)> storage = [] {
        std::array<char, (parts.size() + ...)> joined{};
        size_t at = 0;
        ((std::copy(parts.begin(), parts.end(), joined.begin() + at), at += parts.size()), ...);
        return joined;
    }();
    static constexpr std::string_view text{storage.data(), storage.size()};
};

// The texts one after another, as one constant.
template <const std::string_view&... parts>
inline constexpr std::string_view joined_text = JoinedText<parts...>::text;

}  // namespace tandra::render
