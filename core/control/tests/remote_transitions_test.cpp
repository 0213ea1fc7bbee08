// The transition kinds remote clients may choose, and the count of layout items nesting scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "control/remote_transitions.h"

namespace tandra {
namespace {

TEST(RemoteTransitionKinds, OnlyTheKindsAWordChoosesInTheirOrder) {
    const std::vector<std::string_view> kinds = remote_transition_kinds();
    EXPECT_EQ(kinds, (std::vector<std::string_view>{"cut", "fade", "fade_to_color", "slide", "swipe",
                                                    "luma_wipe", "move", "layer_by_layer"}));
    for (std::string_view left_out : {"pack", "effect", "shader", "stinger"}) {
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), left_out), 0) << left_out;
    }
}

Item nesting(const Uuid& scene) {
    Item item;
    item.content = item_contents::Scene{scene};
    return item;
}

Item showing(const Uuid& source) {
    Item item;
    item.content = item_contents::Source{source};
    return item;
}

TEST(ItemsNestingScenes, CountsEachItemThatNestsAGivenScene) {
    const Uuid intro{{1}};
    const Uuid outro{{2}};
    const Uuid other{{3}};
    const std::vector<Item> main{nesting(intro), showing(intro), nesting(other), nesting(intro)};
    const std::vector<Item> vertical{nesting(outro), Item{}};
    const std::vector<Item> empty;
    struct Case {
        const char* name;
        std::vector<const std::vector<Item>*> lists;
        std::set<Uuid> scenes;
        size_t count;
    };
    const std::vector<Case> cases = {
        {"no lists", {}, {intro}, 0},
        {"no nested scene", {&empty, &vertical}, {intro}, 0},
        {"a scene nested twice counts twice", {&main}, {intro}, 2},
        {"a source of the same id is not a nested scene", {&main}, {intro, outro}, 2},
        {"over every list", {&main, &vertical}, {intro, outro}, 3},
        {"a scene outside the set", {&main, &vertical}, {other}, 1},
        {"no scenes asked", {&main, &vertical}, {}, 0},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(count_items_nesting_scenes(one.lists, one.scenes), one.count) << one.name;
    }
}

}  // namespace
}  // namespace tandra
