#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/commands/command.h"
#include "model/edit/commands/command_apply.h"
#include "model/edit/commands/command_handlers.h"
#include "model/collection/switcher_media_end.h"
#include "model/edit/tests/edit_test_support.h"
#include "model/state/tests/model_fixtures.h"
#include "model/state/tests/switcher_fixtures.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
using edit_testing::events_of;
using edit_testing::without_committed;
using testing::add_layer;
using testing::add_scene;

constexpr uint64_t at = 1'700'000'100'000;

class CommandLive : public EditFixture {
  protected:
    CommandLive() {
        members = testing::add_members(state, 3);
        switcher = testing::add_switcher(state, "Switcher", members);
        timer = add_source("Timer", "tandra.timer");
        wall = add_source("Wall", "tandra.clip_wall");
        text = add_source("Text", "tandra.text");
        sound = add_source("Mic", "tandra.audio_input");
        develop = add_filter(members[0], "tandra.filter.develop");
        blur = add_filter(members[0], "tandra.filter.blur");
    }

    Uuid add_filter(const Uuid& owner, std::string type) {
        const Uuid id = new_id();
        EXPECT_TRUE(committed(edit({commands::AddFilter{.source = owner,
                                                        .id = id,
                                                        .type_id = type,
                                                        .name = type,
                                                        .index = std::nullopt,
                                                        .props = {},
                                                        .enabled = true}})));
        return id;
    }

    // The events of a live edit, which must commit and leave no undo step.
    std::vector<ChangeEvent> live(Command command) {
        const size_t steps = history.undo.size();
        auto result = edit({std::move(command)});
        EXPECT_TRUE(committed(result));
        EXPECT_EQ(history.undo.size(), steps) << "a live action left an undo step";
        return without_committed(events_of(result));
    }

    std::vector<ChangeEvent> changed(const Uuid& node, std::string key) const {
        return {PropertiesChangedEvent{.node = node, .keys = {std::move(key)}}};
    }

    Command wall_op(ClipWallOp op) const {
        return commands::ClipWall{.source = wall, .at_ms = at, .op = std::move(op)};
    }

    std::vector<Uuid> members;
    Uuid switcher, timer, wall, text, sound, develop, blur;
};

TEST_F(CommandLive, EachActionReportsWhatItChangedAndNothingWhenItChangesNothing) {
    using namespace wall_ops;
    struct Case {
        const char* what;
        Command command;
        std::vector<ChangeEvent> events;
    };
    const Case cases[] = {
        {"switch to first, already shown", commands::SwitchSource{switcher, switch_steps::First{}, at},
         changed(switcher, "source")},
        {"switch next", commands::SwitchSource{switcher, switch_steps::Next{}, at},
         changed(switcher, "source")},
        {"start timer", commands::Timer{timer, at, TimerStart{}}, changed(timer, "timer_state")},
        {"start running timer", commands::Timer{timer, at + 5, TimerStart{}}, {}},
        {"reset timer", commands::Timer{timer, at, TimerReset{}}, changed(timer, "timer_state")},
        {"set folder", wall_op(SetFolder{"  /media/clips "}), changed(wall, "folder")},
        {"same folder", wall_op(SetFolder{"  /media/clips "}), {}},
        {"highlight without a tile", wall_op(Highlight{std::nullopt}), {}},
        {"dim others", wall_op(DimOthers{true}), changed(wall, "wall_state")},
        {"dim others again", wall_op(DimOthers{true}), {}},
        {"ignite", commands::NeonSign{text, NeonOp::ignite, at}, changed(text, "neon_runs")},
        {"burst", commands::NeonBurst{text, 3, std::nullopt, 1000, at + 5000},
         changed(text, "neon_bursts")},
        {"replay", commands::ReplayFilter{develop, at}, {}},
        {"rewind", commands::RewindFilter{develop}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(live(c.command), c.events) << c.what;
    }
    EXPECT_EQ(kind_of(*find_property(source(wall).props, "folder")), ValueKind::path);
}

TEST_F(CommandLive, SwitchRecordsWhereTheSwitcherWentAtTheGivenTime) {
    live(commands::SwitchSource{switcher, switch_steps::Index{7}, at});
    const SwitcherAnchor* anchor = state.switcher_anchors.find(switcher);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->to, 2u);  // past the end: the last member
    EXPECT_EQ(anchor->at_ms, static_cast<int64_t>(at));
    live(commands::SwitchSource{switcher, switch_steps::Previous{}, std::nullopt});
    EXPECT_EQ(state.switcher_anchors.find(switcher)->to, 1u);
    EXPECT_EQ(state.switcher_anchors.find(switcher)->at_ms, clock.unix_ms());
}

// A client may stamp a switch with any signed time; the media watcher's "150 ms after the switch"
// then saturates at the end of time instead of wrapping round to a time long past.
TEST_F(CommandLive, ASwitchAtEitherEndOfTimeKeepsTheMediaWatcherInRange) {
    struct Players final : MediaPlaybackRegistry {
        MediaPlaybackStatus status;
        std::optional<MediaPlaybackStatus> playback_status(const Uuid&) const override {
            return status;
        }
    };
    constexpr int64_t latest = std::numeric_limits<int64_t>::max();
    constexpr int64_t earliest = std::numeric_limits<int64_t>::min();
    testing::set_source_property(state, switcher, "mode", PropertyText{"media_end"});
    const IdSet on_air = IdSet{}.set(switcher, {});
    const int64_t now = static_cast<int64_t>(at);
    struct Case {
        int64_t switched_at;
        int64_t status_taken_at;
        bool moves;
    };
    const Case cases[] = {
        {latest, now, false},
        {latest, latest - 1, false},
        {latest, latest, true},
        {latest - 149, latest, true},
        {earliest, earliest + 149, false},
        {earliest, earliest + 150, true},
        {earliest, now, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switched_at);
        live(commands::SwitchSource{switcher, switch_steps::First{}, c.switched_at});
        ASSERT_EQ(state.switcher_anchors.find(switcher)->at_ms, c.switched_at);
        Players players;
        players.status = {.ended = true,
                          .taken_ms = c.status_taken_at,
                          .length_s = 10.0,
                          .pass = 0,
                          .playing = false,
                          .shown_on_air = true};
        EXPECT_EQ(media_end_switch_commands(state, now, players, on_air).size(),
                  c.moves ? 1u : 0u);
    }
}

TEST_F(CommandLive, ReplayAndRewindKeepTheDevelopTables) {
    live(commands::RewindFilter{develop});
    EXPECT_TRUE(state.filter_rewinds.contains(develop));
    live(commands::ReplayFilter{develop, at});
    EXPECT_FALSE(state.filter_rewinds.contains(develop));
    EXPECT_EQ(*state.filter_replays.find(develop), static_cast<int64_t>(at));
    live(commands::RewindFilter{develop});
    EXPECT_FALSE(state.filter_replays.contains(develop));
    EXPECT_TRUE(state.filter_rewinds.contains(develop));

    // Any filter replays; only a develop filter rewinds.
    live(commands::ReplayFilter{blur, at});
    live(commands::RewindFilter{blur});
    EXPECT_EQ(*state.filter_replays.find(blur), static_cast<int64_t>(at));
    EXPECT_FALSE(state.filter_rewinds.contains(blur));
}

TEST_F(CommandLive, RefusalsNameTheFirstRuleBroken) {
    using namespace wall_ops;
    const Uuid nowhere = new_id();
    // holder shows outer, which shows the wall: neither may go into a tile of that wall.
    const Uuid outer = add_scene(state, "Outer");
    const Uuid holder = add_scene(state, "Holder");
    add_layer(state, outer, item_contents::Source{wall});
    add_layer(state, holder, item_contents::Scene{outer});
    const auto range = [](std::string text) {
        return CommandError{command_errors::ValueOutOfRange{std::move(text)}};
    };
    const std::string no_picture =
        "a tile can show a source with a picture (not a clip wall or a sound)";
    struct Case {
        const char* what;
        Command command;
        CommandError error;
    };
    const Case cases[] = {
        {"switch unknown", commands::SwitchSource{nowhere, switch_steps::Next{}, at},
         command_errors::UnknownNode{nowhere}},
        {"switch a scene", commands::SwitchSource{scene, switch_steps::Next{}, at},
         command_errors::UnknownNode{scene}},
        {"switch a timer", commands::SwitchSource{timer, switch_steps::Next{}, at},
         range("only a Switcher switches")},
        {"replay unknown", commands::ReplayFilter{nowhere, at}, command_errors::UnknownNode{nowhere}},
        {"rewind a source", commands::RewindFilter{members[0]},
         command_errors::UnknownNode{members[0]}},
        {"timer on a switcher", commands::Timer{switcher, at, TimerStart{}},
         range("only a Timer has a time to change")},
        {"wall op on a timer", commands::ClipWall{timer, at, Pause{}},
         range("only a Clip Wall has tiles")},
        {"blank folder", wall_op(SetFolder{" \t\u00a0"}), range("choose a folder")},
        {"highlight tile 0", wall_op(Highlight{0}), range("tiles are numbered from 1")},
        {"build out tile 0", wall_op(BuildOut{0, 0}), range("tiles are numbered from 1")},
        {"swap tile 0 before its show", wall_op(Swap{0, nowhere}),
         range("tiles are numbered from 1")},
        {"swap in a scene nesting the wall", wall_op(Swap{1, holder}),
         range("a tile can't show a scene that has this clip wall in it")},
        {"swap in the wall", wall_op(Swap{1, wall}), range(no_picture)},
        {"swap in a sound", wall_op(Swap{2, sound}), range(no_picture)},
        {"swap in nothing known", wall_op(Swap{2, nowhere}), command_errors::UnknownNode{nowhere}},
        {"neon on a switcher", commands::NeonSign{switcher, NeonOp::ignite, at},
         range("only a text or picture layer has a neon sign")},
        {"burst on a wall", commands::NeonBurst{wall, 2, std::nullopt, 1000, at},
         range("only a text or picture layer has a neon sign")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal({c.command}), c.error) << c.what;
    }
}

TEST_F(CommandLive, TheWallSearchEndsInScenesThatShowEachOther) {
    const Uuid a = add_scene(state, "A");
    const Uuid b = add_scene(state, "B");
    add_layer(state, a, item_contents::Scene{b});
    add_layer(state, b, item_contents::Scene{a});
    EXPECT_EQ(live(wall_op(wall_ops::Swap{1, a})), changed(wall, "wall_state"));
    // The tile now shows a; a scene showing the wall is refused when a shows it through a tile
    // of another wall.
    const Uuid other = add_source("Other wall", "tandra.clip_wall");
    const Uuid shows_wall = add_scene(state, "Shows wall");
    add_layer(state, shows_wall, item_contents::Source{wall});
    EXPECT_TRUE(committed(edit({commands::ClipWall{other, at, wall_ops::Swap{1, shows_wall}}})));
    add_layer(state, b, item_contents::Source{other});
    EXPECT_EQ(refusal({wall_op(wall_ops::Swap{2, a})}),
              CommandError{command_errors::ValueOutOfRange{
                  "a tile can't show a scene that has this clip wall in it"}});
}

TEST(CommandLiveCodec, LiveCommandsReadAndWriteTheirFields) {
    using json::testing::text_outcome;
    const std::string id = "\"0190f5d2-7a3b-7c4d-8e5f-a0b1c2d3e4f5\"";
    struct Case {
        std::string text;
        std::string outcome;
    };
    const Case cases[] = {
        {R"({"cmd":"switch_source","source":)" + id + R"(,"step":{"to":"index","index":2}})",
         R"(ok {"cmd":"switch_source","source":)" + id +
             R"(,"step":{"to":"index","index":2},"at_ms":null})"},
        {R"({"cmd":"switch_source","source":)" + id + R"(,"step":{"to":"last"},"at_ms":5})",
         R"(ok {"cmd":"switch_source","source":)" + id + R"(,"step":{"to":"last"},"at_ms":5})"},
        {R"({"cmd":"timer","source":)" + id + R"(,"op":"add","ms":1500})",
         R"(ok {"cmd":"timer","source":)" + id + R"(,"op":"add","ms":1500,"at_ms":null})"},
        {R"({"cmd":"clip_wall","source":)" + id + R"(,"at_ms":9,"op":"dim_others","on":true})",
         R"(ok {"cmd":"clip_wall","source":)" + id + R"(,"op":"dim_others","on":true,"at_ms":9})"},
        {R"({"cmd":"neon_sign","source":)" + id + R"(,"op":"power_down"})",
         R"(ok {"cmd":"neon_sign","source":)" + id + R"(,"op":"power_down","at_ms":null})"},
        {R"({"cmd":"rewind_filter","filter":)" + id + "}",
         R"(ok {"cmd":"rewind_filter","filter":)" + id + "}"},
        // The whole signed 64-bit range, and not one past either end.
        {R"({"cmd":"timer","source":)" + id + R"(,"op":"add","ms":1,"at_ms":9223372036854775807})",
         R"(ok {"cmd":"timer","source":)" + id +
             R"(,"op":"add","ms":1,"at_ms":9223372036854775807})"},
        {R"({"cmd":"neon_sign","source":)" + id +
             R"(,"op":"ignite","at_ms":-9223372036854775808})",
         R"(ok {"cmd":"neon_sign","source":)" + id +
             R"(,"op":"ignite","at_ms":-9223372036854775808})"},
        {R"({"cmd":"switch_source","source":)" + id +
             R"(,"step":{"to":"last"},"at_ms":9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 120"},
        {R"({"cmd":"switch_source","source":)" + id +
             R"(,"step":{"to":"last"},"at_ms":-9223372036854775809})",
         "invalid type: floating point `-9223372036854776000.0`, expected i64 at line 1 column "
         "121"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_outcome<Command>(c.text), c.outcome) << c.text;
    }
    // A time before 1970 is a signed time like any other; an unknown step is a read error.
    EXPECT_EQ(text_outcome<Command>(R"({"cmd":"replay_filter","filter":)" + id + R"(,"at_ms":-1})"),
              R"(ok {"cmd":"replay_filter","filter":)" + id + R"(,"at_ms":-1})");
    EXPECT_NE(text_outcome<Command>(R"({"cmd":"switch_source","source":)" + id +
                                    R"(,"step":{"to":"sideways"}})")
                  .substr(0, 3),
              "ok ");
}

TEST(CommandLiveKinds, LiveActionsAreLiveAndNotInternal) {
    const Uuid id = new_id();
    const Command live_commands[] = {
        commands::SwitchSource{id, switch_steps::Next{}, std::nullopt},
        commands::ReplayFilter{id, std::nullopt},
        commands::RewindFilter{id},
        commands::Timer{id, std::nullopt, TimerPause{}},
        commands::ClipWall{id, std::nullopt, wall_ops::Reset{}},
        commands::NeonSign{id, NeonOp::ignite, std::nullopt},
        commands::NeonBurst{id, 1, std::nullopt, 600, std::nullopt},
    };
    for (const Command& command : live_commands) {
        EXPECT_TRUE(is_live_command(command)) << command_name(command);
        EXPECT_FALSE(is_internal_command(command)) << command_name(command);
    }
    EXPECT_FALSE(is_live_command(commands::DeleteNode{id}));
}

TEST(SwitcherMoves, SendsOneSystemTransactionAndDropsAnEmptyList) {
    ModelState initial = new_collection(1920, 1080, 30, "Scene");
    const auto members = testing::add_members(initial, 2);
    const Uuid switcher = testing::add_switcher(initial, "Switcher", members);
    auto model = spawn_model(std::move(initial), std::nullopt);
    auto notices = subscribe_events(*model);
    const ModelClient client = model_client(*model);

    send_switcher_moves(client, {});
    EXPECT_EQ(model_snapshot(*model)->rev, 0u);

    send_switcher_moves(client, {{switcher, switch_steps::Next{}, at},
                                 {new_id(), switch_steps::Next{}, at}});
    EXPECT_EQ(model_snapshot(*model)->rev, 0u) << "a refused move sends nothing through";

    send_switcher_moves(client, {{switcher, switch_steps::Next{}, at},
                                 {switcher, switch_steps::Next{}, at + 1}});
    const auto snapshot = model_snapshot(*model);
    EXPECT_EQ(snapshot->rev, 1u);
    EXPECT_EQ(snapshot->switcher_anchors.find(switcher)->to, 0u);  // moved on twice, of two
    auto notice = notices.try_recv();
    ASSERT_TRUE(notice);
    const auto& events = std::get<CoreEvents>(*notice).events;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(std::get<CommittedEvent>(events.back()).label, switcher_moves_label);
    EXPECT_EQ(undo_redo_labels(*model), HistoryLabels{});
}

}  // namespace
}  // namespace tandra
