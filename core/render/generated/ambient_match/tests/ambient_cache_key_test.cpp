#include "render/generated/ambient_match/ambient_cache_key.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::render {
namespace {

Filter filter(uint8_t id, std::string type = "tandra.filter.ambient", bool by_position = false) {
    Filter f;
    f.id = Uuid{{id}};
    f.type_id = std::move(type);
    if (by_position) {
        f.props.values.emplace("spread", PropertyText{"by_position"});
    }
    return f;
}

const TintOf no_tints = [](const Uuid&) { return std::optional<AmbientTintNow>(); };
const SpreadOf no_spread = [](const Filter&) { return std::optional<SpreadData>(); };

TEST(AmbientCacheKey, TintsAndSpreadInFilterOrder) {
    EXPECT_EQ(ambient_cache_key({}, no_tints, no_spread), "");
    const std::vector<Filter> other = {filter(1, "tandra.filter.blur")};
    EXPECT_EQ(ambient_cache_key(other, no_tints, no_spread), "");
    const std::vector<Filter> one = {filter(1)};
    EXPECT_EQ(ambient_cache_key(one, no_tints, no_spread), "-;");
    const TintOf tinted = [](const Uuid& id) {
        return id == Uuid{{1}} ? std::optional(AmbientTintNow{0.5f, 0.25f, 1, 1})
                               : std::optional<AmbientTintNow>();
    };
    EXPECT_EQ(ambient_cache_key(one, tinted, no_spread), "0.5000,0.2500,1.0000,1.0000;");

    Filter disabled = filter(2, "tandra.filter.ambient", true);
    disabled.enabled = false;  // still part of the key
    const std::vector<Filter> two = {filter(1), disabled};
    EXPECT_EQ(ambient_cache_key(two, tinted, no_spread), "0.5000,0.2500,1.0000,1.0000;-;@-");

    // The enumeration word spreads by position as well.
    Filter word = filter(3);
    word.props.values.emplace("spread", PropertyEnum{"by_position"});
    const std::vector<Filter> by_word = {word};
    EXPECT_EQ(ambient_cache_key(by_word, no_tints, no_spread), "-;@-");

    const SpreadOf spread = [](const Filter&) {
        SpreadData data;
        data.transform = {1.7778, 0, 0, 1, 0, 0};
        data.tints.push_back({{0, 0, 0.5, 0.5}, 1, 0.5f, 0.25f, 0.6f});
        data.falloff = 0.07;  // not part of the key
        return std::optional(data);
    };
    EXPECT_EQ(ambient_cache_key(two, no_tints, spread),
              "-;-;@1.7778,0.0000,0.0000,1.0000,0.0000,0.0000"
              "|1.0000,0.5000,0.2500,0.6000:0.0000,0.0000,0.5000,0.5000");
}

}  // namespace
}  // namespace tandra::render
