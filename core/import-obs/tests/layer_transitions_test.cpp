// An OBS item's show and hide transitions become the layer's own, each with its report line.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import-obs/scenes/layer_transitions.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace layer_transitions_cases {


struct Side {
    LayerEffect effect;
    Edge edge;
    LayerEase ease;
    uint32_t duration_ms;
};

struct TransitionCase {
    std::string_view side;  // the "show_transition" or "hide_transition" object
    bool showing;
    std::optional<Side> want;
    std::string_view line;  // empty: none
};

TEST(ObsLayerTransitions, EachOBSTransitionPlaysAsTheNearestLayerTransition) {
    constexpr auto fade = LayerEffect::fade;
    constexpr auto slide = LayerEffect::slide;
    constexpr auto wipe = LayerEffect::wipe;
    constexpr auto zoom = LayerEffect::zoom;
    constexpr auto linear = LayerEase::linear;
    constexpr auto smooth = LayerEase::ease_in_out;
    const TransitionCase cases[] = {
        {R"({"id":"fade_transition","duration":300})", true, Side{fade, Edge::left, linear, 300},
         R"(Layer "Cam" in "Main" shows with Fade, 300 ms)"},
        {R"({"id":"slide_transition","duration":500,"transition":{"direction":"left"}})", false,
         Side{slide, Edge::left, smooth, 500},
         R"(Layer "Cam" in "Main" hides with Slide to the left, 500 ms)"},
        {R"({"id":"slide_transition","duration":500,"transition":{"direction":"left"}})", true,
         Side{slide, Edge::right, smooth, 500},
         R"(Layer "Cam" in "Main" shows with Slide from the right, 500 ms)"},
        {R"({"id":"slide_transition","duration":500,"transition":{"direction":"up"}})", true,
         Side{slide, Edge::bottom, smooth, 500}, ""},
        {R"({"id":"wipe_transition","duration":45000})", false,
         Side{wipe, Edge::right, linear, 20000},
         R"(Layer "Cam" in "Main" hides with Wipe to the right, 20000 ms)"},
        {R"({"id":"swipe_transition","duration":100,"transition":{"swipe_in":true,
            "direction":"down"}})", true, Side{slide, Edge::bottom, smooth, 100}, ""},
        {R"({"id":"swipe_transition","duration":100,"transition":{"direction":"down"}})", true,
         Side{wipe, Edge::top, smooth, 100}, ""},
        {R"({"id":"swipe_transition","duration":100,"transition":{"swipe_in":true,
            "direction":"right"}})", false, Side{wipe, Edge::left, smooth, 100}, ""},
        {R"({"id":"swipe_transition","duration":100,"transition":{"direction":"right"}})",
         false, Side{slide, Edge::right, smooth, 100}, ""},
        {R"({"id":"move_transition","duration":400})", true,
         Side{slide, Edge::left, smooth, 400}, ""},
        {R"({"id":"move_transition","duration":400})", false,
         Side{slide, Edge::right, smooth, 400}, ""},
        // 0x40 or 0x02 says the position is an edge; 0x04 left, 0x08 right, 0x10 top, 0x20 bottom.
        {R"({"id":"move_transition","duration":400,"transition":{"position_in":68}})", true,
         Side{slide, Edge::left, smooth, 400}, ""},
        {R"({"id":"move_transition","duration":400,"transition":{"position_in":96}})", true,
         Side{slide, Edge::bottom, smooth, 400}, ""},
        {R"({"id":"move_transition","duration":400,"transition":{"position_in":18}})", true,
         Side{slide, Edge::top, smooth, 400}, ""},
        {R"({"id":"move_transition","duration":400,"transition":{"position_in":66}})", true,
         Side{zoom, Edge::left, smooth, 400}, ""},
        {R"({"id":"move_transition","duration":400,"transition":{"position_in":24}})", true,
         Side{zoom, Edge::left, smooth, 400}, ""},
        {R"({"id":"move_transition","duration":400,"transition":{"position_in":0}})", true,
         Side{zoom, Edge::left, smooth, 400}, ""},
        {R"({"id":"move_transition","duration":400,"transition":{"position_in":0,
            "zoom_in":false}})", true, Side{fade, Edge::left, smooth, 400}, ""},
        {R"({"id":"move_transition","duration":400,"transition":{"position_out":0,
            "zoom_out":150}})", false, Side{fade, Edge::left, smooth, 400}, ""},
        {R"({"id":"move_transition","duration":400,"transition":{"position_out":0,
            "zoom_out":50}})", false, Side{zoom, Edge::left, smooth, 400}, ""},
        {R"({"id":"luma_wipe_transition","duration":800})", true,
         Side{fade, Edge::left, linear, 800},
         R"(Layer "Cam" in "Main" shows with Fade, 800 ms (OBS's luma_wipe_transition played as a fade))"},
        {R"({"id":"cut_transition","duration":800})", true, std::nullopt, ""},
        {R"({"id":"fade_transition","duration":0})", true, std::nullopt, ""},
        {R"({"id":"fade_transition","duration":-5})", true, std::nullopt, ""},
        {R"({"id":"fade_transition","duration":300.0})", true, std::nullopt, ""},
        {R"({"duration":300})", true, std::nullopt, ""},
        {R"("fade_transition")", true, std::nullopt, ""},
    };
    for (const TransitionCase& c : cases) {
        const std::string item = std::string(R"({")") +
                                 (c.showing ? "show_transition" : "hide_transition") + "\":" +
                                 std::string(c.side) + "}";
        std::vector<std::string> notes;
        const LayerTransitions got =
            convert_layer_transitions(fx::parsed(item), "Cam", "Main", notes);
        const std::optional<LayerTransition>& side = c.showing ? got.show : got.hide;
        EXPECT_FALSE(c.showing ? got.hide : got.show) << c.side;
        ASSERT_EQ(side.has_value(), c.want.has_value()) << c.side;
        if (!c.want) {
            EXPECT_TRUE(notes.empty()) << c.side;
            continue;
        }
        EXPECT_EQ(side->effect, c.want->effect) << c.side;
        EXPECT_EQ(side->edge, c.want->edge) << c.side;
        EXPECT_EQ(side->ease, c.want->ease) << c.side;
        EXPECT_EQ(side->duration_ms, c.want->duration_ms) << c.side;
        EXPECT_EQ(side->delay_ms, 0u);
        EXPECT_FALSE(side->reverse);
        ASSERT_EQ(notes.size(), 1u) << c.side;
        if (!c.line.empty()) {
            EXPECT_EQ(notes[0], c.line);
        }
    }
}

TEST(ObsLayerTransitions, TheLayerPhaseKeepsBothSidesAndTheReportJoinsTheirLines) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"color_source","name":"Card","uuid":"31111111-2222-4333-8444-555555555555"},
        {"id":"scene","name":"Main","settings":{"items":[
            {"source_uuid":"31111111-2222-4333-8444-555555555555","name":"Card",
             "show_transition":{"id":"fade_transition","duration":250},
             "hide_transition":{"id":"wipe_transition","duration":600}}]}}]})");
    const std::vector<Item>& layers = fx::layers_of(done.collection, "Main");
    ASSERT_EQ(layers.size(), 1u);
    ASSERT_TRUE(layers[0].transitions.show && layers[0].transitions.hide);
    EXPECT_EQ(layers[0].transitions.show->duration_ms, 250u);
    EXPECT_EQ(layers[0].transitions.hide->effect, LayerEffect::wipe);
    EXPECT_NE(write_import_report(done.report)
                  .find("  Transitions: Layer \"Card\" in \"Main\" shows with Fade, 250 ms; Layer "
                        "\"Card\" in \"Main\" hides with Wipe to the right, 600 ms; default \"Fade\", 300 ms\n"),
              std::string::npos)
        << write_import_report(done.report);
}

}  // namespace layer_transitions_cases
}  // namespace
}  // namespace tandra
