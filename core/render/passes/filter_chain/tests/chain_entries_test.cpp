#include <gtest/gtest.h>

#include <memory>

#include "render/frame/frames/tests/frame_testing.h"
#include "render/passes/filter_chain/effect_filters.h"
#include "render/passes/filter_chain/linked_filter_chain.h"

namespace tandra::render {
namespace {

TEST(ChainEntries, WithoutParameterPassesTheShaderEffectsReadTheInput) {
    testing::RoadFixture f;
    const FilterPassKit kit{f.road.pipelines.filters.get(), f.road.pipelines.tex.get(),
                            f.road.pipelines.filter_params.get(), f.road.pipelines.linear.get(),
                            f.road.pipelines.placeholder_group.get()};
    const SizedPicture input{f.flat(2, 2, {1, 2, 3, 255}), 2, 2};
    const SizedPicture effect{f.flat(3, 3, {0, 0, 0, 255}), 3, 3};
    auto encoder = f.encoder();
    const GpuPicture* seen = nullptr;
    uint64_t seed_seen = 0;
    const ShaderEffectChain chain = [&](WGPUCommandEncoder, const SizedPicture& in,
                                        uint64_t seed) -> Result<std::optional<SizedPicture>> {
        seen = &in.picture;
        seed_seen = seed;
        return effect;
    };
    auto out = run_effect_filters(f.road.device, encoder.get(), kit, {}, input, 77, chain);
    ASSERT_TRUE(out) << out.error().message;
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(*seen, input.picture);
    EXPECT_EQ(seed_seen, 77u);
    EXPECT_EQ(out->picture, effect.picture);

    // No shader effects and no passes: the input itself.
    auto plain = run_effect_filters(f.road.device, encoder.get(), kit, {}, input, 77);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->picture, input.picture);
}

TEST(ChainEntries, TheLinkedChainRunsInModeZeroAndLetsTheSecondPictureGo) {
    auto result = std::make_shared<GpuTexture>();
    auto second = std::make_shared<GpuTexture>();
    std::weak_ptr<const GpuTexture> second_seen = second;
    uint32_t mode_seen = 9;
    GeneralFilterChain chain = [&](WGPUCommandEncoder, const SizedPicture&, uint32_t alpha,
                                   const std::optional<AutoKey>& key, uint64_t seed,
                                   uint32_t mode) -> Result<GeneralChainResult> {
        mode_seen = mode;
        EXPECT_EQ(alpha, 1u);
        EXPECT_TRUE(key.has_value());
        EXPECT_EQ(seed, 5u);
        GeneralChainResult r;
        r.picture = SizedPicture{result, 4, 2};
        r.states = {{Uuid{{1}}, GpuPicture{}}};
        r.second = std::move(second);
        return r;
    };
    auto out = run_linked_filter_chain(chain, nullptr, SizedPicture{}, 1, AutoKey{}, 5);
    ASSERT_TRUE(out);
    EXPECT_EQ(mode_seen, 0u);
    ASSERT_TRUE(out->picture);
    EXPECT_EQ(out->picture->picture, result);
    EXPECT_EQ(out->picture->width, 4u);
    EXPECT_EQ(out->states.size(), 1u);
    EXPECT_TRUE(second_seen.expired());
}

}  // namespace
}  // namespace tandra::render

#include "render/passes/filter_chain/filtered_pictures.h"

namespace tandra::render {
namespace {

// A layer showing a source goes through the general chain: its state items reach the
// renderer's filter states, and a chain without a result leaves the layer's own picture.
TEST(ChainEntries, ASourceLayerRunsTheGeneralChain) {
    testing::RoadFixture f;
    const FilterPassKit kit{f.road.pipelines.filters.get(), f.road.pipelines.tex.get(),
                            f.road.pipelines.filter_params.get(), f.road.pipelines.linear.get(),
                            f.road.pipelines.placeholder_group.get()};
    const SizedPicture own{f.flat(2, 2, {1, 2, 3, 255}), 2, 2};
    const SizedPicture chained{f.flat(2, 2, {9, 9, 9, 255}), 2, 2};
    bool give_result = true;
    auto table = [&] {
        SourceFilters filters;
        filters.run.filters_json = give_result ? "[1]" : "[2]";
        filters.source_chain = [&](WGPUCommandEncoder, const SizedPicture& in, uint32_t,
                                   const std::optional<AutoKey>&, uint64_t,
                                   uint32_t) -> Result<GeneralChainResult> {
            EXPECT_EQ(in.picture, own.picture);
            GeneralChainResult r;
            if (give_result)
                r.picture = chained;
            r.states = {{Uuid{{7}}, chained.picture}};
            return r;
        };
        SourceFilterTable t;
        t.emplace(Uuid{{5}}, std::move(filters));
        return t;
    };
    std::unordered_map<Uuid, GpuPicture, UuidHash> states;
    FilteredPictures pictures(f.road.device, kit, {}, nullptr, &states);
    pictures.set_source_filters(table());
    ItemLayerRecord record;
    const ItemSpan span{Uuid{{2}}, 0, 1, {}, ""};
    SceneGroup group;
    group.layer_sources = {LayerSourcePicture{Uuid{{5}}, own.picture, own.width, own.height}};
    auto picture = pictures.item_picture(nullptr, record, group, span, 0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->picture, chained.picture);
    EXPECT_TRUE(states.contains(Uuid{{7}}));
    give_result = false;
    pictures.set_source_filters(table());
    EXPECT_FALSE(pictures.item_picture(nullptr, record, group, span, 0));
}

}  // namespace
}  // namespace tandra::render

namespace tandra::render {
namespace {

TEST(ChainEntries, NestedSceneFilterScale) {
    struct Case {
        double height;
        uint32_t reference;
        double layout_scale;
        double expected;
    };
    const Case cases[] = {
        {540, 1080, 1, 0.5},
        {540, 1080, 0.5, 1},
        {540, 0, 1, 540},       // a reference height of 0 counts as 1
        {540, 1080, 0, 540e9},  // never divided by less than 1e-9
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(nested_filter_scale(c.height, c.reference, c.layout_scale), c.expected)
            << c.height << " " << c.reference << " " << c.layout_scale;
    }
}

}  // namespace
}  // namespace tandra::render
