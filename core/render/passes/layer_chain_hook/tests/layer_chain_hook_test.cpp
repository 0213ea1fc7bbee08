#include <gtest/gtest.h>

#include <vector>

#include "render/passes/filter_passes/tests/pass_testing.h"
#include "render/passes/layer_chain_hook/layer_chain_hook.h"

namespace tandra::render {
namespace {

constexpr uint32_t side = 4;

std::array<uint8_t, 4> input_pixel(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(40 + 50 * x), static_cast<uint8_t>(200 - 30 * y), 90,
            static_cast<uint8_t>(255 - 30 * x)};
}

TEST(LayerChainHook, TheLinkedChainRunsTheLayerFiltersAndKeepsFrozenFrames) {
    testing::PassFixture f;
    GpuPicture input = f.drawn(side, side, input_pixel);
    LayerFilterCaches caches;
    LayerChainContext context{f.passes, caches, {}, {}, {}};
    std::vector<std::optional<AutoKey>> keys_seen;
    context.plain_params = [&](const Filter&, uint32_t w, uint32_t h, float alpha,
                               const std::optional<AutoKey>& key) -> std::optional<FilterParams> {
        keys_seen.push_back(key);
        FilterParams p = pass_params(1, alpha, w, h);
        p.m0 = {0.5f, 0, 0, 0};  // red halved
        return p;
    };
    Filter colour;
    colour.id.bytes[0] = 1;
    colour.type_id = "tandra.filter.color";
    Filter freeze;
    freeze.id.bytes[0] = 2;
    freeze.type_id = "tandra.filter.freeze";
    GeneralFilterChain chain = layer_filter_chain(context, {colour, freeze});

    AutoKey key;
    key.verdict = 1;
    Result<LinkedChainResult> result;
    auto back = f.run(
        [&](WGPUCommandEncoder encoder) {
            result = run_linked_filter_chain(chain, encoder, {input, side, side}, 0, key, 99);
        },
        [&] { return result && result->picture ? result->picture->picture : GpuPicture{}; });
    ASSERT_TRUE(result) << result.error().message;
    ASSERT_TRUE(result->picture);
    EXPECT_EQ(result->picture->width, side);
    ASSERT_EQ(keys_seen.size(), 1u);
    ASSERT_TRUE(keys_seen[0]);
    EXPECT_EQ(keys_seen[0]->verdict, 1u);
    ASSERT_EQ(result->states.size(), 1u);
    EXPECT_EQ(result->states[0].filter, freeze.id);
    ASSERT_TRUE(caches.freeze.contains(freeze.id));
    EXPECT_EQ(caches.freeze.at(freeze.id).picture.texture, result->picture->picture);
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            auto p = input_pixel(x, y);
            const double a = p[3] / 255.0;
            testing::expect_pixel(back, x, y,
                                  {testing::decode(p[0] / 255.0) * 0.5 * a,
                                   testing::decode(p[1] / 255.0) * a,
                                   testing::decode(p[2] / 255.0) * a, a},
                                  3);
        }
    }
}

}  // namespace
}  // namespace tandra::render
