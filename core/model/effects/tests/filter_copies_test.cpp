#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/effects/filter_copies.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {

Filter filter(std::string name, std::string type, double radius, bool faded) {
    Filter f{.id = new_id(),
             .name = std::move(name),
             .type_id = std::move(type),
             .enabled = true,
             .props = {},
             .fades = {}};
    f.props.values["radius"] = Value(radius);
    if (faded) {
        f.fades["radius"] = Fade{.from = 0, .started_ms = 5, .duration_ms = 100, .easing = {}};
    }
    return f;
}

EffectCopy effect(const Filter& f) {
    return EffectCopy{.name = f.name, .type_id = f.type_id, .enabled = f.enabled, .props = f.props};
}

TEST(FilterCopies, CopiesAreWholeWithIdsOfTheirOwn) {
    const std::vector<Filter> chain = {filter("Blur", "tandra.filter.blur", 3, true),
                                       filter("Glow", "tandra.filter.neon", 1, false)};
    const auto first = copy_filters_with_new_ids(chain);
    const auto second = copy_filters_with_new_ids(chain);
    std::set<Uuid> ids;
    for (size_t i = 0; i < chain.size(); ++i) {
        Filter same_id = first[i];
        same_id.id = chain[i].id;
        EXPECT_EQ(same_id, chain[i]);
        ids.insert({chain[i].id, first[i].id, second[i].id});
    }
    EXPECT_EQ(ids.size(), 3 * chain.size());
    EXPECT_TRUE(copy_filters_with_new_ids({}).empty());
}

TEST(FilterCopies, SurvivingFiltersKeepTheirIdsAndFadesOnlyOverTheSameSettings) {
    const Filter blur = filter("Blur", "tandra.filter.blur", 3, true);
    const Filter glow = filter("Glow", "tandra.filter.neon", 1, true);
    const std::vector<Filter> current = {blur, glow};

    // The same style again keeps everything.
    EXPECT_EQ(merge_copied_effects(current, std::vector{effect(blur), effect(glow)}), current);

    EffectCopy changed = effect(glow);
    changed.props.values["radius"] = Value(2.0);
    EffectCopy renamed = effect(blur);
    renamed.name = "Soft";
    std::vector<bool> used(current.size(), false);
    const auto merged = carry_over_filters(
        std::vector{effect(blur), effect(blur), changed, renamed}, current, used);
    ASSERT_EQ(merged.size(), 4u);
    EXPECT_EQ(merged[0], blur);
    EXPECT_NE(merged[1].id, blur.id);  // one current filter gives its id once
    EXPECT_TRUE(merged[1].fades.empty());
    EXPECT_EQ(merged[2].id, glow.id);
    EXPECT_TRUE(merged[2].fades.empty());  // its settings changed
    EXPECT_NE(merged[3].id, blur.id);
    EXPECT_EQ(merged[3].name, "Soft");
    EXPECT_EQ(used, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace tandra
