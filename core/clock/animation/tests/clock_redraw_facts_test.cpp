// The clock asks the renderer's redraw test with the facts it has: each names the cause the
// renderer would, and a still collection gives none.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock/animation/clock_redraw_facts.h"
#include "clock/animation/collection_activity.h"
#include "clock/animation/is_animating.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/generated/visualizer/visualizer_registry.h"

namespace tandra::clock {
namespace {

using namespace tandra::testing;

constexpr int64_t now = 10'000;

struct FactRow {
    std::string what;
    std::function<void(ModelState&, const Uuid& scene, AnimationSignals&)> change;
    std::optional<render::RedrawCause> cause;
};

TEST(ClockRedrawFacts, EachFactTheClockHasNamesTheRenderersCause) {
    using render::RedrawCause;
    const std::vector<FactRow> rows = {
        {"a still picture", [](ModelState&, const Uuid&, AnimationSignals&) {}, std::nullopt},
        {"a scene filter's fade 1 ms before its end",
         [](ModelState& state, const Uuid& scene, AnimationSignals&) {
             add_filter(state, scene, "Blur");
             edit_scene(state, scene, [](Scene& s) {
                 s.filters[0].fades.emplace("radius", Fade{0, now - 999, 1000, {}});
             });
         },
         RedrawCause::FilterFade},
        {"a source filter's fade at its end",
         [](ModelState& state, const Uuid&, AnimationSignals&) {
             const Uuid colour = add_source(state, "Colour");
             edit_source(state, colour, [](Source& s) {
                 Filter filter;
                 filter.id = new_id();
                 filter.type_id = "tandra.filter.blur";
                 filter.fades.emplace("radius", Fade{0, now - 1000, 1000, {}});
                 s.filters.push_back(filter);
             });
         },
         std::nullopt},
        {"a filter that moves by itself",
         [](ModelState& state, const Uuid&, AnimationSignals&) {
             const Uuid colour = add_source(state, "Colour");
             edit_source(state, colour, [](Source& s) {
                 Filter filter;
                 filter.id = new_id();
                 filter.type_id = "tandra.filter.scroll";
                 filter.props.values.insert_or_assign("speed_x", Value(40.0));
                 s.filters.push_back(filter);
             });
         },
         RedrawCause::FilterTimers},
        {"an ambient tint easing",
         [](ModelState&, const Uuid&, AnimationSignals& s) { s.ambient_tints_moving = true; },
         RedrawCause::AmbientTints},
        {"an aurora's glow easing",
         [](ModelState&, const Uuid&, AnimationSignals& s) { s.aurora_fading = true; },
         RedrawCause::Aurora},
        {"a text typing itself in",
         [](ModelState& state, const Uuid&, AnimationSignals&) {
             state.typing =
                 std::move(state.typing).set(new_id(), Typing{"Hi", now - 1000, 0, 2000});
         },
         RedrawCause::TextEffects},
        {"a visualizer hearing sound",
         [](ModelState&, const Uuid&, AnimationSignals& s) { s.visualizer_hears_sound = true; },
         RedrawCause::Visualizer},
    };
    for (const FactRow& row : rows) {
        SCOPED_TRACE(row.what);
        ModelState state = new_collection(64, 36, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        AnimationSignals signals;
        row.change(state, scene, signals);
        signals.drawn_texts_fingerprint = timers_and_texts_fingerprint(state);
        const render::RedrawFacts facts = clock_redraw_facts(state, now, signals);
        EXPECT_EQ(render::redraw_cause(facts), row.cause);
        // The renderer's own flag and the facts only it has are never claimed by the clock.
        EXPECT_FALSE(facts.redraw_flag);
        EXPECT_FALSE(facts.pictures_pending);
        EXPECT_EQ(is_animating(state, now, signals), row.cause.has_value());
        // The log names the same cause.
        EXPECT_EQ(animation_cause(state, now, signals),
                  row.cause ? std::optional(render::redraw_cause_name(*row.cause)) : std::nullopt);
    }
}

struct CauseRow {
    std::string what;
    std::function<void(ModelState&, const Uuid& scene, AnimationSignals&)> change;
    std::optional<std::string_view> cause;
};

// The clock's own tests come before the renderer's and name themselves; the first that holds is
// the one named.
TEST(ClockRedrawFacts, TheClocksOwnTestsNameTheirCause) {
    const auto text_drawn = [](ModelState& state, AnimationSignals& signals) {
        const Uuid text = add_source(state, "Words", "tandra.text");
        set_source_property(state, text, "text", Value(PropertyText{"Hello"}));
        signals.drawn_texts_fingerprint = timers_and_texts_fingerprint(state);
        return text;
    };
    const std::vector<CauseRow> rows = {
        {"a text drawn as it stands",
         [&](ModelState& state, const Uuid&, AnimationSignals& signals) {
             text_drawn(state, signals);
         },
         std::nullopt},
        {"a text edited since it was drawn",
         [&](ModelState& state, const Uuid&, AnimationSignals& signals) {
             const Uuid text = text_drawn(state, signals);
             set_source_property(state, text, "text", Value(PropertyText{"Hello again"}));
         },
         "timer or text not drawn yet"},
        {"a transition running over an edited text",
         [&](ModelState& state, const Uuid&, AnimationSignals& signals) {
             const Uuid text = text_drawn(state, signals);
             set_source_property(state, text, "text", Value(PropertyText{"Hello again"}));
             signals.transition_running = true;
         },
         "transition running"},
        {"a filter's fade beside a text drawn as it stands",
         [&](ModelState& state, const Uuid& scene, AnimationSignals& signals) {
             add_filter(state, scene, "Blur");
             edit_scene(state, scene, [](Scene& s) {
                 s.filters[0].fades.emplace("radius", Fade{0, now - 10, 1000, {}});
             });
             text_drawn(state, signals);
         },
         "filter fade"},
    };
    for (const CauseRow& row : rows) {
        SCOPED_TRACE(row.what);
        ModelState state = new_collection(64, 36, 30, "Scene");
        const Uuid scene = state.program.begin()->second;
        AnimationSignals signals;
        signals.drawn_texts_fingerprint = timers_and_texts_fingerprint(state);
        row.change(state, scene, signals);
        EXPECT_EQ(animation_cause(state, now, signals), row.cause);
        EXPECT_EQ(is_animating(state, now, signals), row.cause.has_value());
    }
}

TEST(ClockRedrawFacts, AVisualizerOnlyMovesTheCollectionThatShowsOne) {
    ModelState bars = new_collection(64, 36, 30, "Scene");
    add_layer(bars, bars.program.begin()->second,
              item_contents::Source{add_source(bars, "Bars", "tandra.visualizer")});
    const ModelState plain = new_collection(64, 36, 30, "Scene");
    AnimationSignals signals;
    visualizer::VisualizerRegistry& registry = visualizer::visualizer_registry();
    registry.set_animating(true);
    const bool shown = clock_redraw_facts(bars, now, signals).visualizer_showing;
    const bool elsewhere = clock_redraw_facts(plain, now, signals).visualizer_showing;
    registry.set_animating(false);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(elsewhere);
    EXPECT_FALSE(clock_redraw_facts(bars, now, signals).visualizer_showing);
}

}  // namespace
}  // namespace tandra::clock
