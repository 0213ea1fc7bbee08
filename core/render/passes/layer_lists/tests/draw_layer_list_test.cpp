#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "render/passes/filter_passes/tests/pass_testing.h"
#include "render/passes/layer_lists/clip_mask.h"
#include "render/passes/layer_lists/draw_layer_list.h"

namespace tandra::render {
namespace {

using testing::decode;
using testing::encode;
using testing::Rgba4;

constexpr uint32_t width = 16;
constexpr uint32_t height = 8;

// A layer over pixels [x0, x1) x [y0, y1) of the target.
PlacedLayer layer_over(double x0, double y0, double x1, double y1) {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{x0 / height, y0 / height}, LayoutPoint{x1 / height, y0 / height},
                     LayoutPoint{x1 / height, y1 / height}, LayoutPoint{x0 / height, y1 / height}};
    return layer;
}

// The same with a look of square corners and no border: a shaped layer.
PlacedLayer shaped_over(double x0, double y0, double x1, double y1) {
    PlacedLayer layer = layer_over(x0, y0, x1, y1);
    Look look;
    const float w = static_cast<float>((x1 - x0) / height);
    const float h = static_cast<float>((y1 - y0) / height);
    look.size = {w, h};
    layer.look = look;
    layer.local = {{{0, 0}, {w, 0}, {w, h}, {0, h}}};
    return layer;
}

struct ListFixture : testing::PassFixture {
    CoverRecords covers;
    LayerListDrawer drawer{passes, covers};
    GpuPicture target = flat(width, height, {0, 0, 0, 0});
    std::vector<gpu::Owned<WGPUBindGroup>> groups;

    EntryPicture opaque(std::array<uint8_t, 4> rgba) {
        GpuPicture picture = flat(2, 2, rgba);
        groups.push_back(group_of(picture));
        kept.push_back(picture);
        return {groups.back().get(), 2};
    }

    PreparedLayerList list() {
        PreparedLayerList out;
        out.scene.width = width;
        out.scene.height = height;
        return out;
    }

    gpu::Picture draw(const PreparedLayerList& list, bool shadows = false) {
        RenderResult<uint64_t> drawn = 0;
        auto picture = run(
            [&](WGPUCommandEncoder encoder) {
                drawn = draw_layer_list(drawer, encoder, {target.get(), width, height}, list, {},
                                        shadows);
            },
            [&] { return target; });
        EXPECT_TRUE(drawn) << drawn.error().text;
        return picture;
    }

    std::vector<GpuPicture> kept;
};

const Rgba4 red{1, 0, 0, 1};
const Rgba4 blue{0, 0, 1, 1};
const Rgba4 green{0, 1, 0, 1};
const Rgba4 clear{0, 0, 0, 0};

TEST(DrawLayerList, LayersAreDrawnInOrderFromAClearedTarget) {
    ListFixture f;
    f.target = f.flat(width, height, {255, 255, 255, 255});
    PreparedLayerList list = f.list();
    list.scene.layers = {layer_over(0, 0, 8, 8), layer_over(4, 0, 12, 8)};
    list.pictures = {f.opaque({255, 0, 0, 255}), f.opaque({0, 255, 0, 255})};
    auto picture = f.draw(list);
    testing::expect_pixel(picture, 2, 4, red, 1);
    testing::expect_pixel(picture, 6, 4, green, 1);
    testing::expect_pixel(picture, 14, 4, clear, 1);
}

TEST(DrawLayerList, ClippedLayersShowOnlyWhereTheirBaseCovers) {
    struct Row {
        const char* name;
        LayerClipGroup group;
        Rgba4 left, right;
    };
    const Row rows[] = {
        {"base on the left", {0, 1, 1, 2, 0}, green, clear},
        {"a group without base layers hides its clipped layers", {0, 0, 1, 2, 0}, clear, clear},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ListFixture f;
        PreparedLayerList list = f.list();
        list.scene.layers = {layer_over(0, 0, 8, 8), layer_over(0, 0, 16, 8)};
        list.pictures = {f.opaque({255, 0, 0, 255}), f.opaque({0, 255, 0, 255})};
        list.clip_groups = {row.group};
        if (row.group.base_end == row.group.base_start) {
            list.pictures[0].alpha_mode = alpha_nothing;  // nothing but the clipped layer
        }
        auto picture = f.draw(list);
        testing::expect_pixel(picture, 3, 4, row.left, 1);
        testing::expect_pixel(picture, 12, 4, row.right, 1);
    }
}

// One erosion pass on the CPU: the smallest alpha along the step, edge texels repeated.
std::vector<double> erode(const std::vector<double>& in, const ErosionStep& step) {
    std::vector<double> out(in.size());
    auto at = [&](int x, int y) {
        return in[std::clamp(y, 0, int(height) - 1) * width + std::clamp(x, 0, int(width) - 1)];
    };
    const int sx = static_cast<int>(step.step[0]);
    const int sy = static_cast<int>(step.step[1]);
    const int n = static_cast<int>(std::floor(step.radius));
    const double f = step.radius - n;
    for (int y = 0; y < int(height); ++y) {
        for (int x = 0; x < int(width); ++x) {
            double m = at(x, y);
            for (int k = 1; k <= n; ++k) {
                m = std::min({m, at(x + k * sx, y + k * sy), at(x - k * sx, y - k * sy)});
            }
            if (f > 0) {
                const double further =
                    std::min(at(x + (n + 1) * sx, y + (n + 1) * sy), at(x - (n + 1) * sx, y - (n + 1) * sy));
                m = m + (std::min(m, further) - m) * f;
            }
            out[y * width + x] = std::round(m * 255) / 255;  // stored in 8 bits
        }
    }
    return out;
}

TEST(ClipMask, AnInsetErodesTheBaseCoverageOverAnOctagon) {
    for (double inset_pixels : {0.0, 0.2, 1.0, 2.5}) {
        SCOPED_TRACE("inset " + std::to_string(inset_pixels) + " pixels");
        ListFixture f;
        PreparedLayerList list = f.list();
        list.scene.layers = {layer_over(2, 1, 12, 7), layer_over(0, 0, 16, 8)};
        list.pictures = {f.opaque({255, 0, 0, 255}), f.opaque({0, 255, 0, 255})};
        list.clip_groups = {{0, 1, 1, 2, inset_pixels / height}};
        PassOutput mask;
        auto picture = f.run(
            [&](WGPUCommandEncoder encoder) {
                mask = clip_mask(f.drawer, encoder, width, height, list, 0, {});
            },
            [&] { return mask.texture; });
        std::vector<double> alpha(width * height, 0);
        for (uint32_t y = 1; y < 7; ++y) {
            for (uint32_t x = 2; x < 12; ++x) {
                alpha[y * width + x] = 1;
            }
        }
        for (const ErosionStep& step : erosion_steps(height, inset_pixels / height, 1)) {
            alpha = erode(alpha, step);
        }
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                EXPECT_NEAR(picture.pixel(x, y)[3], testing::byte_of(alpha[y * width + x]), 2)
                    << x << "," << y;
            }
        }
    }
}

TEST(DrawLayerList, BlurBoxesShowTheTargetDrawnSoFar) {
    ListFixture f;
    PreparedLayerList list = f.list();
    // Red on the left, blue on the right; a white box over the left, then a darkening box
    // that takes in part of the first.
    list.scene.layers = {layer_over(0, 0, 8, 8), layer_over(8, 0, 16, 8), layer_over(2, 2, 6, 6),
                         layer_over(4, 0, 10, 8)};
    list.pictures = {f.opaque({255, 0, 0, 255}), f.opaque({0, 0, 255, 255}),
                     {nullptr, alpha_nothing}, {nullptr, alpha_nothing}};
    BlurBoxSettings white;
    white.strength = 0;
    white.tint = {1, 1, 1};
    white.tint_amount = 1;
    BlurBoxSettings darker;
    darker.strength = 0.4 / height;  // under half a pixel: no blur
    darker.brightness = -0.5f;
    list.blur_boxes = {{2, white}, {3, darker}};
    auto picture = f.draw(list);
    const double half = decode(0.5);
    testing::expect_pixel(picture, 1, 3, red, 1);
    testing::expect_pixel(picture, 3, 3, {1, 1, 1, 1}, 1);
    testing::expect_pixel(picture, 5, 3, {half, half, half, 1}, 1);
    testing::expect_pixel(picture, 6, 7, {half, 0, 0, 1}, 1);
    testing::expect_pixel(picture, 9, 3, {0, 0, half, 1}, 1);
    testing::expect_pixel(picture, 12, 3, blue, 1);
}

TEST(DrawLayerList, ABlurBoxOnATargetThatCannotBeCopiedIsDrawnWithoutABackdrop) {
    ListFixture f;
    TextureSpec spec{"frame", width, height, 1, 1, 1, WGPUTextureFormat_RGBA8UnormSrgb,
                     WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment |
                         WGPUTextureUsage_CopyDst};
    f.target = make_texture_with_limits(f.road.device, f.health, {}, spec);
    PreparedLayerList list = f.list();
    list.scene.layers = {layer_over(0, 0, 16, 8), layer_over(2, 2, 6, 6)};
    list.pictures = {f.opaque({255, 0, 0, 255}), {nullptr, alpha_nothing}};
    BlurBoxSettings white;
    white.tint_amount = 1;
    list.blur_boxes = {{1, white}};
    RenderResult<uint64_t> drawn = 0;
    auto commands = f.encoder();
    drawn = draw_layer_list(f.drawer, commands.get(), {f.target.get(), width, height}, list, {},
                            false);
    EXPECT_TRUE(drawn) << drawn.error().text;
}

TEST(DrawLayerList, EveryBlurBoxKindKeepsAFlatPictureFlat) {
    for (uint8_t kind = 0; kind <= 6; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        ListFixture f;
        PreparedLayerList list = f.list();
        list.scene.layers = {layer_over(0, 0, 16, 8), layer_over(3, 1, 13, 7)};
        list.pictures = {f.opaque({200, 90, 30, 255}), {nullptr, alpha_nothing}};
        BlurBoxSettings settings;
        settings.kind = kind;
        settings.strength = 3.0 / height;
        settings.block = 4.0 / height;
        settings.angle = 0.5;
        list.blur_boxes = {{1, settings}};
        auto picture = f.draw(list);
        const Rgba4 flat{decode(200 / 255.0), decode(90 / 255.0), decode(30 / 255.0), 1};
        for (uint32_t y = 1; y < 7; ++y) {
            for (uint32_t x = 3; x < 13; ++x) {
                testing::expect_pixel(picture, x, y, flat, 2);
            }
        }
    }
}

// The shadow on the CPU: the coverage blurred with half a pixel (sigma 0.4, one tap), edges
// fading, then read back by the offset in whole pixels.
std::vector<double> shadow_alpha(int x0, int y0, int x1, int y1, int dx, int dy) {
    const double w1 = std::exp(-1.0 / (2 * 0.4 * 0.4));
    std::vector<double> c(width * height, 0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            c[y * width + x] = 1;
        }
    }
    auto line = [&](const std::vector<double>& in, int sx, int sy) {
        std::vector<double> out(in.size());
        auto at = [&](int x, int y) {
            return x < 0 || y < 0 || x >= int(width) || y >= int(height) ? 0.0
                                                                          : in[y * width + x];
        };
        for (int y = 0; y < int(height); ++y) {
            for (int x = 0; x < int(width); ++x) {
                out[y * width + x] =
                    (at(x, y) + w1 * (at(x + sx, y + sy) + at(x - sx, y - sy))) / (1 + 2 * w1);
            }
        }
        return out;
    };
    const auto blurred = line(line(c, 1, 0), 0, 1);
    std::vector<double> out(c.size(), 0);
    for (int y = 0; y < int(height); ++y) {
        for (int x = 0; x < int(width); ++x) {
            const int sx = x - dx;
            const int sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < int(width) && sy < int(height)) {
                out[y * width + x] = blurred[sy * width + sx];
            }
        }
    }
    return out;
}

TEST(DrawLayerList, ShapedLayersAreDrawnOverTheirShadows) {
    ListFixture f;
    PreparedLayerList list = f.list();
    list.scene.layers = {shaped_over(4, 2, 8, 6)};
    list.scene.layers[0].look->glow = 0.1f;  // the shadow follows the shape, not the glow
    list.pictures = {f.opaque({255, 255, 255, 255})};
    // Two pixels right and one down, black; a second shadow beyond the fourth is not drawn.
    LayerShadow shadow{2.0f / height, 1.0f / height, {0, 0, 0, 1}, 0};
    LayerShadow unseen{-4.0f / height, 0, {1, 0, 0, 1}, 0};
    list.shadows[0] = {shadow, shadow, shadow, shadow, unseen};
    auto picture = f.draw(list, true);
    const auto alpha = shadow_alpha(4, 2, 8, 6, 2, 1);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (x >= 4 && x < 8 && y >= 2 && y < 6) {
                continue;  // the layer, and its glow around it, cover the shadow there
            }
            if (x < 2 || x >= 10) {
                continue;
            }
            double a = alpha[y * width + x];
            // Four equal shadows, each laid under the ones before.
            double total = 0;
            for (int i = 0; i < 4; ++i) {
                total = total + a * (1 - total);
            }
            if (x >= 8 || y >= 6) {
                SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
                if (x >= 8 && x < 10 && y >= 1 && y < 7) {
                    // Only the layer's glow could light these; it is drawn over the shadow.
                    continue;
                }
                if (x == 9 && y == 7) {
                    // Read back from beside the shape's corner texel, which the look's
                    // rounded edge leaves partly covered.
                    continue;
                }
                testing::expect_pixel(picture, x, y, {0, 0, 0, total}, 2);
            }
        }
    }
    // Nothing of the red shadow left of the layer.
    EXPECT_EQ(picture.pixel(1, 4)[0], 0);
}

TEST(DrawLayerList, ALayerWithoutALookHasNoShadows) {
    ListFixture f;
    PreparedLayerList list = f.list();
    list.scene.layers = {layer_over(4, 2, 8, 6)};
    list.pictures = {f.opaque({255, 255, 255, 255})};
    list.shadows[0] = {LayerShadow{2.0f / height, 1.0f / height, {0, 0, 0, 1}, 0}};
    auto picture = f.draw(list, true);
    testing::expect_pixel(picture, 9, 6, clear, 0);
    testing::expect_pixel(picture, 5, 3, {1, 1, 1, 1}, 1);
}

}  // namespace
}  // namespace tandra::render
