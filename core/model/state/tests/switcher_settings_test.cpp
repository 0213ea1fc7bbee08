// Reading a switcher's settings from its property bag: defaults, limits, exact texts and the
// member list rule.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/state/switcher_settings.h"
#include "tests/switcher_fixtures.h"

namespace tandra {
namespace {

using testing::add_members;
using testing::add_scene;
using testing::add_source;
using testing::add_switcher;
using testing::source_of;

SwitcherSettings read(const ModelState& state, const Uuid& id) {
    auto settings = read_switcher_settings(state, source_of(state, id));
    EXPECT_TRUE(settings.has_value());
    return settings.value_or(SwitcherSettings{});
}

TEST(SwitcherSettings, OnlySwitchersHaveSettingsAndAnEmptyBagGivesTheDefaults) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid color = add_source(state, "Colour");
    EXPECT_FALSE(read_switcher_settings(state, source_of(state, color)));

    const Uuid bare = add_source(state, "Bare", "tandra.switcher");
    const SwitcherSettings s = read(state, bare);
    EXPECT_TRUE(s.sources.empty());
    EXPECT_EQ(s.id, bare);
    EXPECT_EQ(s.interval_ms, 5000);
    EXPECT_EQ(s.start, 0);
    EXPECT_EQ(s.transition_ms, 0);
    EXPECT_EQ(s.mode, SwitcherMode::timer);
    EXPECT_EQ(s.order, SwitcherOrder::next);
}

TEST(SwitcherSettings, MemberListKeepsOrderAndDuplicatesAndDropsWhatCannotShow) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const auto members = add_members(state, 2);
    const Uuid scene = add_scene(state, "Other");
    const Uuid self = add_source(state, "Switcher", "tandra.switcher");
    std::string upper = uuid_text(members[0]);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string bare = uuid_text(members[1]);
    std::erase(bare, '-');
    const std::string text = " " + uuid_text(self) + " ,\t" + uuid_text(scene) + ", " +
                             uuid_text(new_id()) + " , not an id,,{" + uuid_text(members[1]) +
                             "} , " + upper + ",urn:uuid:" + uuid_text(members[0]) + "," + bare;
    testing::set_source_property(state, self, "sources", PropertyEnum{text});
    EXPECT_EQ(read(state, self).sources,
              (std::vector<Uuid>{members[1], members[0], members[0], members[1]}));

    // A path is not a text kind the reader takes.
    testing::set_source_property(state, self, "sources", PropertyPath{uuid_text(members[0])});
    EXPECT_TRUE(read(state, self).sources.empty());
}

TEST(SwitcherSettings, NumbersAreRoundedAndKeptWithinTheirLimits) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* key;
        Value value;
        int64_t interval_ms;
        int64_t start;
    };
    const std::vector<Case> cases = {
        {"interval_ms", int64_t{10}, 50, 0},
        {"interval_ms", 50.5, 51, 0},
        {"interval_ms", -50.5, 50, 0},
        {"interval_ms", int64_t{86'400'001}, 86'400'000, 0},
        {"interval_ms", 1e300, 86'400'000, 0},
        {"interval_ms", PropertyText{"100"}, 5000, 0},
        {"interval_ms", inf, 5000, 0},
        {"interval_ms", std::nan(""), 5000, 0},
        {"start", int64_t{7}, 5000, 7},
        {"start", int64_t{-3}, 5000, 0},
        {"start", 2.5, 5000, 3},
        {"start", std::numeric_limits<int64_t>::max(), 5000, std::numeric_limits<int64_t>::max()},
        {"start", true, 5000, 0},
    };
    for (const Case& c : cases) {
        ModelState state = new_collection(1920, 1080, 30, "Scene");
        const Uuid id = add_switcher(state, "Switcher", {}, {{c.key, c.value}});
        const SwitcherSettings s = read(state, id);
        EXPECT_EQ(s.interval_ms, c.interval_ms) << c.key;
        EXPECT_EQ(s.start, c.start) << c.key;
    }
}

TEST(SwitcherSettings, FadeLengthIsReadOnlyForAFadeAndLimitedByTheInterval) {
    struct Case {
        Value transition;
        std::optional<Value> length;
        const char* mode;
        std::optional<int64_t> interval;
        int64_t expected;
    };
    const std::vector<Case> cases = {
        {PropertyText{"fade"}, std::nullopt, "timer", std::nullopt, 300},
        {PropertyEnum{"fade"}, int64_t{20000}, "manual", std::nullopt, 10000},
        {PropertyText{"fade"}, int64_t{20000}, "timer", int64_t{2000}, 2000},
        {PropertyText{"fade"}, int64_t{20000}, "timer", std::nullopt, 5000},
        {PropertyText{"fade"}, int64_t{-5}, "media_end", std::nullopt, 0},
        {PropertyText{"Fade"}, int64_t{1000}, "timer", std::nullopt, 0},
        {PropertyText{"cut"}, int64_t{1000}, "timer", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        ModelState state = new_collection(1920, 1080, 30, "Scene");
        std::vector<std::pair<std::string, Value>> props = {{"transition", c.transition},
                                                            {"mode", PropertyText{c.mode}}};
        if (c.length) {
            props.emplace_back("transition_ms", *c.length);
        }
        if (c.interval) {
            props.emplace_back("interval_ms", *c.interval);
        }
        const Uuid id = add_switcher(state, "Switcher", {}, std::move(props));
        EXPECT_EQ(read(state, id).transition_ms, c.expected) << c.mode << " " << c.expected;
    }
}

TEST(SwitcherSettings, ModeAndOrderTextsAreComparedExactly) {
    struct Case {
        Value mode;
        Value order;
        SwitcherMode want_mode;
        SwitcherOrder want_order;
    };
    const std::vector<Case> cases = {
        {PropertyText{"media_end"}, PropertyEnum{"previous"}, SwitcherMode::media_end,
         SwitcherOrder::previous},
        {PropertyEnum{"manual"}, PropertyText{"random"}, SwitcherMode::manual,
         SwitcherOrder::random},
        {PropertyText{"timer"}, PropertyText{"shuffle"}, SwitcherMode::timer,
         SwitcherOrder::shuffle},
        {PropertyText{"Manual"}, PropertyText{"Shuffle"}, SwitcherMode::timer, SwitcherOrder::next},
        {int64_t{1}, PropertyUrl{"random"}, SwitcherMode::timer, SwitcherOrder::next},
    };
    for (const Case& c : cases) {
        ModelState state = new_collection(1920, 1080, 30, "Scene");
        const Uuid id = add_switcher(state, "Switcher", {}, {{"mode", c.mode}, {"order", c.order}});
        const SwitcherSettings s = read(state, id);
        EXPECT_EQ(s.mode, c.want_mode);
        EXPECT_EQ(s.order, c.want_order);
    }
}

}  // namespace
}  // namespace tandra
