#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gpu/transfer.h"
#include "render/frame/frames/tests/frame_testing.h"
#include "render/passes/filter_chain/filtered_pictures.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

double decode(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
int encode(double l) {
    const double s = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}

// Colour correction as a matrix: red and blue swapped, alpha halved.
FilterParams swap_and_half() {
    FilterParams p;
    p.a = {1, 0, 0, 0};  // mode 1
    p.d = {1, 0, 0, 0};  // gamma 1
    p.m0 = {0, 0, 1, 0};
    p.m1 = {0, 1, 0, 0};
    p.m2 = {1, 0, 0, 0};
    p.m3 = {0, 0, 0, 0.5f};
    return p;
}

std::array<uint8_t, 4> pixel_at(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(40 + 60 * x), static_cast<uint8_t>(30 * y),
            static_cast<uint8_t>(200 - 20 * x - 10 * y), 255};
}

struct Fixture {
    RoadFixture f;
    GpuPicture layer;
    std::string filters_json = "[{\"kind\":\"color_correction\"}]";
    FilterPassKit kit() {
        return {f.road.pipelines.filters.get(), f.road.pipelines.tex.get(),
                f.road.pipelines.filter_params.get(), f.road.pipelines.linear.get(),
                f.road.pipelines.placeholder_group.get()};
    }
    Fixture() {
        std::vector<uint8_t> pixels;
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x) {
                auto p = pixel_at(x, y);
                pixels.insert(pixels.end(), p.begin(), p.end());
            }
        layer = f.picture(4, 4, pixels);
    }
    // The filtered source's filters; its layers are the group's layers 2 and 3.
    const Uuid source{{3}};
    SourceFilterTable table() const {
        SourceFilters filters;
        filters.input = {1, source};
        filters.run.filters_json = filters_json;
        filters.run.passes = {swap_and_half()};
        SourceFilterTable t;
        t.emplace(source, std::move(filters));
        return t;
    }
    SceneGroup group() const {
        SceneGroup g;
        g.layer_sources.resize(5);
        g.layer_sources[0] = LayerSourcePicture{source, layer, 4, 4};
        g.layer_sources[3] = LayerSourcePicture{source, layer, 4, 4};
        g.layer_sources[4] = LayerSourcePicture{Uuid{{4}}, layer, 4, 4};  // no filters
        return g;
    }
};

TEST(FilteredPictures, AColourCorrectedLayerMatchesTheMatrixAndIsReusedUntilItsKeyChanges) {
    Fixture fx;
    const Uuid item{{9}};
    FilteredPictures pictures(fx.f.road.device, fx.kit(), {});
    pictures.set_source_filters(fx.table());
    pictures.begin_draw(Uuid{{1}}, 5000);
    ItemLayerRecord record;
    const ItemSpan span{item, 2, 4, {}, ""};
    const SceneGroup group = fx.group();

    auto encoder = fx.f.encoder();
    auto picture = pictures.item_picture(encoder.get(), record, group, span, 3);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(pictures.take_failures().empty());
    ASSERT_TRUE(picture->group && picture->picture);
    EXPECT_EQ(picture->picture->spec.label, "filters");
    EXPECT_FALSE(picture->whole_target);  // the layer's own size: drawn in its quad only
    const gpu::Procs& procs = fx.f.road.device.procs();
    WGPUCommandBuffer commands = procs.CommandEncoderFinish(encoder.get(), nullptr);
    ASSERT_TRUE(fx.f.road.device.submit({&commands, 1}));
    procs.CommandBufferRelease(commands);
    auto read = gpu::read_texture(fx.f.road.device, picture->picture->texture.get());
    ASSERT_TRUE(read) << read.error().message;

    // Premultiplied output: each channel the swapped linear colour times alpha one half.
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const auto in = pixel_at(x, y);
            const uint8_t* out = read->pixel(x, y);
            EXPECT_NEAR(out[0], encode(decode(in[2] / 255.0) * 0.5), 2) << x << "," << y;
            EXPECT_NEAR(out[1], encode(decode(in[1] / 255.0) * 0.5), 2) << x << "," << y;
            EXPECT_NEAR(out[2], encode(decode(in[0] / 255.0) * 0.5), 2) << x << "," << y;
            EXPECT_NEAR(out[3], 128, 1) << x << "," << y;
        }
    }
    ASSERT_EQ(record.layers.size(), 2u);
    EXPECT_EQ(pictures.chains_run(), 1u);

    // Same key: the kept picture, nothing drawn.
    auto again_encoder = fx.f.encoder();
    auto again = pictures.item_picture(again_encoder.get(), record, group, span, 3);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->picture, picture->picture);
    EXPECT_EQ(pictures.chains_run(), 1u);

    // A changed setting changes the key: drawn again.
    fx.filters_json = "[{\"kind\":\"color_correction\",\"gamma\":2}]";
    pictures.set_source_filters(fx.table());
    auto changed = pictures.item_picture(again_encoder.get(), record, group, span, 3);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed->picture, picture->picture);
    EXPECT_EQ(pictures.chains_run(), 2u);

    // Past the item's layers, a layer showing a source without filters, a layer showing no
    // source, or a group that says nothing of its layers: the layer's own picture.
    EXPECT_FALSE(pictures.item_picture(again_encoder.get(), record, group, span, 4));
    EXPECT_FALSE(pictures.item_picture(again_encoder.get(), record, group,
                                       ItemSpan{Uuid{{8}}, 4, 5, {}, ""}, 4));
    EXPECT_FALSE(pictures.item_picture(again_encoder.get(), record, group,
                                       ItemSpan{Uuid{{8}}, 1, 2, {}, ""}, 1));
    EXPECT_FALSE(pictures.item_picture(again_encoder.get(), record, SceneGroup{},
                                       ItemSpan{Uuid{{8}}, 0, 1, {}, ""}, 0));
    ASSERT_TRUE(pictures.item_picture(again_encoder.get(), record, group,
                                      ItemSpan{Uuid{{8}}, 0, 1, {}, ""}, 0));
}

TEST(FilteredPictures, AMovingFilterRunsEveryFrameAndAStillOneOnce) {
    Fixture fx;
    const Uuid item{{9}};
    SourceFilterTable table = fx.table();
    table.at(fx.source).run.motions = {FilterMotion{{{1000, 2000}}, false, 0}};  // until 3000
    FilteredPictures pictures(fx.f.road.device, fx.kit(), {});
    pictures.set_source_filters(std::move(table));
    ItemLayerRecord record;
    const ItemSpan span{item, 0, 1, {}, ""};
    const SceneGroup group = fx.group();
    auto encoder = fx.f.encoder();
    for (const int64_t time : {1500, 2000, 3000, 3500, 4000}) {
        pictures.begin_draw(Uuid{{1}}, time);
        ASSERT_TRUE(pictures.item_picture(encoder.get(), record, group, span, 0));
    }
    // 1500 and 2000 while fading, 3000 once still (time part 0), then reused.
    EXPECT_EQ(pictures.chains_run(), 3u);
}

}  // namespace
}  // namespace tandra::render
