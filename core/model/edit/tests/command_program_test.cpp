#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/usage/sort_order.h"
#include "tests/command_canvas_fixture.h"

namespace tandra {
namespace {

using edit_testing::CanvasEditFixture;
using edit_testing::committed;
using edit_testing::events_of;
using edit_testing::free_at;
using edit_testing::rejection_of;
using edit_testing::without_committed;

Transition fade(uint32_t ms, std::optional<std::string> name = std::nullopt) {
    Transition t;
    t.kind = transition_kinds::Fade{};
    t.duration_ms = ms;
    t.name = std::move(name);
    return t;
}

MoveItem arc(double bend) {
    MoveItem m;
    m.path = glide_paths::Arc{bend};
    return m;
}

class CommandProgram : public CanvasEditFixture {};

TEST_F(CommandProgram, ASwitchIsUndoneToWhatTheCanvasHadEvenNothing) {
    // The main canvas has the scene on program: switching to it again is still a change.
    auto again = applied(commands::SetProgram{canvas, scene});
    EXPECT_EQ(again.events, (std::vector<ChangeEvent>{ProgramChangedEvent{canvas, scene}}));
    EXPECT_EQ(again.inverse, (std::vector<Command>{commands::SetProgram{canvas, scene}}));

    // The vertical canvas has no entry: undoing the switch leaves it without one again.
    ASSERT_TRUE(committed(edit({commands::SetProgramWith{vertical, other, fade(400)}})));
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    EXPECT_FALSE(state.program.contains(vertical));
    EXPECT_FALSE(state.transition_overrides.contains(vertical));
}

TEST_F(CommandProgram, AOneOffTransitionLastsUntilTheNextSwitchOnItsCanvas) {
    ASSERT_TRUE(committed(edit({commands::SetProgramWith{canvas, other, fade(400)}})));
    const uint64_t first = state.transition_overrides.find(canvas)->sequence;
    ASSERT_TRUE(committed(edit({commands::SetProgramWith{canvas, other, fade(800)}})));
    const TransitionOverride* second = state.transition_overrides.find(canvas);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transition, fade(800));
    EXPECT_EQ(second->target, other);
    EXPECT_GT(second->sequence, first);

    // Undone by a plain switch back, which drops the waiting transition.
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    EXPECT_EQ(*state.program.find(canvas), other);
    EXPECT_FALSE(state.transition_overrides.contains(canvas));

    ASSERT_TRUE(committed(edit({commands::SetProgramWith{canvas, scene, fade(20000)}})));
    ASSERT_TRUE(committed(edit({commands::SetProgram{canvas, other}})));
    EXPECT_FALSE(state.transition_overrides.contains(canvas));
}

TEST_F(CommandProgram, RefusalsNameTheFirstFaultInCheckingOrder) {
    const Uuid missing = new_id();
    const Uuid camera_layer = add_layer(free_at(0, 0));
    Transition bad_stinger;
    bad_stinger.kind = Stinger{};
    Transition unsaveable;
    unsaveable.kind = CustomShader{.path = "glow.wgsl",
                                   .settings = {{"amount", Value{std::nan("")}}}};
    struct Row {
        std::string name;
        Command command;
        CommandError error;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string bend = "an arc's bend is between -1 and 1";
    const std::vector<Row> rows = {
        {"transition first", commands::SetProgramWith{missing, scene, fade(20001)},
         command_errors::ValueOutOfRange{"a transition takes at most 20 s"}},
        {"program canvas", commands::SetProgram{missing, scene}, command_errors::UnknownNode{missing}},
        {"program divider", commands::SetProgram{canvas, divider},
         command_errors::UnknownNode{divider}},
        {"preview source", commands::SetPreview{camera}, command_errors::UnknownNode{camera}},
        {"vcam source", commands::SetVcamScene{camera}, command_errors::WrongKind{"scene"}},
        {"vcam divider", commands::SetVcamScene{divider}, command_errors::WrongKind{"scene"}},
        {"vcam nothing", commands::SetVcamScene{missing}, command_errors::UnknownNode{missing}},
        {"default", commands::SetTransition{bad_stinger},
         command_errors::ValueOutOfRange{"a stinger needs a video file"}},
        {"unsaveable setting", commands::SetPairTransition{missing, scene, unsaveable},
         command_errors::ValueOutOfRange{"a transition's settings are finite numbers"}},
        {"scene transition", commands::SetSceneTransition{missing, fade(10)},
         command_errors::UnknownNode{missing}},
        {"pair from", commands::SetPairTransition{missing, scene, std::nullopt},
         command_errors::UnknownNode{missing}},
        {"pair to divider", commands::SetPairTransition{scene, divider, std::nullopt},
         command_errors::UnknownNode{divider}},
        {"pair to itself", commands::SetPairTransition{scene, scene, fade(10)},
         command_errors::ValueOutOfRange{"a scene doesn't switch to itself"}},
        {"same name", commands::SetSavedTransitions{{fade(10, "Wipe"), fade(10, " wipe ")}},
         command_errors::NameTaken{"wipe"}},
        {"blank name", commands::SetSavedTransitions{{fade(10, "   ")}},
         command_errors::InvalidName{"a saved transition needs a name"}},
        {"no name", commands::SetSavedTransitions{{fade(10)}},
         command_errors::InvalidName{"a saved transition needs a name"}},
        {"entries one by one", commands::SetSavedTransitions{{fade(25000, "Long"), fade(10)}},
         command_errors::ValueOutOfRange{"a transition takes at most 20 s"}},
        {"bend above", commands::SetMoveItem{camera_layer, arc(1.0000001)},
         command_errors::ValueOutOfRange{bend}},
        {"bend nan", commands::SetMoveItem{camera_layer, arc(nan)},
         command_errors::ValueOutOfRange{bend}},
        {"bend inf", commands::SetMoveItem{camera_layer, arc(-inf)},
         command_errors::ValueOutOfRange{bend}},
        {"bend before item", commands::SetMoveItem{missing, arc(2)},
         command_errors::ValueOutOfRange{bend}},
        {"item", commands::SetMoveItem{missing, MoveItem{}}, command_errors::UnknownNode{missing}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refusal({row.command}), row.error);
    }
}

TEST_F(CommandProgram, EachChangeReportsItsOneEvent) {
    const Uuid camera_layer = add_layer(free_at(0, 0));
    struct Row {
        std::string name;
        Command command;
        std::vector<ChangeEvent> events;
        Command inverse;
    };
    const std::vector<Row> rows = {
        {"studio mode off", commands::SetPreview{std::nullopt},
         {PreviewChangedEvent{std::nullopt}}, commands::SetPreview{std::nullopt}},
        {"vcam", commands::SetVcamScene{other}, {}, commands::SetVcamScene{std::nullopt}},
        {"pair cleared", commands::SetPairTransition{other, scene, std::nullopt},
         {TransitionChangedEvent{scene}}, commands::SetPairTransition{other, scene, std::nullopt}},
        {"pair at the limit", commands::SetPairTransition{divider, scene, fade(20000)},
         {TransitionChangedEvent{scene}}, commands::SetPairTransition{divider, scene, std::nullopt}},
        {"default", commands::SetTransition{fade(20)}, {TransitionChangedEvent{std::nullopt}},
         commands::SetTransition{Transition{}}},
        {"scene", commands::SetSceneTransition{other, fade(20)}, {TransitionChangedEvent{other}},
         commands::SetSceneTransition{other, std::nullopt}},
        {"saved cleared", commands::SetSavedTransitions{{}}, {TransitionChangedEvent{std::nullopt}},
         commands::SetSavedTransitions{{}}},
        {"bend at the edge", commands::SetMoveItem{camera_layer, arc(-1)},
         {ItemChangedEvent{camera_layer}}, commands::SetMoveItem{camera_layer, std::nullopt}},
        {"move cleared", commands::SetMoveItem{camera_layer, std::nullopt},
         {ItemChangedEvent{camera_layer}}, commands::SetMoveItem{camera_layer, std::nullopt}},
        {"transition audio", commands::SetTransitionAudio{std::nullopt},
         {AudioChangedEvent{transitions_channel_id}}, commands::SetTransitionAudio{std::nullopt}},
        {"replay off", commands::SetObsReplayOff{true}, {}, commands::SetObsReplayOff{true}},
        {"replay on", commands::SetObsReplayOff{false}, {}, commands::SetObsReplayOff{true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto result = applied(row.command);
        EXPECT_EQ(result.events, row.events);
        EXPECT_EQ(result.inverse, std::vector<Command>{row.inverse});
    }
    // Saved transitions keep their names as sent.
    ASSERT_TRUE(committed(edit({commands::SetSavedTransitions{{fade(10, " Soft ")}}})));
    EXPECT_EQ(state.transitions[0].name, " Soft ");
}

TEST_F(CommandProgram, OnlyTheFrontEndMayLetRemoteAppsStartTheReplayBuffer) {
    struct Row {
        std::string name;
        Origin origin;
        bool allowed;
    };
    const std::vector<Row> rows = {
        {"ui", origins::Ui{}, true},
        {"remote app", origins::Api{"Streamer.bot"}, false},
        {"automation", origins::Automation{new_id()}, false},
        {"plug-in", origins::Plugin{"tandra.example"}, false},
        {"import", origins::Import{}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModelState copy = state;
        EditHistory scratch;
        const auto result = apply_transaction(
            copy, scratch,
            Transaction{.label = "OBS-compatible apps can start the replay buffer",
                        .origin = row.origin,
                        .commands = {commands::SetPreview{other}, commands::SetObsReplayOff{false}},
                        .coalesce = std::nullopt},
            clock);
        EXPECT_EQ(copy.obs_replay_allowed, row.allowed);
        if (!row.allowed) {
            EXPECT_EQ(rejection_of(result).index, 1u);
            EXPECT_EQ(rejection_of(result).error, CommandError(command_errors::FrontEndOnly{}));
            EXPECT_EQ(copy.preview, state.preview);
        }
    }
}

}  // namespace
}  // namespace tandra
