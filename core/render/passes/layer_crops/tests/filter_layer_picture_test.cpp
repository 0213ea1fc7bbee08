#include <gtest/gtest.h>

#include <vector>

#include "render/passes/filter_passes/tests/pass_testing.h"
#include "render/passes/layer_crops/filter_layer_picture.h"

namespace tandra::render {
namespace {

using testing::decode;
using testing::Rgba4;

constexpr uint32_t width = 4;
constexpr uint32_t height = 3;

std::array<uint8_t, 4> input_pixel(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(40 + 50 * x), static_cast<uint8_t>(200 - 50 * y),
            static_cast<uint8_t>(90 + 20 * x * y), static_cast<uint8_t>(255 - 30 * x)};
}

// The input's pixel (premultiplied, linear), or transparent outside it.
Rgba4 at(int x, int y) {
    if (x < 0 || y < 0 || x >= int(width) || y >= int(height)) {
        return {0, 0, 0, 0};
    }
    auto p = input_pixel(x, y);
    double a = p[3] / 255.0;
    return {decode(p[0] / 255.0) * a, decode(p[1] / 255.0) * a, decode(p[2] / 255.0) * a, a};
}

struct CropFixture : testing::PassFixture {
    GpuPicture input = drawn(width, height, input_pixel);
    gpu::Owned<WGPUBindGroup> group = group_of(input);
    LayerFilterCaches caches;

    LayerPicture draw(const LayerPictureRequest& request, gpu::Picture* back,
                      const LayerFilterBuilders& builders = {}) {
        LayerPicture out;
        auto picture = run(
            [&](WGPUCommandEncoder encoder) {
                out = filter_layer_picture(passes, encoder, caches, request,
                                           {group.get(), width, height, 0, 0, 1}, builders);
            },
            [&] { return out.shown ? out.shown->texture : input; });
        if (back != nullptr) {
            *back = std::move(picture);
        }
        return out;
    }
};

void expect_shifted(const gpu::Picture& back, int dx, int dy, uint32_t w, uint32_t h) {
    ASSERT_EQ(back.width, w);
    ASSERT_EQ(back.height, h);
    for (int y = 0; y < int(h); ++y) {
        for (int x = 0; x < int(w); ++x) {
            testing::expect_pixel(back, x, y, at(x + dx, y + dy), 2);
        }
    }
}

TEST(FilterLayerPicture, CropsCutAndWidenThePicture) {
    struct Row {
        std::string name;
        std::vector<CropStep> crops;
        int dx, dy;
        uint32_t w, h;
    };
    const std::vector<Row> rows = {
        {"a transparent band each side", {{-1, 0, width + 2, height}}, -1, 0, width + 2, height},
        // The second reads the first's premultiplied output.
        {"two crops, one after the other", {{1, 1, 3, 2}, {1, 0, 2, 2}}, 2, 1, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CropFixture f;
        gpu::Picture back;
        LayerPicture out = f.draw({"tandra.image", {}, row.crops, 0, false}, &back);
        ASSERT_TRUE(out.shown);
        expect_shifted(back, row.dx, row.dy, row.w, row.h);
    }
}

TEST(FilterLayerPicture, AFractionalMarginPadsByWholePixelsWithoutResampling) {
    CropFixture f;
    gpu::Picture back;
    LayerPicture out = f.draw({"tandra.image", {}, {}, 1.6f, false}, &back);
    ASSERT_TRUE(out.shown);
    EXPECT_EQ(out.border, 1u);
    expect_shifted(back, -1, -1, width + 2, height + 2);
}

TEST(FilterLayerPicture, SecondPictureAndSourcesWithoutMargin) {
    Filter glow;
    glow.type_id = "tandra.filter.glow";
    const std::vector<Filter> filters = {glow};
    {
        CropFixture f;
        LayerPicture out = f.draw({"tandra.mirror", filters, {}, 8, true}, nullptr);
        EXPECT_EQ(out.border, 0u);
        EXPECT_FALSE(out.second);  // no margin: no second picture
        ASSERT_TRUE(out.shown);
        EXPECT_EQ(out.shown->width, width);
    }
    {
        CropFixture f;
        gpu::Picture back;
        LayerPicture out = f.draw({"tandra.image", {}, {}, 0, true}, &back);
        EXPECT_FALSE(out.shown);  // nothing changed the input
        EXPECT_FALSE(out.second);
    }
    {
        CropFixture f;
        LayerPicture out = f.draw({"tandra.image", filters, {}, 2, true}, nullptr);
        ASSERT_TRUE(out.shown);
        ASSERT_TRUE(out.second);
        EXPECT_EQ(out.shown->width, width + 4);
        // Without its only (outer) glow the second run drew nothing: the padded picture.
        EXPECT_NE(out.second->group, out.shown->group);
        EXPECT_EQ(out.second->width, width + 4);
    }
}

}  // namespace
}  // namespace tandra::render
