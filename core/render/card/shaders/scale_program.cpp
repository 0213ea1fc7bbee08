#include "render/card/shaders/scale_program.h"

#include "render/card/shaders/full_screen_vertex_wgsl.h"

namespace tandra::render {

namespace {

constexpr std::string_view code_head = R"(
@group(0) @binding(0) var src: texture_2d<f32>;
@group(0) @binding(1) var samp: sampler;

)";
constexpr std::string_view code_tail = R"(
@fragment fn fs(v: VsOut) -> @location(0) vec4f {
    return textureSampleLevel(src, samp, v.uv, 0.0);
}
)";
constexpr std::string_view code = joined_text<code_head, full_screen_vertex_wgsl, code_tail>;

}  // namespace

std::string_view scale_wgsl() {
    return code;
}

}  // namespace tandra::render
