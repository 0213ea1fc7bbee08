#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/passes/filter_passes/tests/pass_testing.h"
#include "render/passes/layer_filters/apply_layer_filters.h"

namespace tandra::render {
namespace {

using testing::decode;
using testing::Rgba4;

constexpr uint32_t side = 4;

// Straight colours, every pixel at least half covered so un-premultiplying stays exact enough.
std::array<uint8_t, 4> input_pixel(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(40 + 50 * x), static_cast<uint8_t>(200 - 30 * y),
            static_cast<uint8_t>(90 + 20 * x * y), static_cast<uint8_t>(255 - 30 * x)};
}
std::array<uint8_t, 4> other_pixel(uint32_t x, uint32_t y) {
    return {static_cast<uint8_t>(10 * y), 30, static_cast<uint8_t>(250 - 10 * x), 255};
}
// A mask whose alpha falls down the picture.
std::array<uint8_t, 4> mask_pixel(uint32_t, uint32_t y) {
    return {255, 255, 255, static_cast<uint8_t>(255 - 60 * y)};
}

Rgba4 straight(const std::array<uint8_t, 4>& p) {
    return {decode(p[0] / 255.0), decode(p[1] / 255.0), decode(p[2] / 255.0), p[3] / 255.0};
}
Rgba4 premultiplied(Rgba4 c) {
    return {c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3]};
}

Uuid id_of(uint8_t n) {
    Uuid u;
    u.bytes[15] = n;
    return u;
}

Filter filter_of(uint8_t n, std::string type_id, PropertyBag props = {}) {
    Filter f;
    f.id = id_of(n);
    f.type_id = std::move(type_id);
    f.props = std::move(props);
    return f;
}

PropertyBag bag_of(std::vector<std::pair<std::string, Value>> values) {
    PropertyBag bag;
    for (auto& [key, value] : values) {
        bag.values.emplace(key, std::move(value));
    }
    return bag;
}

// A colour correction standing in for the one-pass filters: red halved.
LayerFilterBuilders half_red() {
    LayerFilterBuilders b;
    b.plain = [](const Filter& f, uint32_t w, uint32_t h,
                 float alpha) -> std::optional<FilterParams> {
        if (f.type_id != "tandra.filter.color" && f.type_id != "tandra.filter.scroll") {
            return std::nullopt;
        }
        FilterParams p = pass_params(1, alpha, w, h);
        p.m0 = {0.5f, 0, 0, 0};
        return p;
    };
    return b;
}

struct ChainFixture : testing::PassFixture {
    GpuPicture input = drawn(side, side, input_pixel);
    gpu::Owned<WGPUBindGroup> input_group = group_of(input);
    LayerFilterCaches caches;

    PassOutput output_of(const GpuPicture& picture) {
        auto group = std::make_shared<const gpu::Owned<WGPUBindGroup>>(group_of(picture));
        return {picture->spec.width, picture->spec.height, group, picture};
    }

    // Runs the chain in an encoder of its own and reads its picture back (none: no picture).
    FilterChainResult chain(std::span<const Filter> filters, gpu::Picture* back,
                            const LayerFilterBuilders& builders = half_red(),
                            WGPUBindGroup from = nullptr) {
        FilterChainResult result;
        LayerFilterInput in{from ? from : input_group.get(), side, side, 0, 0, 7};
        auto picture = run(
            [&](WGPUCommandEncoder encoder) {
                result = apply_layer_filters(passes, encoder, caches, filters, in, builders);
            },
            [&] { return result.current ? result.current->texture : input; });
        if (back != nullptr) {
            *back = std::move(picture);
        }
        return result;
    }
};

TEST(ApplyLayerFilters, NothingToRunLeavesTheInputToTheCaller) {
    ChainFixture f;
    const std::vector<std::vector<Filter>> lists = {
        {},
        {filter_of(1, "tandra.filter.unknown"), filter_of(2, "tandra.filter.other")},
        // Switched off by its settings, or disabled.
        {filter_of(3, "tandra.filter.blur", bag_of({{"radius", Value(0.2)}})),
         filter_of(4, "tandra.filter.outline", bag_of({{"width", Value(0.04)}}))},
        {[] {
            Filter off = filter_of(5, "tandra.filter.color");
            off.enabled = false;
            return off;
        }()},
        // A mask with no file chosen has nothing to hide by.
        {filter_of(6, "tandra.filter.mask")},
    };
    for (size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(i);
        FilterChainResult r = f.chain(lists[i], nullptr);
        EXPECT_FALSE(r.current);
        EXPECT_TRUE(r.frozen.empty());
        EXPECT_TRUE(r.statuses.empty());
    }
}

TEST(ApplyLayerFilters, ThreeFiltersRunInOrderEachReadingTheOneBefore) {
    ChainFixture f;
    f.caches.images["mask.png"] = {f.output_of(f.drawn(side, side, mask_pixel)), 0};
    const std::vector<Filter> filters = {
        filter_of(1, "tandra.filter.color"),
        filter_of(2, "tandra.filter.freeze"),
        filter_of(3, "tandra.filter.mask",
                  bag_of({{"file", Value(PropertyPath{"mask.png"})},
                          {"kind", Value(PropertyEnum{"alpha"})}})),
    };
    gpu::Picture back;
    FilterChainResult r = f.chain(filters, &back);
    ASSERT_TRUE(r.current);
    EXPECT_EQ(r.current->width, side);
    ASSERT_EQ(r.frozen.size(), 1u);
    EXPECT_EQ(r.frozen[0].filter, id_of(2));
    EXPECT_TRUE(r.statuses.empty());
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            Rgba4 s = straight(input_pixel(x, y));
            s[0] *= 0.5;
            s[3] *= mask_pixel(x, y)[3] / 255.0;
            testing::expect_pixel(back, x, y, premultiplied(s), 3);
        }
    }
}

TEST(ApplyLayerFilters, AFrozenFrameHoldsWhileTheInputChanges) {
    ChainFixture f;
    const std::vector<Filter> filters = {filter_of(2, "tandra.filter.freeze"),
                                         filter_of(1, "tandra.filter.color")};
    FilterChainResult first = f.chain(filters, nullptr);
    ASSERT_EQ(first.frozen.size(), 1u);
    keep_frozen_frames(f.caches, std::move(first.frozen));
    ASSERT_TRUE(f.caches.freeze.contains(id_of(2)));

    GpuPicture other = f.drawn(side, side, other_pixel);
    auto other_group = f.group_of(other);
    gpu::Picture back;
    FilterChainResult second = f.chain(filters, &back, half_red(), other_group.get());
    EXPECT_TRUE(second.frozen.empty());
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            Rgba4 s = straight(input_pixel(x, y));
            s[0] *= 0.5;
            testing::expect_pixel(back, x, y, premultiplied(s), 3);
        }
    }
    // Alone, the freeze shows the kept picture itself.
    const std::vector<Filter> alone = {filter_of(2, "tandra.filter.freeze")};
    FilterChainResult third = f.chain(alone, nullptr, half_red(), other_group.get());
    ASSERT_TRUE(third.current);
    EXPECT_EQ(third.current->group, f.caches.freeze.at(id_of(2)).picture.group);
}

TEST(ApplyLayerFilters, HidingFiltersThatCannotTellWhatToHideDrawTransparent) {
    struct Row {
        std::string name;
        std::vector<Filter> filters;
        std::string status;
    };
    const std::vector<Row> rows = {
        {"mask picture not loaded",
         {filter_of(1, "tandra.filter.color"),
          filter_of(3, "tandra.filter.mask",
                    bag_of({{"file", Value(PropertyPath{"missing.png"})}}))},
         mask_missing_status("missing.png")},
        {"no segmentation model",
         {filter_of(3, "tandra.filter.bg_removal")},
         std::string(no_segmentation_model_status)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChainFixture f;
        gpu::Picture back;
        FilterChainResult r = f.chain(row.filters, &back);
        ASSERT_TRUE(r.current);
        ASSERT_EQ(r.statuses.size(), 1u);
        EXPECT_EQ(r.statuses[0].filter, id_of(3));
        EXPECT_EQ(r.statuses[0].text, row.status);
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                testing::expect_pixel(back, x, y, {0, 0, 0, 0}, 0);
            }
        }
    }
}

TEST(ApplyLayerFilters, BackgroundRemovalWaitsForAMatteAndThenComposites) {
    ChainFixture f;
    const std::vector<Filter> filters = {filter_of(4, "tandra.filter.bg_removal")};
    LayerFilterBuilders b = half_red();
    std::vector<bool> fresh;
    std::optional<PassOutput> matte;
    b.person_matte = [&](const Filter&, const SegmentationTurn& turn, WGPUCommandEncoder,
                         WGPUBindGroup, uint32_t, uint32_t, float) {
        fresh.push_back(turn.fresh);
        return matte;
    };
    gpu::Picture back;
    FilterChainResult waiting = f.chain(filters, &back, b);
    ASSERT_EQ(waiting.statuses.size(), 1u);
    EXPECT_EQ(waiting.statuses[0].text, no_matte_yet_status);
    testing::expect_pixel(back, 1, 1, {0, 0, 0, 0}, 0);

    matte = f.output_of(f.drawn(2, 2, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{255, 255, 255, 255};
    }));
    FilterChainResult drawn = f.chain(filters, &back, b);
    EXPECT_TRUE(drawn.statuses.empty());
    ASSERT_TRUE(drawn.current);
    EXPECT_EQ(drawn.current->width, side);
    EXPECT_EQ(fresh, (std::vector<bool>{true, false}));  // one state for the filter and layer
}

TEST(ApplyLayerFilters, AScrollLimitSizesItselfAndTheFiltersAfterIt) {
    ChainFixture f;
    const std::vector<Filter> filters = {
        filter_of(1, "tandra.filter.color"),
        filter_of(2, "tandra.filter.scroll",
                  bag_of({{"limit_cx", Value(true)}, {"cx", Value(int64_t{3})}})),
        filter_of(3, "tandra.filter.color"),
    };
    std::vector<uint32_t> widths;
    LayerFilterBuilders b = half_red();
    auto inner = b.plain;
    b.plain = [&](const Filter& filter, uint32_t w, uint32_t h, float alpha) {
        widths.push_back(w);
        return inner(filter, w, h, alpha);
    };
    gpu::Picture back;
    FilterChainResult r = f.chain(filters, &back, b);
    ASSERT_TRUE(r.current);
    EXPECT_EQ(r.current->width, 3u);
    EXPECT_EQ(back.width, 3u);
    EXPECT_EQ(back.height, side);
    // The scroll's own block is built at the size it reads; the filter after it at the new one.
    EXPECT_EQ(widths, (std::vector<uint32_t>{side, side, 3}));
}

TEST(ApplyLayerFilters, AnAmbientFilterMetForTheFirstTimeOnlyHoldsTheCeiling) {
    ChainFixture f;
    const std::vector<Filter> filters = {filter_of(
        1, "tandra.filter.ambient", bag_of({{"strength", Value(1.0)}, {"ceiling", Value(1.0)}}))};
    gpu::Picture back;
    FilterChainResult r = f.chain(filters, &back);
    ASSERT_TRUE(r.current);
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            testing::expect_pixel(back, x, y, premultiplied(straight(input_pixel(x, y))), 3);
        }
    }
    // With a measured tint of full weight, a grey picture takes the tint times its luminance
    // lifted by three tenths of the ceiling.
    auto grey = [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{128, 128, 128, 255}; };
    GpuPicture picture = f.drawn(side, side, grey);
    auto group = f.group_of(picture);
    f.caches.ambient[id_of(1)] = {{1.0f, 0.5f, 0.25f}, 1, 0};
    gpu::Picture tinted;
    f.chain(filters, &tinted, half_red(), group.get());
    const double l = decode(128 / 255.0) + 0.3;
    testing::expect_pixel(tinted, 1, 1, {l * 1.0, l * 0.5, l * 0.25, 1}, 3);
}

TEST(ApplyLayerFilters, AnAmbientMatchByPositionTakesTheTintsAroundIt) {
    ChainFixture f;
    auto grey = [](uint32_t, uint32_t) { return std::array<uint8_t, 4>{128, 128, 128, 255}; };
    GpuPicture picture = f.drawn(side, side, grey);
    auto group = f.group_of(picture);
    const std::vector<Filter> filters = {filter_of(
        1, "tandra.filter.ambient",
        bag_of({{"spread", Value(PropertyEnum{"by_position"})}, {"ceiling", Value(1.0)}}))};
    // The measured tint would give another colour: by position it is not used.
    f.caches.ambient[id_of(1)] = {{0.2f, 0.2f, 1.0f}, 1, 0};
    LayerFilterBuilders b = half_red();
    std::optional<AmbientNeighbours> around;
    b.ambient_neighbours = [&](const Filter&) { return around; };
    const double l = decode(128 / 255.0) + 0.3;
    struct Row {
        std::string name;
        std::optional<AmbientNeighbours> around;
        Rgba4 want;
    };
    AmbientNeighbours one;
    one.tints.push_back({{1.0f, 0.5f, 0.25f}, 1, {0, 0, 1, 1}});
    one.fall_off = 0.1;
    AmbientNeighbours none;
    const std::vector<Row> rows = {
        {"one picture around", one, {l * 1.0, l * 0.5, l * 0.25, 1}},
        {"nothing around: the measured tint", none, {l * 0.2, l * 0.2, l * 1.0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        around = row.around;
        gpu::Picture back;
        f.chain(filters, &back, b, group.get());
        testing::expect_pixel(back, 1, 1, row.want, 3);
    }
}

}  // namespace
}  // namespace tandra::render
