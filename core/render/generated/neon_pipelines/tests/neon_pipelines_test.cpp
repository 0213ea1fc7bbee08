#include "render/generated/neon_pipelines/neon_pipelines.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/generated/neon_inputs/neon_inputs.h"

namespace tandra::render {
namespace {

using gpu::Owned;

gpu::Device& device() {
    return gpu::testing::shared_device();
}

const NeonSignPipelines& pipelines() {
    static const NeonSignPipelines made = [] {
        auto built = build_neon_sign_pipelines(device());
        if (!built) {
            std::fprintf(stderr, "no neon sign pipelines: %s\n", built.error().message.c_str());
            std::abort();
        }
        return std::move(*built);
    }();
    return made;
}

struct Texture {
    Owned<WGPUTexture> texture;
    Owned<WGPUTextureView> view;
};

Texture texture_of(uint32_t width, uint32_t height, uint32_t format, WGPUFlags usage) {
    auto made = gpu::create_texture(device(), "test", width, height, format, usage);
    EXPECT_TRUE(made.has_value());
    Texture t{std::move(*made), {}};
    const gpu::Procs& procs = device().procs();
    t.view = Owned(procs.TextureCreateView(t.texture.get(), nullptr), procs.TextureViewRelease);
    return t;
}

// An RGBA8 picture from colours within 0 ... 1 (read by the shader as they are).
Texture picture(uint32_t width, uint32_t height, const std::vector<std::array<float, 4>>& colours) {
    Texture t = texture_of(width, height, WGPUTextureFormat_RGBA8Unorm,
                           WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
    std::vector<uint8_t> bytes;
    for (const auto& c : colours) {
        for (float v : c) {
            bytes.push_back(static_cast<uint8_t>(std::lround(v * 255)));
        }
    }
    EXPECT_TRUE(gpu::write_texture(device(), t.texture.get(), bytes, width * 4).has_value());
    return t;
}

// The letter map's texels: red the letter / 255, green across, blue set where there is a letter.
Texture letter_map(uint32_t width, uint32_t height,
                   const std::vector<std::pair<int, float>>& cells) {
    Texture t = texture_of(width, height, WGPUTextureFormat_RGBA8Unorm,
                           WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
    std::vector<uint8_t> bytes;
    for (const auto& [letter, across] : cells) {
        bytes.insert(bytes.end(),
                     {static_cast<uint8_t>(letter), static_cast<uint8_t>(std::lround(across * 255)),
                      static_cast<uint8_t>(letter > 0 ? 255 : 0), 255});
    }
    EXPECT_TRUE(gpu::write_texture(device(), t.texture.get(), bytes, width * 4).has_value());
    return t;
}

Owned<WGPUBuffer> uniform(std::span<const uint8_t> bytes) {
    auto made = gpu::create_buffer(device(), "test", bytes.size(),
                                   WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst);
    EXPECT_TRUE(made.has_value());
    EXPECT_TRUE(gpu::write_buffer(device(), made->get(), 0, bytes).has_value());
    return std::move(*made);
}

Owned<WGPUBuffer> pass_block(const NeonPassBlock& block) {
    std::vector<uint8_t> bytes(sizeof block);
    std::memcpy(bytes.data(), block.data(), sizeof block);
    return uniform(bytes);
}

struct Tables {
    Owned<WGPUBuffer> levels;
    Owned<WGPUBuffer> tints;
};

Tables tables(std::vector<float> levels, std::vector<std::array<float, 4>> tints = {}) {
    return {uniform(neon_levels_table(levels)), uniform(neon_tints_table(tints))};
}

float half_to_float(uint16_t h) {
    const int exponent = (h >> 10) & 0x1F;
    const int mantissa = h & 0x3FF;
    const float sign = (h & 0x8000) ? -1.0f : 1.0f;
    if (exponent == 0) {
        return sign * std::ldexp(static_cast<float>(mantissa), -24);
    }
    return sign * std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
}

// Draws one step into a new target and reads it back: floats for the half-float targets, the
// stored sRGB bytes (scaled to 0 ... 255) for compose.
std::vector<std::array<float, 4>> draw(WGPURenderPipeline pipeline, uint32_t format, uint32_t width,
                                       uint32_t height, const NeonSignInputs& inputs) {
    auto group = create_neon_sign_group(device(), pipelines(), inputs);
    EXPECT_TRUE(group.has_value()) << (group ? "" : group.error().message);
    Texture target = texture_of(width, height, format,
                                WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc);
    WGPUBindGroup groups[] = {group->get()};
    auto drawn = draw_full_screen(device(), pipeline, groups, target.texture.get(),
                                  WGPUColor{0.25, 0.25, 0.25, 0.25});
    EXPECT_TRUE(drawn.has_value()) << (drawn ? "" : drawn.error().message);
    auto read = gpu::read_texture(device(), target.texture.get());
    EXPECT_TRUE(read.has_value());
    std::vector<std::array<float, 4>> out;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* px = read->pixel(x, y);
            std::array<float, 4> v{};
            for (int k = 0; k < 4; ++k) {
                if (format == WGPUTextureFormat_RGBA16Float) {
                    uint16_t h = 0;
                    std::memcpy(&h, px + 2 * k, 2);
                    v[k] = half_to_float(h);
                } else {
                    v[k] = px[k];
                }
            }
            out.push_back(v);
        }
    }
    return out;
}

float srgb_byte(float linear) {
    const float x = std::max(linear, 0.0f);
    const float e = x <= 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 1 / 2.4f) - 0.055f;
    return std::round(std::clamp(e, 0.0f, 1.0f) * 255);
}

// The compose target's bytes of a premultiplied linear colour.
std::array<float, 4> stored(std::array<float, 4> c) {
    return {srgb_byte(c[0]), srgb_byte(c[1]), srgb_byte(c[2]), std::round(c[3] * 255)};
}

void expect_near(const std::array<float, 4>& got, const std::array<float, 4>& want, float within,
                 const char* what) {
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(got[k], want[k], within) << what << " channel " << k;
    }
}

// The shader reads the 8-bit artwork, so the expectations start from the stored values.
float q8(float v) {
    return std::round(v * 255) / 255;
}

NeonPassBlock block(std::array<float, 4> a, std::array<float, 4> b, std::array<float, 4> c = {},
                    std::array<float, 4> d = {}, std::array<float, 4> background = {}) {
    return {a, b, c, d, background};
}

TEST(NeonSignPipelines, WithTheStandInNoPixelIsLitAndComposeShowsTheArtworkPremultiplied) {
    // A 2 x 2 artwork with a margin of 1: the grown picture is 4 x 4.
    const std::vector<std::array<float, 4>> art_colours = {{0.8f, 0.4f, 0.2f, 1.0f},
                                                           {1.0f, 1.0f, 1.0f, 0.5f},
                                                           {0.0f, 0.6f, 0.0f, 1.0f},
                                                           {0.3f, 0.3f, 0.9f, 0.25f}};
    Texture art = picture(2, 2, art_colours);
    Tables t = tables({1, 1, 1});
    const NeonGlowSizes sizes = neon_glow_sizes(2, 2, 1);
    const auto blocks = neon_pass_params(NeonSignLook{}, sizes, 4.0f, NeonBox{});
    Owned<WGPUBuffer> light_block = pass_block(blocks[0]);
    Owned<WGPUBuffer> compose_block = pass_block(blocks[5]);

    const auto light =
        draw(pipelines().light.get(), neon_light_format, sizes.half_width, sizes.half_height,
             {.art = art.view.get(),
              .pass = light_block.get(),
              .levels = t.levels.get(),
              .tints = t.tints.get()});
    for (const auto& px : light) {
        expect_near(px, {0, 0, 0, 0}, 0, "light");
    }

    const auto composed = draw(pipelines().compose.get(), neon_compose_format, 4, 4,
                               {.art = art.view.get(),
                                .pass = compose_block.get(),
                                .levels = t.levels.get(),
                                .tints = t.tints.get()});
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            std::array<float, 4> want{};
            if (x >= 1 && x <= 2 && y >= 1 && y <= 2) {
                const auto& c = art_colours[(y - 1) * 2 + (x - 1)];
                const float a = q8(c[3]);
                want = stored({q8(c[0]) * a, q8(c[1]) * a, q8(c[2]) * a, a});
            }
            expect_near(composed[y * 4 + x], want, 1, "compose");
        }
    }
}

TEST(NeonSignPipelines, LettersLightByTheirLevelAndAnUnlitLetterShowsTintedDarkGlass) {
    // Letter 1 on the left half (across 0, level 1); letter 2 on the right (across 0.6, level 0,
    // tinted fully blue). No margin.
    const std::array<float, 4> colour = {0.8f, 0.4f, 0.2f, 1.0f};
    Texture art = picture(4, 2, std::vector<std::array<float, 4>>(8, colour));
    Texture letters = letter_map(
        4, 2,
        {{1, 0.0f}, {1, 0.0f}, {2, 0.6f}, {2, 0.6f}, {1, 0.0f}, {1, 0.0f}, {2, 0.6f}, {2, 0.6f}});
    Tables t = tables({1.0f, 0.0f}, {{0, 0, 0, 0}, {0, 0, 1, 1}});
    const NeonSignLook look{};
    const NeonGlowSizes sizes = neon_glow_sizes(4, 2, 0);
    const auto blocks = neon_pass_params(look, sizes, 4.0f, NeonBox{});
    Owned<WGPUBuffer> light_block = pass_block(blocks[0]);
    Owned<WGPUBuffer> compose_block = pass_block(blocks[5]);
    const NeonSignInputs inputs{.art = art.view.get(),
                                .letter_map = letters.view.get(),
                                .levels = t.levels.get(),
                                .tints = t.tints.get()};

    NeonSignInputs light_inputs = inputs;
    light_inputs.pass = light_block.get();
    const auto light = draw(pipelines().light.get(), neon_light_format, 2, 1, light_inputs);
    expect_near(light[0], {q8(0.8f), q8(0.4f), q8(0.2f), 1}, 0.002f, "lit letter");
    expect_near(light[1], {0, 0, 0, 0}, 0, "letter at level 0");

    NeonSignInputs compose_inputs = inputs;
    compose_inputs.pass = compose_block.get();
    const auto composed =
        draw(pipelines().compose.get(), neon_compose_format, 4, 2, compose_inputs);
    // Lit at its middle: mix(colour, white, core) with no rim darkening.
    const float core = static_cast<float>(look.core);
    const auto tube = [&](float c) { return c + (1 - c) * core; };
    // Dark glass: the tint as bright as the artwork's peak, times the unlit factor.
    const float glass_blue = q8(0.8f) * static_cast<float>(look.unlit);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const auto want = x < 2 ? stored({tube(q8(0.8f)), tube(q8(0.4f)), tube(q8(0.2f)), 1})
                                    : stored({0, 0, glass_blue, 1});
            expect_near(composed[y * 4 + x], want, 1, x < 2 ? "tube" : "glass");
        }
    }
}

struct BlurCase {
    const char* name;
    float sigma;
    float taps;
    float step;
    bool down;
    std::vector<float> want;  // along the line, the bright texel in the middle
};

class NeonBlur : public testing::TestWithParam<BlurCase> {};

TEST_P(NeonBlur, SpreadsTheMiddleTexelByItsWeights) {
    const BlurCase& c = GetParam();
    const uint32_t width = c.down ? 1 : 5;
    const uint32_t height = c.down ? 5 : 1;
    std::vector<std::array<float, 4>> line(5, {0, 0, 0, 0});
    line[2] = {1, 1, 1, 1};
    Texture input = picture(width, height, line);
    Tables t = tables({});
    Owned<WGPUBuffer> pass = pass_block(block({c.sigma, c.taps, c.step, c.down ? 1.0f : 0.0f},
                                              {float(width), float(height), 0, 0}));
    const auto blurred = draw(pipelines().blur.get(), neon_blur_format, width, height,
                              {.input = input.view.get(),
                               .pass = pass.get(),
                               .levels = t.levels.get(),
                               .tints = t.tints.get()});
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(blurred[i][0], c.want[i], 0.0005f + c.want[i] / 500) << c.name << " at " << i;
        EXPECT_NEAR(blurred[i][3], c.want[i], 0.0005f + c.want[i] / 500) << c.name << " at " << i;
    }
}

// exp(-1 / (2 x 0.3^2)) and exp(-1 / (2 x 1^2)).
const float w03 = std::exp(-1 / 0.18f);
const float w1 = std::exp(-0.5f);
const float w1_2 = std::exp(-2.0f);

INSTANTIATE_TEST_SUITE_P(
    Cases, NeonBlur,
    testing::Values(BlurCase{"no taps", 2.0f, 0, 1, false, {0, 0, 1, 0, 0}},
                    BlurCase{"no taps down", 2.0f, 0, 1, true, {0, 0, 1, 0, 0}},
                    BlurCase{"sigma below 0.3",
                             0.01f,
                             1,
                             1,
                             false,
                             {0, w03 / (1 + 2 * w03), 1 / (1 + 2 * w03), w03 / (1 + 2 * w03), 0}},
                    BlurCase{"sigma 1 down",
                             1.0f,
                             1,
                             1,
                             true,
                             {0, w1 / (1 + 2 * w1), 1 / (1 + 2 * w1), w1 / (1 + 2 * w1), 0}},
                    // Taps two texels apart reach past the neighbours.
                    BlurCase{
                        "step 2",
                        1.0f,
                        1,
                        2,
                        false,
                        {w1_2 / (1 + 2 * w1_2), 0, 1 / (1 + 2 * w1_2), 0, w1_2 / (1 + 2 * w1_2)}}),
    [](const testing::TestParamInfo<BlurCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(NeonSignPipelines, TheGlowLiesOverTheMarginButTheBoxOnlyUnderTheArtwork) {
    // A transparent 1 x 1 artwork with a margin of 1; the halo is red at half strength.
    Texture art = picture(1, 1, {{0, 0, 0, 0}});
    Texture halo = picture(3, 3, std::vector<std::array<float, 4>>(9, {0.5f, 0, 0, 0.5f}));
    Tables t = tables({});
    // glow 1, halo weight 1, no spill; the box green.
    Owned<WGPUBuffer> pass = pass_block(
        block({3, 3, 1, 1}, {3, 3, 0, 0}, {0.7f, 0.12f, 1, 1}, {0, 0, 0, 0}, {0, 1, 0, 1}));
    const auto composed = draw(pipelines().compose.get(), neon_compose_format, 3, 3,
                               {.art = art.view.get(),
                                .input = halo.view.get(),
                                .pass = pass.get(),
                                .levels = t.levels.get(),
                                .tints = t.tints.get()});
    const float r = q8(0.5f);
    for (uint32_t i = 0; i < 9; ++i) {
        const auto want = i == 4 ? stored({r, 1 - r, 0, 1}) : stored({r, 0, 0, r});
        expect_near(composed[i], want, 1, i == 4 ? "artwork" : "margin");
    }
}

TEST(NeonSignPipelines, AGroupWithoutItsBlocksOrAtAnUnalignedBlockIsRefused) {
    Tables t = tables({});
    Owned<WGPUBuffer> pass = uniform(std::vector<uint8_t>(512, 0));
    const struct {
        NeonSignInputs inputs;
        const char* says;
    } cases[] = {
        {{.levels = t.levels.get(), .tints = t.tints.get()}, "a pass block, levels and tints"},
        {{.pass = pass.get(), .tints = t.tints.get()}, "a pass block, levels and tints"},
        {{.pass = pass.get(), .pass_offset = 80, .levels = t.levels.get(), .tints = t.tints.get()},
         "multiple of 256"},
    };
    for (const auto& c : cases) {
        auto group = create_neon_sign_group(device(), pipelines(), c.inputs);
        ASSERT_FALSE(group.has_value());
        EXPECT_NE(group.error().message.find(c.says), std::string::npos) << group.error().message;
    }
    NeonSignInputs second{
        .pass = pass.get(), .pass_offset = 256, .levels = t.levels.get(), .tints = t.tints.get()};
    EXPECT_TRUE(create_neon_sign_group(device(), pipelines(), second).has_value());
}

TEST(NeonSignPipelines, ABrokenProgramNamesTheModule) {
    auto built = build_neon_sign_pipelines(device(), "fn nothing( {");
    ASSERT_FALSE(built.has_value());
    EXPECT_NE(built.error().message.find("neon sign"), std::string::npos) << built.error().message;
}

}  // namespace
}  // namespace tandra::render
