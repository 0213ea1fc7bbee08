#include "render/card/shaders/picture_conversion_program.h"

#include "render/card/shaders/full_screen_vertex_wgsl.h"

namespace tandra::render {

namespace {

// Alpha is ignored: premultiplied colour as it is equals the picture over black.
constexpr std::string_view code_head = R"(
@group(0) @binding(0) var src: texture_2d<f32>;
@group(0) @binding(1) var samp: sampler;

)";
constexpr std::string_view linear_source = R"(
fn encode(c: vec3f) -> vec3f {
    let curve = 1.055 * pow(max(c, vec3f(0.0)), vec3f(1.0 / 2.4)) - 0.055;
    return select(curve, 12.92 * c, c <= vec3f(0.0031308));
}

fn pixel(at: vec2i) -> vec3f {
    let last = vec2i(textureDimensions(src)) - vec2i(1);
    return encode(textureLoad(src, clamp(at, vec2i(0), last), 0).rgb);
}
)";
// The picture's sRGB bytes read as they are, from a plain (not sRGB) copy: no curve either way.
constexpr std::string_view encoded_source = R"(
fn pixel(at: vec2i) -> vec3f {
    let last = vec2i(textureDimensions(src)) - vec2i(1);
    return textureLoad(src, clamp(at, vec2i(0), last), 0).rgb;
}
)";
constexpr std::string_view code_tail = R"(

fn luma709(c: vec3f) -> f32 { return dot(c, vec3f(0.2126, 0.7152, 0.0722)); }
fn luma601(c: vec3f) -> f32 { return dot(c, vec3f(0.299, 0.587, 0.114)); }
fn limited_luma(y: f32) -> f32 { return (16.0 + 219.0 * y) / 255.0; }
fn limited_chroma(c: f32) -> f32 { return (128.0 + 224.0 * c) / 255.0; }

fn luma_at(at: vec2i) -> f32 {
    return limited_luma(luma709(pixel(at)));
}

// Cb, Cr of the chroma sample at `at`: the mean of its 2 x 2 pixels.
fn chroma_at(at: vec2i) -> vec2f {
    let q = at * 2;
    let c = (pixel(q) + pixel(q + vec2i(1, 0)) + pixel(q + vec2i(0, 1)) + pixel(q + vec2i(1, 1)))
        * 0.25;
    let y = luma709(c);
    return vec2f(limited_chroma((c.b - y) / 1.8556), limited_chroma((c.r - y) / 1.5748));
}

@fragment fn fs_y(@builtin(position) p: vec4f) -> @location(0) vec4f {
    return vec4f(luma_at(vec2i(p.xy)), 0.0, 0.0, 1.0);
}

@fragment fn fs_uv(@builtin(position) p: vec4f) -> @location(0) vec4f {
    return vec4f(chroma_at(vec2i(p.xy)), 0.0, 1.0);
}

// The same planes packed four bytes a texel (RGBA8, a quarter of the width): the bytes of each
// row are the plane's, for a card that pays for every pixel it shades more than for its work.
@fragment fn fs_y4(@builtin(position) p: vec4f) -> @location(0) vec4f {
    let at = vec2i(p.xy) * vec2i(4, 1);
    return vec4f(luma_at(at), luma_at(at + vec2i(1, 0)), luma_at(at + vec2i(2, 0)),
                 luma_at(at + vec2i(3, 0)));
}

@fragment fn fs_uv2(@builtin(position) p: vec4f) -> @location(0) vec4f {
    let at = vec2i(p.xy) * vec2i(2, 1);
    return vec4f(chroma_at(at), chroma_at(at + vec2i(1, 0)));
}

@fragment fn fs_yuyv(@builtin(position) p: vec4f) -> @location(0) vec4f {
    let at = vec2i(p.xy) * vec2i(2, 1);
    let a = pixel(at);
    let b = pixel(at + vec2i(1, 0));
    let c = (a + b) * 0.5;
    let y = luma601(c);
    return vec4f(limited_luma(luma601(a)), limited_chroma((c.b - y) / 1.772),
                 limited_luma(luma601(b)), limited_chroma((c.r - y) / 1.402));
}

@fragment fn fs_bgrx(@builtin(position) p: vec4f) -> @location(0) vec4f {
    return vec4f(pixel(vec2i(p.xy)).bgr, 1.0);
}
)";
constexpr std::string_view code =
    joined_text<code_head, full_screen_position_wgsl, linear_source, code_tail>;
constexpr std::string_view encoded_code =
    joined_text<code_head, full_screen_position_wgsl, encoded_source, code_tail>;

}  // namespace

std::string_view picture_conversion_wgsl(bool encoded) {
    return encoded ? encoded_code : code;
}

}  // namespace tandra::render
