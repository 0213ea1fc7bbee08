// A scene's OBS Move filters become framings of the layers they move: the stored place, crop,
// duration and easing, each combined with the item's own values as the filter's signs say.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "import-obs/scenes/move_framings.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace move_framings_cases {


std::vector<MoveFraming> framings(std::string_view filters, std::string_view item,
                                  ImportReport& report) {
    const json::Value container =
        fx::parsed(std::string(R"({"name":"Main","filters":)") + std::string(filters) + "}");
    return convert_move_framings(container, fx::parsed(item), 1000, "Main", report);
}

std::string move(std::string_view settings, std::string_view name = "Move") {
    return std::string(R"({"id":"move_source_filter","name":")") + std::string(name) +
           R"(","settings":{"source":"Cam",)" + std::string(settings) + "}}";
}

constexpr std::string_view cam = R"({"name":"Cam","pos":{"x":200,"y":300},"crop_left":5})";

TEST(ObsMoveFramings, PositionsAndCropsMeetTheItemsOwnBySign) {
    struct Case {
        std::string_view settings;
        std::pair<double, double> pos;  // pixels
        uint32_t crop_left;
    };
    const Case cases[] = {
        {R"("transform_relative":true,"pos":{"x":100,"y":0,"x_sign":"*"})", {300, 300}, 5},
        {R"("pos":{"x":2,"x_sign":"*","y":50,"y_sign":"-"})", {400, 250}, 5},
        {R"("pos":{"x":0,"x_sign":"/"})", {200, 300}, 5},
        {R"("pos":{"x":7,"x_sign":","})", {7, 300}, 5},
        {R"("crop":{"left":10,"left_sign":"+"})", {200, 300}, 15},
        {R"("crop":{"left":2.5})", {200, 300}, 3},
        {R"("crop":{"left":-4})", {200, 300}, 0},
        {R"("crop_left":40)", {200, 300}, 40},
    };
    for (const Case& c : cases) {
        ImportReport report;
        const std::vector<MoveFraming> made =
            framings("[" + move(c.settings) + "]", cam, report);
        ASSERT_EQ(made.size(), 1u) << c.settings;
        const Transform& t = std::get<Free>(made[0].framing.placement).transform;
        EXPECT_NEAR(t.pos.first, c.pos.first / 1000, 1e-12) << c.settings;
        EXPECT_NEAR(t.pos.second, c.pos.second / 1000, 1e-12) << c.settings;
        EXPECT_EQ(made[0].framing.crop.left, c.crop_left) << c.settings;
    }
}

TEST(ObsMoveFramings, DurationEasingNamesAndWhichFiltersCount) {
    struct Case {
        std::string_view settings;
        uint32_t ms;
        Easing easing;
    };
    for (const Case& c : {
             Case{R"("custom_duration":false,"duration":900)", 300, {Curve::cubic, EaseMode::in_out}},
             Case{R"("custom_duration":true,"duration":90000)", 60000,
                  {Curve::cubic, EaseMode::in_out}},
             Case{R"("easing_match":0,"easing_function_match":9)", 300,
                  {Curve::linear, EaseMode::in_out}},
             Case{R"("easing_match":2,"easing_function_match":9)", 300, {Curve::bounce, EaseMode::out}},
             Case{R"("easing_match":-1,"duration":-5)", 300, {Curve::cubic, EaseMode::in_out}},
         }) {
        ImportReport report;
        const std::vector<MoveFraming> made = framings("[" + move(c.settings) + "]", cam, report);
        ASSERT_EQ(made.size(), 1u) << c.settings;
        EXPECT_EQ(made[0].framing.duration_ms, c.ms) << c.settings;
        EXPECT_EQ(made[0].framing.easing, c.easing) << c.settings;
    }

    ImportReport report;
    const std::vector<MoveFraming> made = framings(
        "[" + move(R"("pos":{"x":1})", "Wide") + "," + move(R"("transform":false)", "Off") + "," +
            R"({"id":"move_source_filter","name":"Other","settings":{"source":"cam"}},)" +
            move(R"("pos":{"x":2})", "wide") + "]",
        cam, report);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].framing.name, "Wide");
    EXPECT_EQ(made[1].framing.name, "wide (2)");
    EXPECT_EQ(made[1].filter_name, "wide");
    EXPECT_EQ(report.filters_imported.at("move_source_filter"), 2u);
    EXPECT_EQ(report.name_changes,
              (std::vector<ImportReport::NameChange>{
                  {"framing of \"Cam\" in \"Main\"", "wide", "wide (2)"}}));
}

TEST(ObsMoveFramings, TheLayerPhaseGivesEachLayerItsFramings) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"color_source","name":"Cam","uuid":"31111111-2222-4333-8444-555555555555"},
        {"id":"scene","name":"Main","filters":[
            {"id":"move_source_filter","name":"Close","settings":{"source":"Cam",
             "scale":{"x":2,"y":2},"bounds":{"x":100,"y":100}}}],
         "settings":{"items":[{"source_uuid":"31111111-2222-4333-8444-555555555555","name":"Cam",
                               "align":10,"bounds_type":2,"bounds":{"x":50,"y":50}}]}}]})");
    const std::vector<Item>& main = fx::layers_of(done.collection, "Main");
    ASSERT_EQ(main.size(), 1u);
    ASSERT_EQ(main[0].framings.size(), 1u);
    const Transform& t = std::get<Free>(main[0].framings[0].placement).transform;
    EXPECT_EQ(t.anchor, (std::pair<double, double>{1, 1}));
    ASSERT_TRUE(t.bounds.has_value());
    EXPECT_EQ(t.bounds->kind, BoundsKind::fit);
    EXPECT_NEAR(t.bounds->size.first, 100.0 / 1080, 1e-12);
    EXPECT_EQ(t.scale, (std::pair<double, double>{2, 2}));
    // Counted once, as a framing, not again among the scene's filters.
    EXPECT_EQ(done.report.filters_imported.at("move_source_filter"), 1u);
    EXPECT_TRUE(done.report.missing_filters.empty());
}

}  // namespace move_framings_cases
}  // namespace
}  // namespace tandra
