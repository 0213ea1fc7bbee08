// Name and filter look-ups: live names, aliases, name keys, OBS names and free names.

#include <gtest/gtest.h>

#include "model/state/model_queries.h"
#include "tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_alias;
using testing::add_filter;
using testing::add_scene;
using testing::add_source;
using testing::main_canvas_id;

const Namespace inputs = namespaces::Inputs{};
const Namespace canvases = namespaces::Canvases{};

TEST(ModelQueryNames, ResolveRefByNameSearchesSourcesThenScenesByKey) {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    const Uuid scene = add_scene(state, "Camera");
    const Uuid source = add_source(state, "CAMERA");  // made later, still found first
    EXPECT_EQ(resolve_ref_by_name(state, inputs, name_key("camera")), source);
    EXPECT_EQ(resolve_ref_by_name(state, inputs, name_key(" intro ")),
              *state.program.find(main_canvas_id(state)));
    EXPECT_EQ(resolve_ref_by_name(state, canvases, name_key("main")), main_canvas_id(state));
    EXPECT_EQ(resolve_ref_by_name(state, canvases, name_key("camera")), std::nullopt);
    EXPECT_EQ(resolve_ref_by_name(state, namespaces::Rules{}, name_key("camera")), std::nullopt);
    EXPECT_NE(scene, source);
}

TEST(ModelQueryNames, NameIsFreeWhenNoCanvasSourceOrSceneHasItsKey) {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    add_source(state, "Straße");
    const struct {
        std::string_view proposal;
        bool free;
    } cases[] = {{"Outro", true}, {"MAIN", false}, {" intro", false},
                 {"STRASSE", false}, {"", false},   {"\x01", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(name_is_free(parse_name(c.proposal), state), c.free) << c.proposal;
    }
}

TEST(ModelQueryNames, ResolveNameTriesLiveNamesAliasesThenKeys) {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    const Uuid camera = add_source(state, "Camera");
    const Uuid old_target = add_source(state, "Old");
    const Uuid retired = add_source(state, "Retired");
    add_alias(state, inputs, "camera", old_target);   // same key as a live name
    add_alias(state, inputs, "Gone", retired);
    add_alias(state, inputs, "GONE", old_target);
    const struct {
        std::string_view text;
        NameResolution answer;
    } cases[] = {
        {" Camera ", {camera, NameMatch::current_name}},
        {"camera", {old_target, NameMatch::alias}},    // exact alias beats the key
        {"CAMERA", {camera, NameMatch::name_key}},
        {"Gone", {retired, NameMatch::alias}},
        {"gone", {old_target, NameMatch::alias}},      // the first alias of the key: GONE
        {"Nobody", {std::nullopt, NameMatch::not_found}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolve_name(state, inputs, c.text), c.answer) << c.text;
    }
    add_alias(state, namespaces::Rules{}, "Rule", camera);
    EXPECT_EQ(resolve_name(state, namespaces::Rules{}, "rule"),
              (NameResolution{camera, NameMatch::alias}));
    EXPECT_EQ(resolve_name(state, canvases, "main"),
              (NameResolution{main_canvas_id(state), NameMatch::name_key}));
}

TEST(ModelQueryNames, ObsNameUsesAnObsAliasThatStillLeadsToTheNode) {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    const Uuid camera = add_source(state, "Camera");
    add_alias(state, inputs, "Cam", camera);  // not from OBS
    EXPECT_EQ(obs_name(state, camera)->text(), "Camera");
    add_alias(state, inputs, "Webcam", camera, true);
    EXPECT_EQ(obs_name(state, camera)->text(), "Webcam");

    add_source(state, "Webcam");  // a live node took the alias's name
    EXPECT_EQ(obs_name(state, camera)->text(), "Camera");
    add_alias(state, canvases, "Landscape", main_canvas_id(state), true);
    EXPECT_EQ(obs_name(state, main_canvas_id(state))->text(), "Landscape");
    EXPECT_EQ(obs_name(state, new_id()), std::nullopt);
}

TEST(ModelQueryNames, UniqueNameNumbersATakenName) {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    add_source(state, "Camera");
    add_source(state, "camera (2)");
    EXPECT_EQ(unique_name(state, inputs, "  Camera "), "Camera (3)");
    EXPECT_EQ(unique_name(state, inputs, " Free "), "Free");
    EXPECT_TRUE(name_taken(state, inputs, "CAMERA"));
    EXPECT_FALSE(name_taken(state, canvases, "Camera"));

    const Uuid scene = *state.program.find(main_canvas_id(state));
    add_filter(state, scene, "Blur");
    const Namespace filters = namespaces::FiltersOf{scene};
    EXPECT_TRUE(name_taken(state, filters, "BLUR"));
    EXPECT_EQ(unique_name(state, filters, "blur"), "blur (2)");
    EXPECT_FALSE(name_taken(state, namespaces::FiltersOf{new_id()}, "Blur"));
}

TEST(ModelQueryNames, FiltersAreFoundInSourcesThenScenes) {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    const Uuid scene = *state.program.find(main_canvas_id(state));
    const Uuid source = add_source(state, "Camera");
    const Uuid on_scene = add_filter(state, scene, "Glow");
    add_filter(state, source, "Blur");
    const Uuid second = add_filter(state, source, "Sharpen");

    EXPECT_EQ(locate_filter(state, second), (FilterLocation{source, 1}));
    EXPECT_EQ(locate_filter(state, on_scene), (FilterLocation{scene, 0}));
    EXPECT_EQ(locate_filter(state, new_id()), std::nullopt);
    EXPECT_EQ(find_filter(state, second)->name, "Sharpen");
    EXPECT_EQ(find_filter(state, new_id()), nullptr);
    EXPECT_EQ(filters_of(state, source)->size(), 2u);
    EXPECT_EQ(filters_of(state, scene)->size(), 1u);
    EXPECT_EQ(filters_of(state, new_id()), nullptr);
}

TEST(ModelQueryNames, FilterNamesResolveExactlyThenByLowerCase) {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    const Uuid source = add_source(state, "Camera");
    const Uuid other = add_source(state, "Other");
    const Uuid upper = add_filter(state, source, "Blur");
    const Uuid lower = add_filter(state, source, "blur");
    const Uuid glow = add_filter(state, source, "Glow");
    const Uuid elsewhere = add_filter(state, other, "Elsewhere");
    const Namespace filters = namespaces::FiltersOf{source};
    add_alias(state, filters, "Shine", glow);
    add_alias(state, filters, "Moved", elsewhere);  // its target left this chain
    const struct {
        std::string_view text;
        std::optional<Uuid> exact;
        std::optional<Uuid> any_case;
    } cases[] = {
        {"blur", lower, lower},  {"BLUR", std::nullopt, upper}, {" Glow ", glow, glow},
        {"Shine", glow, glow},   {"SHINE", std::nullopt, glow}, {"Moved", std::nullopt, std::nullopt},
        {"Nothing", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolve_filter_name(state, source, c.text), c.exact) << c.text;
        EXPECT_EQ(resolve_filter_by_name(state, source, c.text), c.any_case) << c.text;
    }
    EXPECT_EQ(resolve_filter_by_name(state, new_id(), "Blur"), std::nullopt);

    EXPECT_EQ(obs_filter_name(state, source, glow), "Glow");
    add_alias(state, filters, "Old glow", glow, true);
    EXPECT_EQ(obs_filter_name(state, source, glow), "Old glow");
    add_alias(state, filters, "Blur", glow, true);  // a filter has that name now
    EXPECT_EQ(obs_filter_name(state, source, glow), "Old glow");
    add_alias(state, filters, "A blur", upper, true);
    EXPECT_EQ(obs_filter_name(state, source, upper), "A blur");
    EXPECT_EQ(obs_filter_name(state, other, glow), std::nullopt);
}

}  // namespace
}  // namespace tandra
