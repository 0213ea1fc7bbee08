#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers/replies/collect_steps.h"

namespace tandra {
namespace {

using Texts = std::vector<std::string>;

// An element step over a fixed list that announces `announced` items.
struct ListStep {
    std::vector<int> items;
    size_t announced_count = 0;
    size_t at = 0;
    std::optional<int> next() {
        if (at == items.size()) {
            return std::nullopt;
        }
        return items[at++];
    }
    size_t announced() const { return announced_count; }
};

TEST(CollectSteps, PlatformKeysBecomeTheirDisplayNames) {
    const Texts keys = {"kick",    "tandra", "orbisk",  "twitch", "youtube",
                        "owncast", "rumble", "YouTube", ""};
    EXPECT_EQ(platform_display_names(keys), (Texts{"Kick", "Tandra", "Orbisk", "Twitch", "YouTube",
                                                   "Owncast", "rumble", "YouTube", ""}));
    EXPECT_EQ(platform_display_names(Texts{}), Texts{});
}

TEST(CollectSteps, KeptItemsKeepSourceOrderAndSkipWhatTheWorkDrops) {
    const std::vector<int> source = {1, 2, 3, 4, 5, 6};
    auto even_halves = [](int n) { return n % 2 == 0 ? std::optional(n / 2) : std::nullopt; };
    EXPECT_EQ(collect_kept(source, even_halves), (std::vector<int>{1, 2, 3}));

    // Nothing kept allocates nothing.
    const std::vector<int> odd = {1, 3, 5};
    const std::vector<int> none = collect_kept(odd, even_halves);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.capacity(), 0u);

    EXPECT_EQ(collect_each(source, [](int n) { return n * 10; }),
              (std::vector<int>{10, 20, 30, 40, 50, 60}));
}

TEST(CollectSteps, ElementStepsAreCollectedToTheirEnd) {
    ListStep step{{7, 8, 9, 10, 11, 12}, 2};
    EXPECT_EQ(collect_yielded(step, StepRoom::at_first_item),
              (std::vector<int>{7, 8, 9, 10, 11, 12}));

    // The canvas and NDI lists reserve what the step announces, and at least four, before
    // walking; an empty step that reserves at its first item allocates nothing.
    ListStep announced{{}, 9};
    EXPECT_GE(collect_yielded(announced, StepRoom::up_front).capacity(), 9u);
    ListStep empty{{}, 9};
    EXPECT_EQ(collect_yielded(empty, StepRoom::at_first_item).capacity(), 0u);
}

TEST(CollectSteps, ExpandedRecordsJoinInRecordOrder) {
    // Each group gives its own rate, then one item per rendition.
    struct Group {
        uint64_t rate;
        std::vector<uint64_t> divisors;
    };
    const std::vector<Group> groups = {{60, {1, 2}}, {30, {}}, {50, {4}}};
    auto expand = [](const Group& group) {
        std::vector<uint64_t> items = {group.rate};
        for (uint64_t divisor : group.divisors) {
            items.push_back((group.rate + divisor - 1) / divisor);
        }
        return items;
    };
    EXPECT_EQ(joined_expansions(groups, expand), (std::vector<uint64_t>{60, 60, 30, 30, 50, 13}));
    EXPECT_TRUE(joined_expansions(std::vector<Group>{}, expand).empty());
}

}  // namespace
}  // namespace tandra
