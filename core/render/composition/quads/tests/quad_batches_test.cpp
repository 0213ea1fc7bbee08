#include <gtest/gtest.h>

#include <vector>

#include "render/composition/quads/quad_batches.h"

namespace tandra::render {
namespace {

WGPUBindGroup fake_group(uintptr_t n) {
    return reinterpret_cast<WGPUBindGroup>(n);
}

PlacedLayer layer_at(double x0, double y0, double x1, double y1) {
    PlacedLayer layer;
    layer.corners = {LayoutPoint{x0, y0}, LayoutPoint{x1, y0}, LayoutPoint{x1, y1},
                     LayoutPoint{x0, y1}};
    return layer;
}

TEST(QuadBatches, EachQuadIsSixVerticesInClipSpaceAndNeighboursShareABatch) {
    LaidOutScene scene;
    scene.width = 200;
    scene.height = 100;  // aspect 2
    scene.layers = {layer_at(0, 0, 2, 1), layer_at(0.5, 0.25, 1.5, 0.75), layer_at(1, 0, 2, 0.5)};
    scene.layers[1].tint = {0.5f, 1, 1, 0.25f};
    scene.crop_overrides[2] = {{{0.1f, 0.2f}, {0.9f, 0.2f}, {0.9f, 0.8f}, {0.1f, 0.8f}}};
    const std::vector<LayerDrawEntry> entries = {{0, 0, {}}, {1, 0, {}}, {2, 0, {}}};
    const std::vector<EntryPicture> pictures = {
        {fake_group(1), 2}, {fake_group(1), 0}, {fake_group(1), 1}};
    // The middle layer is hidden: the two others still make one batch of twelve vertices.
    QuadList list = build_quads(scene, entries, pictures, {false, true, false}, {}, {});
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_EQ(list.batches, (std::vector<QuadBatch>{{std::nullopt, fake_group(1), 0, 0, 12}}));
    // Corners 0, 1, 2, 0, 2, 3 of the full canvas.
    const std::array<std::array<float, 2>, 6> full = {
        {{-1, 1}, {1, 1}, {1, -1}, {-1, 1}, {1, -1}, {-1, -1}}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(list.vertices[i].pos, full[i]) << i;
        EXPECT_EQ(list.vertices[i].premul, 2.0f);
    }
    EXPECT_EQ(list.vertices[6].uv, (std::array<float, 2>{0.1f, 0.2f}));
    EXPECT_EQ(list.vertices[8].uv, (std::array<float, 2>{0.9f, 0.8f}));
    EXPECT_EQ(list.vertices[6].pos, (std::array<float, 2>{0, 1}));

    // Another picture, pipeline or mask starts a batch.
    const std::vector<LayerDrawEntry> masked = {{0, 0, {}}, {1, 0, 0}, {2, 0, 0}};
    scene.layers[2].pipeline = 3;
    list = build_quads(scene, masked, pictures, {false, false, false}, {}, {});
    EXPECT_EQ(list.batches, (std::vector<QuadBatch>{{std::nullopt, fake_group(1), 0, 0, 6},
                                                    {0, fake_group(1), 0, 6, 12},
                                                    {0, fake_group(1), 3, 12, 18}}));
    EXPECT_EQ(list.vertices[6].color, (std::array<float, 4>{0.5f, 1, 1, 0.25f}));
}

// A layer drawn only into clip masks paints nothing onto the target and hides nothing under it.
TEST(QuadBatches, AMaskOnlyLayerIsLeftOutAndHidesNothing) {
    LaidOutScene scene;
    scene.width = 200;
    scene.height = 100;
    scene.layers = {layer_at(0.5, 0.25, 1.5, 0.75), layer_at(0, 0, 2, 1)};
    scene.mask_only = {1};
    const std::vector<LayerDrawEntry> entries = {{0, 0, {}}, {1, 0, {}}};
    const std::vector<EntryPicture> pictures = {{fake_group(1), 2}, {fake_group(2), 2}};
    const std::vector<LayerCoverage> coverage = {layer_coverage(scene, entries[0], 2, false, 100),
                                                 layer_coverage(scene, entries[1], 2, false, 100)};
    const std::vector<bool> hidden = hidden_layers(coverage);
    EXPECT_FALSE(hidden[0]) << "hidden under a layer that is never drawn";
    const QuadList list = build_quads(scene, entries, pictures, hidden, {}, {});
    EXPECT_EQ(list.batches, (std::vector<QuadBatch>{{std::nullopt, fake_group(1), 0, 0, 6}}));

    // The same scene without the mark: the full layer is drawn and covers the small one.
    scene.mask_only.clear();
    const LayerCoverage top = layer_coverage(scene, entries[1], 2, false, 100);
    EXPECT_TRUE(hidden_layers(std::vector<LayerCoverage>{coverage[0], top})[0]);
}

TEST(QuadBatches, LooksAreNumberedFromOneAndStandInPicturesComeFirst) {
    LaidOutScene scene;
    scene.layers = {layer_at(0, 0, 1, 1), layer_at(0, 0, 1, 1)};
    scene.layers[1].look = Look{};
    scene.layers[1].local = {{{0, 0}, {4, 0}, {4, 3}, {0, 3}}};
    const std::vector<LayerDrawEntry> entries = {{0, 0, {}}, {1, 2, {}}};
    const std::vector<EntryPicture> pictures = {{fake_group(1), 2}, {fake_group(2), 0}};
    const std::unordered_map<uint64_t, WGPUBindGroup> overrides = {{0, fake_group(9)}};
    QuadList list = build_quads(scene, entries, pictures, {false, false}, overrides, {});
    ASSERT_EQ(list.vertices.size(), 18u);
    EXPECT_EQ(list.batches.front().picture, fake_group(9));
    EXPECT_EQ(list.vertices[0].pos, (std::array<float, 2>{-1, 1}));
    EXPECT_TRUE(list.batches.front().plain);
    EXPECT_FALSE(list.batches.back().plain);  // the quad with a look
    ASSERT_EQ(list.looks.size(), 1u);
    EXPECT_EQ(list.looks[0].part, 2u);
    EXPECT_EQ(list.vertices[12].look, 1u);
    EXPECT_EQ(list.vertices[14].local, (std::array<float, 2>{4, 3}));
    EXPECT_EQ(list.vertices[0].look, 0u);

    // A stand-in is not drawn before a border-only entry; nothing is drawn without a picture.
    list = build_quads(scene, std::vector<LayerDrawEntry>{{0, 2, {}}}, pictures, {false}, overrides,
                       {});
    EXPECT_EQ(list.vertices.size(), 6u);
    list = build_quads(scene, entries, std::vector<EntryPicture>{{}, {}}, {false, false}, {}, {});
    EXPECT_TRUE(list.vertices.empty());
}

TEST(QuadBatches, LiveSourcesAreStampedCoveredOrDrawn) {
    LaidOutScene scene;
    scene.layers = {layer_at(0, 0, 1, 1), layer_at(0, 0, 1, 1)};
    const Uuid a{{1}}, b{{2}};
    scene.layers[0].live_source = a;
    scene.layers[1].live_source = b;
    std::vector<std::pair<Uuid, bool>> stamps;
    build_quads(scene, std::vector<LayerDrawEntry>{{0, 0, {}}, {1, 0, {}}},
                std::vector<EntryPicture>{{fake_group(1), 2}, {fake_group(1), 2}}, {true, false},
                {}, [&](const Uuid& id, bool covered) { stamps.emplace_back(id, covered); });
    EXPECT_EQ(stamps, (std::vector<std::pair<Uuid, bool>>{{a, true}, {b, false}}));
}

TEST(QuadBatches, QuadsAtTheirPicturesOwnSizeAreExactAndOpaqueOnesUnblended) {
    LaidOutScene scene;
    scene.width = 200;
    scene.height = 100;  // aspect 2
    scene.layers = {layer_at(0, 0, 2, 1), layer_at(0.5, 0.25, 1, 0.75)};
    scene.layers[1].tint = {1, 1, 1, 0.5f};
    const std::vector<LayerDrawEntry> entries = {{0, 0, {}}, {1, 0, {}}};
    std::vector<EntryPicture> pictures = {{fake_group(1), 2, {200, 100}},
                                          {fake_group(2), 1, {50, 50}}};
    const QuadTargetSize target{200, 100};
    QuadList list = build_quads(scene, entries, pictures, {false, false}, {}, {}, target);
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_TRUE(list.batches[0].exact);
    EXPECT_TRUE(list.batches[0].unblended);
    EXPECT_TRUE(list.batches[1].exact);  // 50 x 50 pixels from (50, 25)
    EXPECT_FALSE(list.batches[1].unblended);

    // Without the target's size, neither.
    list = build_quads(scene, entries, pictures, {false, false}, {}, {});
    EXPECT_FALSE(list.batches[0].exact || list.batches[0].unblended);

    // Scaled, the opaque layer is still unblended but no longer exact; the translucent one in
    // another blend mode neither.
    pictures[0].texels = {100, 50};
    scene.layers[1].pipeline = 3;
    list = build_quads(scene, entries, pictures, {false, false}, {}, {}, target);
    EXPECT_FALSE(list.batches[0].exact);
    EXPECT_TRUE(list.batches[0].unblended);
    EXPECT_TRUE(list.batches[1].exact);
    EXPECT_FALSE(list.batches[1].unblended);

    // Clipped, blurred or with a look: drawn as before; in perspective not exact, in another
    // blend mode not unblended.
    pictures[0].texels = {200, 100};
    const std::vector<LayerDrawEntry> clipped = {{0, 0, 0}};
    list = build_quads(scene, clipped, pictures, {false}, {}, {}, target);
    EXPECT_FALSE(list.batches[0].exact || list.batches[0].unblended);
    for (int change = 0; change < 4; ++change) {
        LaidOutScene changed = scene;
        PlacedLayer& layer = changed.layers[0];
        if (change == 0) {
            layer.blur = {0.01f, 0};
        } else if (change == 1) {
            layer.look = Look{};
        } else if (change == 2) {
            layer.depth = {1, 1, 0.5f, 0.5f};
        } else {
            layer.pipeline = 1;
        }
        list = build_quads(changed, entries, pictures, {false, false}, {}, {}, target);
        EXPECT_EQ(list.batches[0].unblended, change == 2) << change;  // perspective keeps alpha 1
        EXPECT_EQ(list.batches[0].exact, change == 3) << change;
    }
}

TEST(QuadBatches, TexelForTexelMeansWholePixelsOnTexelCentresOneForOne) {
    const QuadTargetSize target{200, 100};
    const auto corners = [](double x0, double y0, double x1, double y1) {
        return std::array<LayoutPoint, 4>{LayoutPoint{x0, y0}, LayoutPoint{x1, y0},
                                          LayoutPoint{x1, y1}, LayoutPoint{x0, y1}};
    };
    const CornerUvs whole{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    const CornerUvs mirrored{{{1, 0}, {0, 0}, {0, 1}, {1, 1}}};
    const CornerUvs turned{{{0, 1}, {0, 0}, {1, 0}, {1, 1}}};
    const CornerUvs middle{{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}};
    const CornerUvs shifted{{{0.0025f, 0}, {1.0025f, 0}, {1.0025f, 1}, {0.0025f, 1}}};
    EXPECT_TRUE(drawn_texel_for_texel(corners(0, 0, 2, 1), whole, 2, target, {200, 100}));
    EXPECT_TRUE(drawn_texel_for_texel(corners(0, 0, 2, 1), mirrored, 2, target, {200, 100}));
    EXPECT_TRUE(drawn_texel_for_texel(corners(0.5, 0.25, 1.5, 0.75), middle, 2, target,
                                      {200, 100}));
    EXPECT_TRUE(drawn_texel_for_texel(corners(-0.5, 0, 1.5, 1), whole, 2, target, {200, 100}));
    EXPECT_FALSE(drawn_texel_for_texel(corners(0, 0, 2, 1), whole, 2, target, {100, 100}));
    EXPECT_FALSE(drawn_texel_for_texel(corners(0, 0, 2, 1), whole, 2, target, {0, 0}));
    EXPECT_FALSE(drawn_texel_for_texel(corners(0, 0, 2, 1), whole, 2, {}, {200, 100}));
    EXPECT_FALSE(drawn_texel_for_texel(corners(0, 0, 2, 1), turned, 2, target, {200, 100}));
    EXPECT_FALSE(drawn_texel_for_texel(corners(0, 0, 2, 1), shifted, 2, target, {200, 100}));
    EXPECT_TRUE(drawn_texel_for_texel(corners(0, 0, 2, 1), middle, 2, target, {400, 200}));
    // Half a pixel off the grid, each pixel centre lies between two texels.
    EXPECT_FALSE(drawn_texel_for_texel(corners(0.005, 0, 2.005, 1), whole, 2, target,
                                       {200, 100}));
    EXPECT_FALSE(drawn_texel_for_texel(corners(0, 0, 2, 1), middle, 2, target, {200, 100}));
    // A turned quad's corners run down its side first.
    const std::array<LayoutPoint, 4> turned_corners{LayoutPoint{2, 0}, LayoutPoint{2, 1},
                                                    LayoutPoint{0, 1}, LayoutPoint{0, 0}};
    EXPECT_FALSE(drawn_texel_for_texel(turned_corners, whole, 2, target, {100, 200}));
}

TEST(QuadBatches, VertexBuffersAreCutAtWholeQuadsWithinTheCardsLimit) {
    EXPECT_EQ(split_vertex_ranges(18, 1 << 20), (std::vector<VertexRange>{{0, 18}}));
    EXPECT_EQ(split_vertex_ranges(18, 384), (std::vector<VertexRange>{{0, 6}, {6, 6}, {12, 6}}));
    EXPECT_EQ(split_vertex_ranges(18, 800), (std::vector<VertexRange>{{0, 12}, {12, 6}}));
    EXPECT_EQ(split_vertex_ranges(6, 383), std::nullopt);
}

}  // namespace
}  // namespace tandra::render
