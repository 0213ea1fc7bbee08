// The small searches: scene groups that still exist, bursts still lit, named date styles.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "model/state/model_search.h"
#include "tests/model_fixtures.h"

namespace tandra {
namespace {

TEST(ModelSearch, ObsGroupScenesSkipDeletedScenes) {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    const Uuid deleted = new_id();
    const Uuid group = testing::add_scene(state, "Group");
    const Uuid later = testing::add_scene(state, "Later");
    for (const Uuid& id : {deleted, group, new_id(), later}) {
        state.obs_groups = std::move(state.obs_groups).set(id, {});
    }
    std::vector<Uuid> found;
    auto position = state.obs_groups.begin();
    while (std::optional<Uuid> id = next_obs_group_scene(state, position)) {
        found.push_back(*id);
    }
    EXPECT_EQ(found, (std::vector<Uuid>{group, later}));

    state.obs_groups = IdSet{}.set(deleted, {});
    position = state.obs_groups.begin();
    EXPECT_EQ(next_obs_group_scene(state, position), std::nullopt);
}

TEST(ModelSearch, ABurstLingersForASecondAfterItsEnd) {
    const struct {
        Burst burst;
        int64_t now;
        bool kept;
    } cases[] = {
        {{1000, 500, 1, {}}, 2499, true},
        {{1000, 500, 1, {}}, 2500, false},
        {{1000, 0, 1, {}}, 1999, true},
        {{5000, 0, 1, {}}, 0, true},  // not started yet
        {{std::numeric_limits<int64_t>::max() - 10, 500, 1, {}}, 0, true},
    };
    for (const auto& c : cases) {
        size_t position = 0;
        const std::optional<Burst> found = next_unexpired_burst({&c.burst, 1}, position, c.now);
        EXPECT_EQ(found.has_value(), c.kept) << c.now;
        EXPECT_EQ(position, 1u);
    }

    const std::vector<Burst> bursts{{0, 0, 1, {}}, {5000, 0, 2, {}}, {0, 10, 3, {}},
                                    {6000, 0, 4, {}}};
    std::vector<uint32_t> kept;
    size_t position = 0;
    while (std::optional<Burst> burst = next_unexpired_burst(bursts, position, 3000)) {
        kept.push_back(burst->parts);
    }
    EXPECT_EQ(kept, (std::vector<uint32_t>{2, 4}));
}

TEST(ModelSearch, NamedDateStylesFoldOnlyAsciiCapitals) {
    const struct {
        std::string_view text;
        bool named;
    } cases[] = {
        {"ISO", true},   {"Weekday", true}, {"SHORT", true}, {"eu", true},
        {"iso ", false}, {"usa", false},    {"", false},     {"\xC3\xBCk", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_named_date_style(c.text), c.named) << c.text;
    }
}

}  // namespace
}  // namespace tandra
