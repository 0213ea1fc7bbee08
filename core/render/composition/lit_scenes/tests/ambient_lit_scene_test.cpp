#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/composition/lit_scenes/ambient_lit_scene.h"
#include "render/passes/filter_passes/tests/pass_testing.h"

namespace tandra::render {
namespace {

Filter filter_of(std::string type_id) {
    Filter f;
    f.type_id = std::move(type_id);
    return f;
}

struct LitFixture : testing::PassFixture {
    std::vector<GpuPicture> drawn_runs;
    std::vector<std::pair<uint64_t, size_t>> filtered;  // key, number of filters
    std::vector<uint32_t> stacked;                      // the pieces' widths, in order
    std::vector<PassOutput> pieces;
    LitSceneSteps steps;

    PassOutput output_of(const GpuPicture& picture) {
        auto group = std::make_shared<const gpu::Owned<WGPUBindGroup>>(group_of(picture));
        return {picture->spec.width, picture->spec.height, group, picture};
    }

    LitFixture() {
        // Each run drawn 4 x 2 and told apart by its colour; a filtered piece is 5 wide.
        steps.draw_run = [this](const LitRun& run) -> RenderResult<PassOutput> {
            auto colour = static_cast<uint8_t>(40 * (run.start + 1));
            GpuPicture p = drawn(4, 2, [&](uint32_t, uint32_t) {
                return std::array<uint8_t, 4>{colour, 0, 0, 255};
            });
            drawn_runs.push_back(p);
            return output_of(p);
        };
        steps.filter = [this](const PassOutput&, std::span<const Filter> filters,
                              uint64_t key) -> std::optional<PassOutput> {
            filtered.push_back({key, filters.size()});
            return output_of(drawn(5, 2, [](uint32_t, uint32_t) {
                return std::array<uint8_t, 4>{0, 0, 0, 255};
            }));
        };
        steps.stack = [this](std::span<const PassOutput> pieces) -> RenderResult<PassOutput> {
            for (const PassOutput& p : pieces) {
                stacked.push_back(p.width);
                this->pieces.push_back(p);
            }
            return pieces.front();
        };
    }
};

TEST(AmbientLitScene, OnlyTheRunsThatAreNotLightAreTinted) {
    LitFixture f;
    // The crops among the lit filters cut every light run to 3 x 2.
    f.steps.crops = [](std::span<const Filter> filters, uint32_t, uint32_t) {
        std::vector<CropStep> out;
        for (const Filter& filter : filters) {
            if (filter.type_id == "tandra.filter.crop") {
                out.push_back({1, 0, 3, 2});
            }
        }
        return out;
    };
    const std::vector<Filter> filters = {filter_of("tandra.filter.crop"),
                                         filter_of("tandra.filter.ambient"),
                                         filter_of("tandra.filter.glow")};
    Uuid scene;
    scene.bytes[0] = 3;
    LitSceneRequest request{scene, filters, {false, true, false, true}, {}, 4, 2};
    RenderResult<std::optional<PassOutput>> result = std::optional<PassOutput>{};
    auto cropped = f.run(
        [&](WGPUCommandEncoder encoder) {
            result = ambient_lit_scene(f.passes, encoder, request, f.steps);
        },
        [&] { return f.pieces.size() > 1 ? f.pieces[1].texture : GpuPicture{}; });
    ASSERT_TRUE(result);
    ASSERT_TRUE(*result);
    // Runs 0 and 2 filtered (5 wide), runs 1 and 3 cropped (3 wide), stacked in order.
    EXPECT_EQ(f.stacked, (std::vector<uint32_t>{5, 3, 5, 3}));
    ASSERT_EQ(f.filtered.size(), 3u);
    EXPECT_EQ(f.filtered[0], (std::pair{lit_run_key(scene, 0), size_t{2}}));
    EXPECT_EQ(f.filtered[1], (std::pair{lit_run_key(scene, 2), size_t{2}}));
    EXPECT_EQ(f.filtered[2], (std::pair{after_the_light_key(scene), size_t{1}}));
    EXPECT_EQ((*result)->width, 5u);  // the after-the-light output
    // The light run (drawn from layer 1) cut one pixel in from the left, untinted.
    ASSERT_EQ(cropped.width, 3u);
    testing::expect_pixel(cropped, 0, 0, {testing::decode(80 / 255.0), 0, 0, 1}, 1);
}

TEST(AmbientLitScene, NotApplicableOrFailingScenes) {
    const std::vector<Filter> ambient = {filter_of("tandra.filter.ambient")};
    const std::vector<Filter> plain = {filter_of("tandra.filter.color")};
    struct Row {
        std::string name;
        std::vector<Filter> filters;
        std::vector<bool> light;
    };
    for (const Row& row : {Row{"no ambient match", plain, {false, true}},
                           Row{"no light", ambient, {false, false}}}) {
        SCOPED_TRACE(row.name);
        LitFixture f;
        auto result = ambient_lit_scene(f.passes, nullptr, {{}, row.filters, row.light, {}, 4, 2},
                                        f.steps);
        ASSERT_TRUE(result);
        EXPECT_FALSE(*result);
        EXPECT_TRUE(f.drawn_runs.empty());
    }
    LitFixture f;
    int calls = 0;
    f.steps.draw_run = [&](const LitRun&) -> RenderResult<PassOutput> {
        ++calls;
        return render_failure(RenderError::Kind::OutOfMemory, "no room");
    };
    auto result =
        ambient_lit_scene(f.passes, nullptr, {{}, ambient, {true, false}, {}, 4, 2}, f.steps);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, RenderError::Kind::OutOfMemory);
    EXPECT_EQ(calls, 1);  // the first error ends the call
    EXPECT_TRUE(f.stacked.empty());
}

}  // namespace
}  // namespace tandra::render
