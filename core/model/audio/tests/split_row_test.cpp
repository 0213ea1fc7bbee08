// A split row's settings and whether the filter it plays from lets it play.

#include <gtest/gtest.h>

#include <optional>

#include "model/audio/split_row.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_filter;
using testing::add_source;
using testing::edit_source;

Source split_row(std::optional<Uuid> owner, std::string filter_text, std::string when = "") {
    Source row;
    row.type_id = "tandra.split_row";
    row.owner = owner;
    row.props.values["filter"] = Value{PropertyText{std::move(filter_text)}};
    row.props.values["output"] = Value{PropertyText{"left"}};
    if (!when.empty()) {
        row.props.values["when"] = Value{PropertyText{std::move(when)}};
    }
    return row;
}

TEST(SplitRowSettings, NeedsTheTypeAnOwnerAndAFilterId) {
    const Uuid owner = *parse_uuid_opt("0192f3a0-7a5e-7000-8000-000000000001");
    const Uuid filter = *parse_uuid_opt("0192f3a0-7a5e-7000-8000-0000000000f1");

    EXPECT_EQ(split_row_settings(split_row(owner, "{0192F3A0-7A5E-7000-8000-0000000000F1}", "on")),
              (SplitRowSettings{"left", "on", owner, filter}));
    EXPECT_EQ(split_row_settings(split_row(std::nullopt, uuid_text(filter))), std::nullopt);
    EXPECT_EQ(split_row_settings(split_row(owner, "not an id")), std::nullopt);

    Source other = split_row(owner, uuid_text(filter));
    other.type_id = "tandra.audio_input";
    EXPECT_EQ(split_row_settings(other), std::nullopt);

    Source bare = split_row(owner, uuid_text(filter));
    bare.props.values["output"] = Value{PropertyEnum{"left"}};
    EXPECT_EQ(split_row_settings(bare)->output, "");
}

TEST(SplitRowLive, FollowsTheFiltersStateAndItsSwitch) {
    ModelState state;
    const Uuid owner = add_source(state, "Mic", "tandra.audio_input");
    const Uuid filter = add_filter(state, owner, "Splitter");
    const auto set_filter = [&](bool enabled, std::optional<Value> on) {
        edit_source(state, owner, [&](Source& s) {
            s.filters[0].enabled = enabled;
            s.filters[0].props.values.erase("on");
            if (on) {
                s.filters[0].props.values["on"] = *on;
            }
        });
    };
    const SplitRowSettings always{"left", "", owner, filter};
    const SplitRowSettings switched{"left", "on", owner, filter};

    set_filter(true, std::nullopt);
    EXPECT_TRUE(split_row_live(always, state));
    EXPECT_FALSE(split_row_live(switched, state));
    set_filter(true, Value{true});
    EXPECT_TRUE(split_row_live(switched, state));
    set_filter(true, Value{PropertyText{"true"}});
    EXPECT_FALSE(split_row_live(switched, state));
    set_filter(false, Value{true});
    EXPECT_FALSE(split_row_live(switched, state));

    EXPECT_FALSE(split_row_live({"left", "", owner, new_id()}, state));
    EXPECT_FALSE(split_row_live({"left", "", new_id(), filter}, state));
}

}  // namespace
}  // namespace tandra
