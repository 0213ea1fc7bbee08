// Layers at a moment: reveal states, heard sources, the next reveal, and the sources on air or
// in use.

#include <gtest/gtest.h>

#include "json/record.h"
#include "model/state/model_queries.h"
#include "model/automation/picture_library.h"
#include "tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_canvas;
using testing::add_filter;
using testing::add_layer;
using testing::add_scene;
using testing::add_source;
using testing::edit_layer;
using testing::edit_scene;
using testing::edit_source;
using testing::main_canvas_id;
using testing::set_node_ref;
using State = LayerPresence::State;

// Runs from started_ms + 100 for 500 ms.
Reveal reveal(bool showing, int64_t started_ms) {
    Reveal r;
    r.showing = showing;
    r.started_ms = started_ms;
    r.transition.delay_ms = 100;
    r.transition.duration_ms = 500;
    return r;
}

void set_reveal(ModelState& state, const Uuid& layer, bool visible, std::optional<Reveal> r) {
    edit_layer(state, layer, [&](Item& item) {
        item.visible = visible;
        item.reveal = r;
    });
}

Uuid program_scene(const ModelState& state) {
    return *state.program.find(main_canvas_id(state));
}

Uuid add_sound(ModelState& state, std::string_view name, AudioPresence presence = {}) {
    const Uuid id = add_source(state, name, "tandra.audio_input");
    edit_source(state, id, [&](Source& s) {
        s.audio = AudioSettings{};
        s.audio_presence = presence;
    });
    return id;
}

TEST(ModelQueryPresence, LayerPresenceFollowsTheRevealWindow) {
    const struct {
        bool visible;
        std::optional<Reveal> reveal;
        int64_t at;
        LayerPresence presence;
    } cases[] = {
        {true, std::nullopt, 0, {State::present, 0}},
        {false, std::nullopt, 0, {State::absent, 0}},
        {true, reveal(false, 1000), 1300, {State::present, 0}},  // overtaken by a change at once
        {true, reveal(true, 1000), 1099, {State::absent, 0}},
        {true, reveal(true, 1000), 1100, {State::in_transition, 500}},
        {true, reveal(true, 1000), 1599, {State::in_transition, 1}},
        {true, reveal(true, 1000), 1600, {State::present, 0}},
        {false, reveal(false, 1000), 1000, {State::present, 0}},
        {false, reveal(false, 1000), 1300, {State::in_transition, 300}},
        {false, reveal(false, 1000), 1600, {State::absent, 0}},
    };
    for (const auto& c : cases) {
        Item item;
        item.visible = c.visible;
        item.reveal = c.reveal;
        EXPECT_EQ(layer_presence_at(item, c.at), c.presence) << c.at;
    }
}

TEST(ModelQueryPresence, HeardSourcesCarryTheLongestTransitionAbove) {
    ModelState state = new_collection(1920, 1080, 60, "Main scene");
    const Uuid top = program_scene(state);
    const Uuid nested = add_scene(state, "Nested");
    const Uuid muted_scene = add_scene(state, "Muted");
    const Uuid mic = add_sound(state, "Mic");
    const Uuid silent = add_sound(state, "Silent", audio_presences::MarkedSilent{});
    const Uuid leaving = add_sound(state, "Leaving");
    const Uuid inner = add_sound(state, "Inner");
    const Uuid inner_short = add_sound(state, "Inner short");
    const Uuid in_muted = add_sound(state, "In muted");
    const Uuid picture = add_source(state, "Picture");

    add_layer(state, top, item_contents::Source{mic});
    add_layer(state, top, item_contents::Source{silent});
    add_layer(state, top, item_contents::Source{picture});
    add_layer(state, top, item_contents::Source{new_id()});
    set_reveal(state, add_layer(state, top, item_contents::Source{leaving}), false,
               reveal(false, 1000));
    set_reveal(state, add_layer(state, top, item_contents::Scene{nested}), true,
               reveal(true, 1100));  // 400 ms left at 1300
    add_layer(state, top, item_contents::Scene{muted_scene});
    add_layer(state, nested, item_contents::Source{inner});
    set_reveal(state, add_layer(state, nested, item_contents::Source{inner_short}), true,
               reveal(true, 1100));
    add_layer(state, muted_scene, item_contents::Source{in_muted});
    edit_scene(state, muted_scene, [](Scene& s) { s.no_audio = true; });

    const HeardSources heard = heard_sources(state, top, 1300);
    EXPECT_EQ(heard.heard, (std::set<Uuid>{mic, inner, inner_short}));
    // A hide still playing is not heard, yet keeps its time.
    EXPECT_EQ(heard.in_transition_ms,
              (std::map<Uuid, uint32_t>{{leaving, 300}, {inner, 400}, {inner_short, 400}}));
    const std::vector<Uuid> list = heard_source_list(state, top, 1300);
    EXPECT_EQ(std::set<Uuid>(list.begin(), list.end()), heard.heard);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_TRUE(heard_sources(state, new_id(), 0).heard.empty());
}

TEST(ModelQueryPresence, LayoutsOfHiddenCanvasesAreNotHeardNorAwaited) {
    ModelState state = new_collection(1920, 1080, 60, "Main scene");
    const Uuid top = program_scene(state);
    const Uuid side = add_canvas(state, "Side", canvas_roles::Custom{1}, CanvasPresence::hidden);
    const Uuid mic = add_sound(state, "Mic");
    Item item;
    item.id = new_id();
    item.content = item_contents::Source{mic};
    item.reveal = reveal(true, 5000);
    edit_scene(state, top, [&](Scene& s) { s.layouts.emplace(side, SceneLayout{side, {}, {item}}); });
    EXPECT_TRUE(heard_sources(state, top, 0).heard.empty());
    EXPECT_EQ(next_item_change(state, 0), std::nullopt);
}

TEST(ModelQueryPresence, NextItemChangeIsTheEarliestPendingWindowStart) {
    ModelState state = new_collection(1920, 1080, 60, "Main scene");
    const Uuid top = program_scene(state);
    const Uuid camera = add_source(state, "Camera");
    set_reveal(state, add_layer(state, top, item_contents::Source{camera}), true,
               reveal(true, 2000));
    set_reveal(state, add_layer(state, top, item_contents::Source{camera}), false,
               reveal(false, 1500));
    set_reveal(state, add_layer(state, top, item_contents::Source{camera}), true,
               reveal(false, 1000));  // overtaken: ignored
    set_reveal(state, add_layer(state, top, item_contents::Source{camera}), true,
               reveal(true, 500));  // already running
    EXPECT_EQ(next_item_change(state, 1000), 1600);
    EXPECT_EQ(next_item_change(state, 1600), 2100);
    EXPECT_EQ(next_item_change(state, 2100), std::nullopt);
}

TEST(ModelQueryOnAir, OnAirWalkFollowsScenesReferencesAndMirrorsOnlyWhenAsked) {
    ModelState state = new_collection(1920, 1080, 60, "Main scene");
    const Uuid top = program_scene(state);
    const Uuid nested = add_scene(state, "Nested");
    const Uuid referenced = add_scene(state, "Referenced");
    const Uuid off_air = add_scene(state, "Off air");
    const Uuid camera = add_source(state, "Camera");
    const Uuid hidden = add_source(state, "Hidden");
    const Uuid mirrored = add_source(state, "Mirrored");
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    const Uuid in_nested = add_source(state, "In nested");
    const Uuid picker = add_source(state, "Picker", "tandra.picker");
    const Uuid in_referenced = add_source(state, "In referenced");
    const Uuid elsewhere = add_source(state, "Elsewhere");
    set_node_ref(state, mirror, "source", mirrored);
    set_node_ref(state, picker, "scene", referenced);
    add_layer(state, top, item_contents::Source{camera});
    set_reveal(state, add_layer(state, top, item_contents::Source{hidden}), false, std::nullopt);
    add_layer(state, top, item_contents::Source{mirror});
    add_layer(state, top, item_contents::Scene{nested});
    add_layer(state, nested, item_contents::Source{in_nested});
    add_layer(state, nested, item_contents::Scene{top});  // a loop ends
    add_layer(state, nested, item_contents::Source{picker});
    add_layer(state, referenced, item_contents::Source{in_referenced});
    add_layer(state, off_air, item_contents::Source{elsewhere});

    const std::set<Uuid> direct{camera, mirror, in_nested, picker, in_referenced};
    std::set<Uuid> all = direct;
    all.insert(mirrored);
    EXPECT_EQ(on_air_sources_direct(state, 0), direct);
    EXPECT_EQ(on_air_sources(state, 0), all);

    // With no program anywhere every scene counts.
    state.program = std::move(state.program).erase(main_canvas_id(state));
    all.insert(elsewhere);
    EXPECT_EQ(on_air_walk(state, 0, true), all);
}

TEST(ModelQueryOnAir, ASourceIsInUseWhileVisibleOrStillHiding) {
    ModelState state = new_collection(1920, 1080, 60, "Main scene");
    const Uuid top = program_scene(state);
    const Uuid camera = add_source(state, "Camera");
    const Uuid hiding = add_layer(state, top, item_contents::Source{camera});
    set_reveal(state, hiding, false, reveal(false, 1000));
    EXPECT_TRUE(program_source_ids(state, 1200).contains(camera));
    EXPECT_TRUE(program_source_ids(state, 1599).contains(camera));
    EXPECT_FALSE(program_source_ids(state, 1600).contains(camera));
    // A show waiting out its delay already counts.
    set_reveal(state, hiding, true, reveal(true, 1000));
    EXPECT_TRUE(program_source_ids(state, 1000).contains(camera));
    set_reveal(state, hiding, false, std::nullopt);
    EXPECT_FALSE(program_source_ids(state, 1000).contains(camera));
}

TEST(ModelQueryOnAir, SourcesInUseReachMembersReferencesAndOwnedSources) {
    ModelState state = new_collection(1920, 1080, 60, "Main scene");
    const Uuid top = program_scene(state);
    const Uuid loop = add_scene(state, "Loop");
    const Uuid preview = add_scene(state, "Preview");
    const Uuid pinned = add_scene(state, "Pinned");
    const Uuid camera = add_source(state, "Camera");
    const Uuid mic = add_source(state, "Mic");
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    const Uuid mirrored = add_source(state, "Mirrored");
    const Uuid dynamic = add_source(state, "Dynamic", "tandra.dynamic");
    const Uuid member = add_source(state, "Member");
    const Uuid fallback = add_source(state, "Fallback");
    const Uuid mask = add_source(state, "Mask");
    const Uuid filter_ref = add_source(state, "Filter ref");
    const Uuid preview_only = add_source(state, "Preview only");
    const Uuid pinned_only = add_source(state, "Pinned only");
    const Uuid deleted = new_id();

    edit_source(state, mic, [&](Source& s) { s.owner = camera; });
    set_node_ref(state, mirror, "source", mirrored);
    set_node_ref(state, mirrored, "missing", deleted);
    dynamic::Library library;
    library.items.push_back(dynamic::Item{member, MatchTitle{}});
    library.fallback = fallback;
    edit_source(state, dynamic, [&](Source& s) {
        s.props.values["library"] = Value{PropertyOpaque{*json::to_document(library)}};
    });
    add_filter(state, camera, "Mask");
    edit_source(state, camera, [&](Source& s) {
        s.filters[0].props.values["mask"] = Value{PropertyNodeRef{mask}};
    });
    add_filter(state, top, "Key");
    edit_scene(state, top, [&](Scene& s) {
        s.filters[0].props.values["input"] = Value{PropertyNodeRef{filter_ref}};
    });

    add_layer(state, top, item_contents::Source{camera});
    add_layer(state, top, item_contents::Source{mirror});
    add_layer(state, top, item_contents::Scene{loop});
    add_layer(state, loop, item_contents::Scene{top});
    add_layer(state, loop, item_contents::Source{dynamic});
    add_layer(state, preview, item_contents::Source{preview_only});
    add_layer(state, pinned, item_contents::Source{pinned_only});  // on the main canvas layout
    const Uuid vertical = add_canvas(state, "Vertical", canvas_roles::Vertical{});
    Canvas vertical_canvas = **state.canvases.find(vertical);
    vertical_canvas.program = program_bindings::Pinned{pinned};
    state.canvases = std::move(state.canvases).set(vertical, share(vertical_canvas));
    state.preview = preview;

    const std::set<Uuid> program{camera,  mic,      mirror, mirrored,   deleted,    dynamic,
                                 member,  fallback, mask,   filter_ref, pinned_only};
    EXPECT_EQ(program_source_ids(state, 0), program);
    std::set<Uuid> active = program;
    active.insert(preview_only);
    EXPECT_EQ(active_source_ids(state, 0), active);
}

}  // namespace
}  // namespace tandra
