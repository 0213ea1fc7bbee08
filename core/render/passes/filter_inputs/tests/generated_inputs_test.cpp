#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/filter_inputs/generated_inputs.h"
#include "render/passes/filter_keys/siphash13.h"

namespace tandra::render {
namespace {

TEST(GeneratedSizes, AuroraAndVisualizer) {
    struct Case {
        const char* name;
        PictureSize got;
        PictureSize expected;
    };
    const double wide = 16.0 / 9.0;
    const std::vector<Case> cases{
        {"aurora without filters: half size",
         aurora_size({}, 1080, wide, false, 16384),
         {960, 540}},
        {"aurora with filters", aurora_size({}, 1080, wide, true, 16384), {1920, 1080}},
        {"aurora's own size", aurora_size({{0.5, 0.25}}, 1080, wide, true, 16384), {540, 270}},
        {"aurora's own size, no filters",
         aurora_size({{0.5, 0.25}}, 1080, wide, false, 16384),
         {270, 135}},
        {"aurora cut to 4096", aurora_size({{10, 1}}, 1080, wide, true, 16384), {4096, 1080}},
        {"aurora cut to the device", aurora_size({}, 2160, wide, true, 2048), {2048, 2048}},
        {"aurora at least 1", aurora_size({{0, 0}}, 1080, wide, true, 16384), {1, 1}},
        {"visualizer default", visualizer_size({}, 2160, 16384), {800, 225}},
        {"visualizer's own size", visualizer_size({{0.5, 0.25}}, 720, 16384), {360, 180}},
        {"visualizer cut", visualizer_size({{100, 0.1}}, 720, 16384), {4096, 72}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.name;
    }
}

TEST(GeneratedRedraw, BlockHashShownAndKeptEntries) {
    const std::vector<uint8_t> block{1, 2, 3};
    std::vector<uint8_t> manual{3, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
    EXPECT_EQ(parameter_block_hash(block), siphash13(manual));
    EXPECT_NE(parameter_block_hash(block), parameter_block_hash(std::vector<uint8_t>{1, 2, 4}));

    struct Shown {
        bool on_program;
        std::optional<int64_t> asked;
        bool shown;
    };
    const std::vector<Shown> shown{{true, {}, true},     {false, {}, false},
                                   {false, 9001, true},  {false, 9000, false},
                                   {false, 12000, true}, {false, 10000, true}};
    for (const Shown& s : shown) {
        EXPECT_EQ(generated_shown(s.on_program, s.asked, 10000), s.shown) << s.asked.value_or(-1);
    }

    const GeneratedEntry kept{11, 22, {8, 8}};
    struct Redraw {
        const char* name;
        std::optional<GeneratedEntry> kept;
        PictureSize size;
        uint64_t current, still;
        bool shown;
        bool redraw;
    };
    const std::vector<Redraw> redraws{
        {"nothing kept", std::nullopt, {8, 8}, 11, 22, true, true},
        {"shown, same block", kept, {8, 8}, 11, 99, true, false},
        {"shown, moved on", kept, {8, 8}, 12, 22, true, true},
        {"not shown: the still block decides", kept, {8, 8}, 12, 22, false, false},
        {"not shown, still block changed", kept, {8, 8}, 11, 23, false, true},
        {"new size", kept, {8, 9}, 11, 22, true, true},
    };
    for (const Redraw& r : redraws) {
        EXPECT_EQ(generated_needs_redraw(r.kept, r.size, r.current, r.still, r.shown), r.redraw)
            << r.name;
    }
    EXPECT_EQ(generated_key("aurora:", {960, 540}, 0xabc), "aurora:960x540|abc");
}

TEST(InputOverlay, SizeHashAndVertices) {
    EXPECT_EQ(overlay_size(10000, 10000, 16384), (PictureSize{8192, 8192}));
    EXPECT_EQ(overlay_size(300, 200, 256), (PictureSize{256, 200}));

    const std::vector<OverlayQuad> quads{{10, 20, 40, 20, 0, 0, 8, 4, 0},
                                         {0, 0, 0, 10, 0, 0, 1, 1, 0}};  // no width: left out
    const PictureSize size{100, 50};
    const PictureSize atlas{16, 8};
    const auto v = overlay_vertices(size, atlas, quads);
    ASSERT_EQ(v.size(), 6u);
    auto expect = [](const OverlayVertex& got, float x, float y, float u, float t) {
        EXPECT_NEAR(got.pos[0], x, 1e-6);
        EXPECT_NEAR(got.pos[1], y, 1e-6);
        EXPECT_NEAR(got.uv[0], u, 1e-6);
        EXPECT_NEAR(got.uv[1], t, 1e-6);
    };
    expect(v[0], -0.8f, 0.2f, 0, 0);      // top-left (10, 20)
    expect(v[1], 0.0f, 0.2f, 0.5f, 0);    // top-right (50, 20)
    expect(v[2], -0.8f, -0.6f, 0, 0.5f);  // bottom-left (10, 40)
    expect(v[3], -0.8f, -0.6f, 0, 0.5f);
    expect(v[4], 0.0f, 0.2f, 0.5f, 0);
    expect(v[5], 0.0f, -0.6f, 0.5f, 0.5f);

    // A quarter turn about the centre (30, 30): the top-left corner goes to (40, 10).
    const std::vector<OverlayQuad> turned{
        {10, 20, 40, 20, 0, 0, 8, 4, static_cast<float>(std::numbers::pi / 2)}};
    const auto r = overlay_vertices(size, atlas, turned);
    ASSERT_EQ(r.size(), 6u);
    expect(r[0], 2 * 40 / 100.0f - 1, 1 - 2 * 10 / 50.0f, 0, 0);

    const uint64_t a = overlay_quad_hash(size, "keys.png", atlas, quads);
    EXPECT_EQ(a, overlay_quad_hash(size, "keys.png", atlas, quads));
    EXPECT_NE(a, overlay_quad_hash(size, "keys2.png", atlas, quads));
    EXPECT_NE(a, overlay_quad_hash({100, 51}, "keys.png", atlas, quads));
    std::vector<OverlayQuad> moved = quads;
    moved[0].rotation = 0.1f;
    EXPECT_NE(a, overlay_quad_hash(size, "keys.png", atlas, moved));
    EXPECT_TRUE(overlay_vertices(size, atlas, {}).empty());
}

}  // namespace
}  // namespace tandra::render
