#pragma once
// The program that draws every layer as a textured quad: the source picture, tinted by the
// layer's colour and opacity, seen in perspective, softly blurred, lit by a roll shade, cut to a
// rounded rectangle, ellipse or capsule with a flat or neon-tube border and a glow, laid over the
// soft shadows and glows of its shape (its halos), and cut again by a clipping mask. Module
// "quads": this text followed by the neon tube helpers. Groups: 0 the source picture ("tex"), 1 the
// look table ("looks"), 2 the clipping mask ("tex"; a 1 x 1 texture for an unclipped quad). Output:
// linear light, premultiplied.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tandra::render {

// One vertex of the quad vertex buffer, 64 bytes.
struct QuadVertex {
    std::array<float, 2> pos{};    // clip space
    std::array<float, 2> uv{};     // into the source picture
    std::array<float, 4> color{};  // tint, sRGB-encoded, with the layer's opacity in alpha
    // how the source stores alpha: below 0.5 straight, 0.5 to 1.5 premultiplied, above 1.5 none
    float premul = 1;
    std::array<float, 2> local{};         // inside the layer's frame, (0, 0) at its top left
    uint32_t look = 0;                    // 0 no look, else 1 + its index in the look table
    std::array<float, 4> fx{0, 0, 1, 1};  // blur radius x, y (texture coordinates), depth, shade
};
static_assert(sizeof(QuadVertex) == 64);
static_assert(offsetof(QuadVertex, uv) == 8);
static_assert(offsetof(QuadVertex, color) == 16);
static_assert(offsetof(QuadVertex, premul) == 32);
static_assert(offsetof(QuadVertex, local) == 36);
static_assert(offsetof(QuadVertex, look) == 44);
static_assert(offsetof(QuadVertex, fx) == 48);

enum class LookShape : uint32_t { RoundedRectangle = 0, Ellipse = 1, Capsule = 2 };
enum class LookPart : uint32_t { PictureAndBorder = 0, PictureOnly = 1, BorderOnly = 2 };
enum class BorderAlign : uint32_t { Outside = 0, Centred = 1, Inside = 2 };
// `style`: 0 a flat band; any other a neon tube, twin tubes when this bit is set.
inline constexpr uint32_t twin_tube_bit = 2;

// A soft copy of the look's shape drawn under the layer: a source's outer glow or drop shadow.
// Lengths in the layer's frame units, as the look's own.
struct LookHalo {
    std::array<float, 2> offset{};  // how far the shape's copy is moved
    float softness = 0;             // how far its edge fades, 0 a hard edge
    float opacity = 0;
    std::array<float, 4> color{};  // sRGB; alpha unused
};
static_assert(sizeof(LookHalo) == 32);
inline constexpr size_t most_look_halos = 4;

// One entry of the look table: WGSL's storage layout, 352 bytes.
struct Look {
    std::array<float, 2> size{};  // the layer's frame size
    float border = 0;             // width, 0 none
    float glow = 0;               // reach, 0 none
    float spin = 0;               // turn of the border gradient, in turns
    float intensity = 1;          // strength of border and glow
    uint32_t shape = 0;           // LookShape
    uint32_t ncolors = 1;         // border colours used, 1 to 8
    uint32_t part = 0;            // LookPart
    uint32_t align = 0;           // BorderAlign
    uint32_t style = 0;
    float core = 0;                                // how white a tube's hot core is, 0 to 1
    std::array<float, 4> tube{};                   // x: tube thickness
    std::array<float, 4> radii{};                  // top left, top right, bottom right, bottom left
    std::array<std::array<float, 4>, 8> colors{};  // sRGB; alpha of the first: the border's
    std::array<LookHalo, most_look_halos> halos{};  // under the picture, first the lowest
    uint32_t nhalos = 0;
    std::array<uint32_t, 3> pad{};
};
static_assert(sizeof(Look) == 352);
static_assert(offsetof(Look, halos) == 208);
static_assert(offsetof(Look, nhalos) == 336);
static_assert(offsetof(Look, border) == 8);
static_assert(offsetof(Look, shape) == 24);
static_assert(offsetof(Look, style) == 40);
static_assert(offsetof(Look, core) == 44);
static_assert(offsetof(Look, tube) == 48);
static_assert(offsetof(Look, radii) == 64);
static_assert(offsetof(Look, colors) == 80);

// The module's text: the quad program followed by the neon tube helpers.
// Without effects the blur and the look are left out: the program for quads that have neither,
// which a card that runs every branch of a program (Mesa's llvmpipe) draws several times faster.
// Without effects the program may also leave out the clipping mask (which it otherwise looks
// for in every pixel), and may read each pixel's own texel instead of filtering, for quads drawn
// texel for texel.
enum class QuadReads : uint8_t { clipped, unclipped, texel_for_texel };
std::string layer_quad_wgsl(bool effects = true, QuadReads reads = QuadReads::clipped);

}  // namespace tandra::render
