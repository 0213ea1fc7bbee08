// Every canvas, program and layout edit a client sends is undone and redone exactly.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/command_canvas_fixture.h"

namespace tandra {
namespace {

using edit_testing::CanvasEditFixture;
using edit_testing::committed;
using edit_testing::free_at;

Transition fade(uint32_t ms, std::optional<std::string> name = std::nullopt) {
    Transition t;
    t.kind = transition_kinds::Fade{};
    t.duration_ms = ms;
    t.name = std::move(name);
    return t;
}

MoveItem move_with(bool skip, GlidePath path = {}) {
    MoveItem m;
    m.skip = skip;
    m.path = path;
    return m;
}

class CommandCanvasRoundTrip : public CanvasEditFixture {
  protected:
    CommandCanvasRoundTrip() {
        left = add_layer(free_at(0.4, 0.5));
        right = add_layer(free_at(1.5, 0.5, 1));
        add_layer(FullCanvas{});
        EXPECT_TRUE(committed(edit({commands::CreateLayout{
            .scene = scene, .canvas = vertical, .from = layout_froms::CopyFrom{canvas}}})));
        EXPECT_TRUE(committed(
            edit({commands::SetMoveItem{.item = layer_ids(scene, vertical)[0],
                                        .settings = move_with(true)}})));
        state.replaced.insert_or_assign(layer_ids(scene, vertical)[1], {"Old name"});
        // A scene without a layout on the main canvas, as a loaded collection may hold one.
        Scene* bare = *scene_mut(state, other);
        bare->layouts.clear();
    }
    Uuid left;
    Uuid right;
};

struct RoundTrip {
    std::string name;
    std::function<std::vector<Command>()> commands;
};

TEST_F(CommandCanvasRoundTrip, UndoAndRedoGiveBackTheStatesExactly) {
    const std::vector<RoundTrip> rows = {
        {"same aspect",
         [this]() -> std::vector<Command> {
             return {commands::SetCanvasResolution{canvas, 1280, 720, std::nullopt}};
         }},
        {"keep centered",
         [this]() -> std::vector<Command> {
             return {commands::SetCanvasResolution{canvas, 1080, 1080,
                                                   AspectPolicy::keep_centered}};
         }},
        {"stretch vertical",
         [this]() -> std::vector<Command> {
             return {commands::SetCanvasResolution{vertical, 1920, 1920, AspectPolicy::stretch}};
         }},
        {"vertical rate", [this]() -> std::vector<Command> {
             return {commands::SetCanvasFps{vertical, {15, 1}}};
         }},
        {"main rate moves vertical", [this]() -> std::vector<Command> {
             return {commands::SetCanvasFps{canvas, {25, 1}}};
         }},
        {"hidden", [this]() -> std::vector<Command> {
             return {commands::SetCanvasPresence{vertical, CanvasPresence::hidden}};
         }},
        {"pinned", [this]() -> std::vector<Command> {
             return {commands::SetCanvasProgram{vertical, program_bindings::Pinned{other}}};
         }},
        {"program", [this]() -> std::vector<Command> {
             return {commands::SetProgram{canvas, other}};
         }},
        {"program where there was none", [this]() -> std::vector<Command> {
             return {commands::SetProgram{vertical, other}};
         }},
        {"preview", [this]() -> std::vector<Command> { return {commands::SetPreview{other}}; }},
        {"default transition",
         []() -> std::vector<Command> { return {commands::SetTransition{fade(300)}}; }},
        {"scene transition", [this]() -> std::vector<Command> {
             return {commands::SetSceneTransition{other, fade(500)}};
         }},
        {"pair from a divider", [this]() -> std::vector<Command> {
             return {commands::SetPairTransition{divider, scene, fade(200)}};
         }},
        {"move item", [this]() -> std::vector<Command> {
             return {commands::SetMoveItem{
                 left, move_with(false, glide_paths::Arc{0.5})}};
         }},
        {"saved transitions", []() -> std::vector<Command> {
             return {commands::SetSavedTransitions{{fade(100, " Soft "), fade(900, "Slow")}}};
         }},
        {"transition audio", []() -> std::vector<Command> {
             return {commands::SetTransitionAudio{AudioVisibility::hidden_drop_vod}};
         }},
        {"obs replay", []() -> std::vector<Command> { return {commands::SetObsReplayOff{false}}; }},
        {"vcam", [this]() -> std::vector<Command> { return {commands::SetVcamScene{other}}; }},
        {"empty layout", [this]() -> std::vector<Command> {
             return {commands::CreateLayout{other, vertical, layout_froms::Empty{}}};
         }},
        {"layout on the main canvas", [this]() -> std::vector<Command> {
             return {commands::CreateLayout{other, canvas, layout_froms::Empty{}}};
         }},
        {"copied back onto the main canvas", [this]() -> std::vector<Command> {
             return {commands::CreateLayout{other, vertical, layout_froms::Empty{}},
                     commands::CreateLayout{other, canvas,
                                            layout_froms::CopyFrom{vertical}}};
         }},
        {"remove a linked layout", [this]() -> std::vector<Command> {
             return {commands::RemoveLayout{scene, vertical}};
         }},
        {"unlink", [this]() -> std::vector<Command> { return {commands::UnlinkItem{left}}; }},
        {"frame", [this]() -> std::vector<Command> {
             return {commands::SetLayoutFrame{scene, vertical,
                                              frame_sizes::Custom{.w = 2, .h = 3}}};
         }},
    };
    for (const RoundTrip& row : rows) {
        SCOPED_TRACE(row.name);
        edit_undo_redo(row.commands());
        ASSERT_TRUE(committed(undo_last(state, history, clock)));
    }
}

}  // namespace
}  // namespace tandra
