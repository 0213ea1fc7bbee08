// Look-ups of nodes, canvases, layers, links, program and transitions in one model state.

#include <gtest/gtest.h>

#include "base/clock.h"
#include "model/state/model_queries.h"
#include "tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_canvas;
using testing::add_divider;
using testing::add_filter;
using testing::add_layer;
using testing::add_scene;
using testing::add_source;
using testing::edit_scene;
using testing::main_canvas_id;
using testing::set_node_ref;

ModelState collection() {
    return new_collection(1920, 1080, 60, "Start");
}

Uuid start_scene(const ModelState& state) {
    return *state.program.find(main_canvas_id(state));
}

TEST(ModelQueries, NodeKindLooksInEachMapInTurn) {
    ModelState state = collection();
    const Uuid source = add_source(state, "Camera");
    const Uuid scene = start_scene(state);
    const Uuid layer = add_layer(state, scene, item_contents::Source{source});
    const Uuid filter = add_filter(state, source, "Blur");
    const Uuid divider = add_divider(state);
    const Uuid canvas = main_canvas_id(state);
    const struct {
        Uuid id;
        NodeKind kind;
        std::optional<std::string> name;
    } cases[] = {
        {source, NodeKind::source, "Camera"},  {scene, NodeKind::scene, "Start"},
        {canvas, NodeKind::canvas, "Main"},    {divider, NodeKind::scene_divider, std::nullopt},
        {layer, NodeKind::item, std::nullopt}, {filter, NodeKind::filter, std::nullopt},
        {new_id(), NodeKind::none, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(node_kind(state, c.id), c.kind);
        const std::optional<Name> name = find_node(state, c.id);
        EXPECT_EQ(name ? std::optional<std::string>(name->text()) : std::nullopt, c.name);
    }
}

TEST(ModelQueries, CanvasRolesAndPresence) {
    ModelState state = collection();
    const Uuid main = main_canvas_id(state);
    EXPECT_EQ(vertical_canvas(state), nullptr);
    const Uuid hidden_vertical =
        add_canvas(state, "Vertical", canvas_roles::Vertical{}, CanvasPresence::hidden);
    const Uuid second_vertical = add_canvas(state, "Vertical 2", canvas_roles::Vertical{});
    const Uuid hidden_custom =
        add_canvas(state, "Side", canvas_roles::Custom{1}, CanvasPresence::hidden);
    EXPECT_EQ(main_canvas(state)->id, main);
    EXPECT_EQ(vertical_canvas(state)->id, hidden_vertical);  // the smaller id of two
    EXPECT_EQ(active_vertical_canvas(state), nullptr);
    EXPECT_FALSE(canvas_is_active(state, hidden_custom));
    EXPECT_FALSE(canvas_is_active(state, hidden_vertical));
    EXPECT_TRUE(canvas_is_active(state, second_vertical));
    EXPECT_TRUE(canvas_is_active(state, new_id()));

    // A hidden main canvas still draws the program.
    Canvas hidden_main = **state.canvases.find(main);
    hidden_main.presence = CanvasPresence::hidden;
    state.canvases = std::move(state.canvases).set(main, share(hidden_main));
    EXPECT_TRUE(canvas_is_active(state, main));
}

TEST(ModelQueries, SourcePlacementsListEveryLayerOfTheSourceInOrder) {
    ModelState state = collection();
    const Uuid camera = add_source(state, "Camera");
    const Uuid other = add_source(state, "Other");
    const Uuid first = start_scene(state);
    const Uuid second = add_scene(state, "Second");
    const Uuid a = add_layer(state, first, item_contents::Source{camera});
    add_layer(state, first, item_contents::Source{other});
    add_layer(state, first, item_contents::Divider{});
    const Uuid b = add_layer(state, first, item_contents::Source{camera});
    const Uuid c = add_layer(state, second, item_contents::Source{camera});

    const std::vector<LocatedItem> placements = source_placements(state, camera);
    ASSERT_EQ(placements.size(), 3u);
    EXPECT_EQ(placements[0].item.id, a);
    EXPECT_EQ(placements[0].location.index, 0u);
    EXPECT_EQ(placements[1].item.id, b);
    EXPECT_EQ(placements[1].location.index, 3u);
    EXPECT_EQ(placements[2].item.id, c);
    EXPECT_EQ(placements[2].location.scene, second);
    EXPECT_EQ(placements[2].location.canvas, main_canvas_id(state));
    EXPECT_TRUE(source_placements(state, new_id()).empty());
}

TEST(ModelQueries, LayoutPixelHeightScalesTheCanvasHeightByACustomFrame) {
    ModelState state = collection();
    const Uuid scene = start_scene(state);
    const Uuid layer = add_layer(state, scene, item_contents::Source{add_source(state, "Camera")});
    EXPECT_EQ(layout_pixel_height(state, layer), 1080.0);
    const struct {
        double h;
        std::optional<double> height;
    } cases[] = {{0.5, 540.0}, {0, std::nullopt}, {-1, std::nullopt}, {1e308, std::nullopt}};
    for (const auto& c : cases) {
        edit_scene(state, scene, [&](Scene& s) {
            s.layouts.begin()->second.frame = frame_sizes::Custom{100, c.h};
        });
        EXPECT_EQ(layout_pixel_height(state, layer), c.height) << c.h;
    }
    EXPECT_EQ(layout_pixel_height(state, new_id()), std::nullopt);
}

TEST(ModelQueries, DividerBeforeIsTheLastDividerAboveTheEntry) {
    ModelState state = collection();
    const Uuid top = start_scene(state);
    const Uuid first_divider = add_divider(state);
    const Uuid a = add_scene(state, "A");
    const Uuid second_divider = add_divider(state);
    const Uuid b = add_scene(state, "B");
    EXPECT_EQ(divider_before(state, top), std::nullopt);
    EXPECT_EQ(divider_before(state, a), first_divider);
    EXPECT_EQ(divider_before(state, b), second_divider);
    EXPECT_EQ(divider_before(state, second_divider), first_divider);
    EXPECT_EQ(divider_before(state, new_id()), std::nullopt);
}

TEST(ModelQueries, MembersOfALibraryAreTheSourcesItOwns) {
    ModelState state = collection();
    const Uuid dynamic = add_source(state, "Dynamic", "tandra.dynamic");
    const Uuid first = add_source(state, "First");
    add_source(state, "Loose");
    const Uuid second = add_source(state, "Second");
    for (const Uuid& member : {first, second}) {
        testing::edit_source(state, member, [&](Source& s) { s.owner = dynamic; });
    }
    EXPECT_EQ(members_of_library(state, dynamic), (std::vector<Uuid>{first, second}));
    EXPECT_TRUE(members_of_library(state, first).empty());
}

TEST(ModelQueries, LinkTargetsFollowMirrorChainsUpToSevenLinks) {
    ModelState state = collection();
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const auto chain = [&](size_t links, const Uuid& end) {
        Uuid next = end;
        for (size_t i = 0; i < links; ++i) {
            const Uuid mirror = add_source(state, "Mirror " + std::to_string(state.sources.size()),
                                           "tandra.mirror");
            set_node_ref(state, mirror, "source", next);
            next = mirror;
        }
        return next;
    };
    EXPECT_EQ(source_link_target(state, chain(1, camera)), camera);
    EXPECT_EQ(resolve_link_target(state, chain(2, camera)), camera);
    EXPECT_EQ(resolve_link_target(state, chain(7, camera)), camera);
    EXPECT_EQ(resolve_link_target(state, chain(8, camera)), std::nullopt);
    EXPECT_EQ(resolve_link_target(state, camera), std::nullopt);
    EXPECT_EQ(source_link_target(state, camera), std::nullopt);

    const Uuid a = add_source(state, "A", "tandra.switcher");
    const Uuid b = add_source(state, "B", "tandra.dynamic");
    set_node_ref(state, a, "source", b);
    set_node_ref(state, b, "source", a);
    EXPECT_EQ(resolve_link_target(state, a), std::nullopt);

    const Uuid unset = add_source(state, "Unset", "tandra.mirror");
    set_node_ref(state, unset, "source", std::nullopt);
    EXPECT_EQ(resolve_link_target(state, unset), std::nullopt);
    EXPECT_EQ(source_link_target(state, unset), std::nullopt);
}

TEST(ModelQueries, CanvasProgramSceneFallsBackToTheMainCanvas) {
    ModelState state = collection();
    const Uuid main = main_canvas_id(state);
    const Uuid on_air = start_scene(state);
    const Uuid pinned_scene = add_scene(state, "Pinned");
    const Uuid vertical = add_canvas(state, "Vertical", canvas_roles::Vertical{});
    EXPECT_EQ(canvas_program_scene(state, main), on_air);
    EXPECT_EQ(canvas_program_scene(state, vertical), on_air);

    Canvas pinned = **state.canvases.find(vertical);
    pinned.program = program_bindings::Pinned{pinned_scene};
    state.canvases = std::move(state.canvases).set(vertical, share(pinned));
    EXPECT_EQ(canvas_program_scene(state, vertical), pinned_scene);

    pinned.program = program_bindings::Pinned{new_id()};  // a deleted scene
    state.canvases = std::move(state.canvases).set(vertical, share(pinned));
    EXPECT_EQ(canvas_program_scene(state, vertical), on_air);

    state.program = std::move(state.program).erase(main);
    EXPECT_EQ(canvas_program_scene(state, main), std::nullopt);
    EXPECT_EQ(canvas_program_scene(state, vertical), std::nullopt);
    EXPECT_EQ(canvas_program_scene(state, new_id()), std::nullopt);
}

TEST(ModelQueries, SwapProgramPreviewNeedsTwoDifferentScenes) {
    ModelState state = collection();
    const Uuid main = main_canvas_id(state);
    const Uuid on_air = start_scene(state);
    const Uuid next = add_scene(state, "Next");
    EXPECT_FALSE(preview_is_scene(state));
    EXPECT_EQ(swap_program_preview_commands(state), std::nullopt);

    state.preview = new_id();
    EXPECT_FALSE(preview_is_scene(state));
    state.preview = on_air;
    EXPECT_TRUE(preview_is_scene(state));
    EXPECT_EQ(swap_program_preview_commands(state), std::nullopt);

    state.preview = next;
    EXPECT_EQ(swap_program_preview_commands(state), (ProgramPreviewSwap{main, next, on_air}));
    state.program = std::move(state.program).erase(main);
    EXPECT_EQ(swap_program_preview_commands(state), std::nullopt);
}

TEST(ModelQueries, TransitionForPrefersPairsThenTheTargetsOwnThenTheDefault) {
    ModelState state = collection();
    const Uuid top = start_scene(state);
    const Uuid divider = add_divider(state);
    const Uuid grouped = add_scene(state, "Grouped");
    const Uuid target = add_scene(state, "Target");
    // Told apart by their lengths alone, whatever kind they are.
    const auto fade = [](uint32_t ms) {
        Transition transition;
        transition.duration_ms = ms;
        return transition;
    };
    state.transition = fade(100);

    EXPECT_EQ(transition_for(state, grouped, target), fade(100));
    edit_scene(state, target, [&](Scene& s) { s.transition_in = fade(200); });
    EXPECT_EQ(transition_for(state, grouped, target), fade(200));
    EXPECT_EQ(transition_for(state, std::nullopt, target), fade(200));
    EXPECT_EQ(scene_transition(state, target), fade(200));
    EXPECT_EQ(scene_transition(state, new_id()), fade(100));

    state.transition_pairs =
        std::move(state.transition_pairs).set(std::pair{divider, target}, fade(300));
    EXPECT_EQ(transition_for(state, grouped, target), fade(300));
    EXPECT_EQ(transition_for(state, top, target), fade(200));  // above the divider
    EXPECT_EQ(transition_for(state, std::nullopt, target), fade(200));

    state.transition_pairs =
        std::move(state.transition_pairs).set(std::pair{grouped, target}, fade(400));
    EXPECT_EQ(transition_for(state, grouped, target), fade(400));

    const Uuid canvas = main_canvas_id(state);
    state.transition_overrides = std::move(state.transition_overrides)
                                     .set(canvas, TransitionOverride{fade(500), target, 1});
    EXPECT_EQ(next_transition(state, canvas, grouped, target), fade(500));
    EXPECT_EQ(next_transition(state, canvas, grouped, top), fade(100));  // another target
    EXPECT_EQ(next_transition(state, new_id(), grouped, target), fade(400));

    // The default, the list, transition_in of each scene, each pair.
    state.transitions = std::move(state.transitions).push_back(fade(600));
    std::vector<uint32_t> durations;
    for (const Transition* t : all_transitions(state)) {
        durations.push_back(t->duration_ms);
    }
    const std::pair first_pair{divider, target};
    const std::pair second_pair{grouped, target};
    const uint32_t pair_order[2] = {first_pair < second_pair ? 300u : 400u,
                                    first_pair < second_pair ? 400u : 300u};
    EXPECT_EQ(durations, (std::vector<uint32_t>{100, 600, 200, pair_order[0], pair_order[1]}));
}

TEST(ModelQueries, NowUnixMsReadsTheWallClock) {
    const int64_t before = unix_ms_from(std::chrono::system_clock::now());
    const int64_t now = now_unix_ms();
    EXPECT_GE(now, before);
    EXPECT_LE(now, unix_ms_from(std::chrono::system_clock::now()));
}

}  // namespace
}  // namespace tandra
