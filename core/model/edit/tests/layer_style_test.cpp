#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/edit/layers/layer_style.h"
#include "model/edit/layers/layer_transform_plans.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using json::testing::text_outcome;

Border border(std::vector<Rgba> colors, double width = 4) {
    Border b;
    b.width = width;
    b.colors = std::move(colors);
    return b;
}

const Rgba red{1, 0, 0, 1};
const Rgba blue{0, 0, 1, 1};

Look look_of(Shape shape, double radius, std::optional<Border> border) {
    Look look;
    look.shape = shape;
    look.radius = radius;
    look.border = std::move(border);
    return look;
}

LayerTransition fade(uint32_t ms) {
    LayerTransition t;
    t.duration_ms = ms;
    return t;
}

class LayerStyle : public ::testing::Test {
  protected:
    LayerStyle() : state(new_collection(1920, 1080, 30, "Scene")) {
        scene = state.scenes.begin()->first;
        picture = testing::add_source(state, "Picture");
        mic = testing::add_source(state, "Mic", "tandra.audio_input");
        testing::add_filter(state, picture, "Blur");
    }

    // A freely placed layer showing the picture, or `content`, edited by `edit`.
    Uuid layer(std::function<void(Item&)> edit = {},
               std::optional<ItemContent> content = std::nullopt) {
        const Uuid id = testing::add_layer(
            state, scene, content.value_or(ItemContent{item_contents::Source{picture}}));
        testing::edit_layer(state, id, [&](Item& item) {
            item.placement = Free{Transform{}};
            if (edit) {
                edit(item);
            }
        });
        return id;
    }

    ModelState state;
    Uuid scene;
    Uuid picture;
    Uuid mic;
};

TEST_F(LayerStyle, CopyingTakesWhatAppliesToTheLayer) {
    const Uuid styled = layer([](Item& i) {
        i.look = look_of(Shape::pill, 8, border({red}));
        i.crop = {.left = 3};
        i.blend = BlendMode::screen;
        i.opacity = 0.5;
        i.transitions.show = fade(200);
    });
    const std::vector<StylePart> all = {StylePart::border_shape, StylePart::border,
                                        StylePart::corners,      StylePart::effects,
                                        StylePart::crop,         StylePart::transform,
                                        StylePart::blend,        StylePart::transitions};
    const Style style = *copy_layer_style(state, styled, all);
    EXPECT_EQ(style.version, 1u);
    EXPECT_EQ(style.border, (BorderCopy{.border = border({red}), .with_colors = true}));
    EXPECT_EQ(style.corners, (Corners{.shape = Shape::pill, .radius = 8, .radii = {}}));
    ASSERT_TRUE(style.effects);
    ASSERT_EQ(style.effects->size(), 1u);
    EXPECT_EQ((*style.effects)[0].name, "Blur");
    EXPECT_EQ(style.crop, (CropPx{.left = 3}));
    EXPECT_EQ(style.transform, Transform{});
    EXPECT_EQ(style.blend, BlendMode::screen);
    EXPECT_EQ(style.opacity, 0.5);
    EXPECT_EQ(style.transitions->show, fade(200));
    EXPECT_EQ(style_parts(style), (std::vector<StylePart>{StylePart::border, StylePart::corners,
                                                           StylePart::effects, StylePart::crop,
                                                           StylePart::transform, StylePart::blend,
                                                           StylePart::transitions}));

    // A layer filling the canvas has no crop or size of its own.
    const Uuid full = layer([](Item& i) { i.placement = FullCanvas{}; });
    const Style filled = *copy_layer_style(state, full, {StylePart::crop, StylePart::blend});
    EXPECT_EQ(filled.crop, std::nullopt);
    EXPECT_EQ(style_parts(filled), std::vector<StylePart>{StylePart::blend});
}

TEST_F(LayerStyle, CopyErrorsNameTheFault) {
    const Uuid missing = new_id();
    const Uuid divider = layer({}, item_contents::Divider{});
    const Uuid sound = layer({}, item_contents::Source{mic});
    const Uuid full = layer([](Item& i) { i.placement = FullCanvas{}; });
    struct Row {
        Uuid layer;
        std::vector<StylePart> parts;
        std::string error;
    };
    const std::vector<Row> rows = {
        {missing, {StylePart::blend}, "there's no layer " + uuid_text(missing)},
        {divider, {StylePart::blend}, "a divider has no style to copy"},
        {sound, {StylePart::effects, StylePart::border, StylePart::corners},
         "nothing to copy: none of those parts apply to this layer"},
        {full, {StylePart::crop, StylePart::transform},
         "nothing to copy: none of those parts apply to this layer"},
    };
    for (const Row& row : rows) {
        const auto copied = copy_layer_style(state, row.layer, row.parts);
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error().message, row.error);
    }
    EXPECT_TRUE(copy_layer_style(state, sound, {StylePart::blend}));
}

TEST_F(LayerStyle, MergingALookKeepsWhatTheStyleDoesNotCarry) {
    const Look target = look_of(Shape::rounded, 6, border({red}));
    const Corners square{.shape = Shape::rounded, .radius = 0, .radii = {}};
    struct Row {
        std::optional<Look> target;
        Style style;
        std::optional<Look> merged;
    };
    const std::vector<Row> rows = {
        // Shape only: the target's colours stay, the rest of the border comes from the style.
        {target, Style{.border = BorderCopy{border({blue}, 9), false}},
         look_of(Shape::rounded, 6, border({red}, 9))},
        {target, Style{.border = BorderCopy{border({blue}, 9), true}},
         look_of(Shape::rounded, 6, border({blue}, 9))},
        // Without a border of its own the target takes the style's colours too.
        {std::nullopt, Style{.border = BorderCopy{border({blue}), false}},
         look_of(Shape::rounded, 0, border({blue}))},
        {target, Style{.corners = Corners{.shape = Shape::circle, .radius = 0, .radii = {}}},
         look_of(Shape::circle, 0, border({red}))},
        // Square corners and no border: no look at all.
        {target, Style{.border = BorderCopy{std::nullopt, true}, .corners = square}, std::nullopt},
        {target,
         Style{.border = BorderCopy{std::nullopt, true},
               .corners = Corners{.shape = Shape::rounded, .radius = 5,
                                  .radii = CornerRadii{0, 0, 0, 0}}},
         std::nullopt},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(merge_style_look(rows[i].target, rows[i].style), rows[i].merged) << "row " << i;
    }
}

TEST_F(LayerStyle, RestrictingKeepsColoursOnlyForTheWholeBorder) {
    const Style full{.border = BorderCopy{border({red}), true},
                     .corners = Corners{},
                     .blend = BlendMode::additive,
                     .opacity = 0.3};
    EXPECT_EQ(restrict_style(full, {StylePart::border_shape}).border,
              (BorderCopy{border({red}), false}));
    EXPECT_EQ(restrict_style(full, {StylePart::border, StylePart::border_shape}).border,
              (BorderCopy{border({red}), true}));
    const Style blend = restrict_style(full, {StylePart::blend});
    EXPECT_EQ(style_parts(blend), std::vector<StylePart>{StylePart::blend});
    EXPECT_EQ(blend.opacity, 0.3);
}

TEST_F(LayerStyle, PastingMakesOnlyTheCommandsThatChangeSomething) {
    const Uuid target = layer([](Item& i) {
        i.look = look_of(Shape::rounded, 4, border({red}));
        i.blend = BlendMode::normal;
        i.opacity = 0.5;
        i.transitions.show = fade(100);
        i.transitions.hide = fade(100);
    });
    const Style style{.border = BorderCopy{border({red}), true},
                      .corners = Corners{.shape = Shape::rounded, .radius = 4, .radii = {}},
                      .crop = CropPx{.top = 2},
                      .transform = Transform{},
                      .blend = BlendMode::lighten,
                      .opacity = 0.5,
                      .transitions = LayerTransitions{.show = fade(100), .hide = fade(300)}};
    const PastePlan plan = paste_layer_style(state, style, {target, target});
    EXPECT_EQ(plan.commands,
              (std::vector<Command>{
                  commands::SetCrop{.item = target, .crop = CropPx{.top = 2}},
                  commands::SetItemBlend{.item = target, .blend = BlendMode::lighten},
                  commands::SetItemTransition{.item = target, .show = false, .transition = fade(300)}}));
    ASSERT_EQ(plan.applied.size(), 1u);
    EXPECT_EQ(plan.applied[0].parts,
              (std::vector<StylePart>{StylePart::border, StylePart::corners, StylePart::crop,
                                      StylePart::transform, StylePart::blend,
                                      StylePart::transitions}));
    EXPECT_TRUE(plan.skipped.empty());
}

TEST_F(LayerStyle, PastingReportsWhatEachLayerCannotTake) {
    const Uuid missing = new_id();
    const Uuid divider = layer({}, item_contents::Divider{});
    const Uuid sound = layer({}, item_contents::Source{mic});
    const Uuid full = layer([](Item& i) { i.placement = FullCanvas{}; });
    const Uuid orphan = layer({}, item_contents::Source{new_id()});
    const Style style{
        .effects = std::vector<EffectCopy>{}, .crop = CropPx{}, .transform = Transform{}};
    const PastePlan plan = paste_layer_style(state, style, {missing, divider, sound, full, orphan});
    const auto skip = [](Uuid id, StylePart part, std::string reason) {
        return StyleSkipped{.item = id, .part = part, .reason = std::move(reason)};
    };
    EXPECT_EQ(plan.skipped,
              (std::vector<StyleSkipped>{
                  skip(missing, StylePart::effects, "not found"),
                  skip(missing, StylePart::crop, "not found"),
                  skip(missing, StylePart::transform, "not found"),
                  skip(divider, StylePart::effects, "divider"),
                  skip(divider, StylePart::crop, "divider"),
                  skip(divider, StylePart::transform, "divider"),
                  skip(sound, StylePart::effects, "sound only"),
                  skip(sound, StylePart::crop, "sound only"),
                  skip(sound, StylePart::transform, "sound only"),
                  skip(full, StylePart::crop, "fills the canvas"),
                  skip(full, StylePart::transform, "fills the canvas"),
                  skip(orphan, StylePart::effects, "no effects"),
              }));
    // The full-canvas layer still takes the (empty) effects: its source's chain is emptied.
    EXPECT_EQ(plan.commands,
              (std::vector<Command>{commands::SetFiltersRaw{.owner = picture, .filters = {}}}));
}

TEST_F(LayerStyle, PastedEffectsReplaceTheChainAndKeepTheIdsOfFiltersThatStay) {
    const Uuid other = testing::add_source(state, "Other");
    const Uuid kept = testing::add_filter(state, other, "Blur");
    testing::add_filter(state, other, "Sharpen");
    const Uuid target = layer({}, item_contents::Source{other});
    const auto style = copy_layer_style(state, layer(), {StylePart::effects});
    ASSERT_TRUE(style);

    const PastePlan plan = paste_layer_style(state, *style, {target});
    ASSERT_EQ(plan.commands.size(), 1u);
    const auto* replaced = std::get_if<commands::SetFiltersRaw>(&plan.commands[0]);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->owner, other);
    ASSERT_EQ(replaced->filters.size(), 1u);
    EXPECT_EQ(replaced->filters[0].id, kept);
    EXPECT_EQ(plan.applied.at(0).parts, std::vector<StylePart>{StylePart::effects});

    // Pasting the same effects again changes nothing, yet the part counts as applied.
    const PastePlan again = paste_layer_style(state, *style, {layer()});
    EXPECT_TRUE(again.commands.empty());
    EXPECT_EQ(again.applied.at(0).parts, std::vector<StylePart>{StylePart::effects});
}

TEST_F(LayerStyle, ATransformPastesOnlyOntoUnlockedLayers) {
    const Uuid free = layer();
    const Uuid locked = layer([](Item& i) { i.locked = true; });
    Transform moved;
    moved.pos = {0.25, 0.75};
    const Style style{.crop = CropPx{.left = 1}, .transform = moved, .blend = BlendMode::screen};
    const PastePlan plan = plan_set_transform(state, style, {locked, free, locked});
    EXPECT_EQ(plan.commands,
              (std::vector<Command>{commands::SetCrop{.item = free, .crop = CropPx{.left = 1}},
                                    commands::SetTransform{.item = free, .transform = moved}}));
    EXPECT_EQ(plan.skipped,
              (std::vector<StyleSkipped>{{locked, StylePart::crop, "lock"},
                                         {locked, StylePart::transform, "lock"}}));

    const auto copied = copy_transform(state, free, {locked});
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->commands.empty());  // same transform and crop already
    const Uuid full = layer([](Item& i) { i.placement = FullCanvas{}; });
    EXPECT_EQ(copy_transform(state, full, {free}).error().message,
              "nothing to copy: none of those parts apply to this layer");
}

TEST_F(LayerStyle, StylesReadFromEitherForm) {
    json::testing::expect_cases<Style>({
        {"{}", "ok {\"version\":1}"},
        {"[]", "ok {\"version\":1}"},
        {R"({"version":2,"opacity":3})", "ok {\"version\":2,\"opacity\":3.0}"},
        {R"([1,null,null,null,null,null,null,0.25])", "ok {\"version\":1,\"opacity\":0.25}"},
        {R"({"blend":null})", "ok {\"version\":1}"},
        {R"({"corners":["circle"]})",
         "invalid length 1, expected struct Corners with 3 elements at line 1 column 21"},
        {R"({"border":{"with_colors":true}})",
         "ok {\"version\":1,\"border\":{\"border\":null,\"with_colors\":true}}"},
        {"[3]", "ok {\"version\":3}"},
        {R"({"border_shape":true,"blend":null,"corners":null,"transitions":null})",
         "ok {\"version\":1}"},
        {R"({"version":null})", "invalid type: null, expected u32 at line 1 column 15"},
        {R"({"version":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 13"},
        {R"({"blend":"overlay"})",
         "unknown variant `overlay`, expected one of `normal`, `additive`, `subtract`, `screen`, "
         "`multiply`, `lighten`, `darken` at line 1 column 18"},
        {"[1,null,null,null,null,null,null,null,null,null]",
         "trailing characters at line 1 column 44",
         "invalid length 10, expected fewer elements in array"},
        {R"({"opacity":1,"opacity":2})", "duplicate field `opacity` at line 1 column 23",
         "ok {\"version\":1,\"opacity\":2.0}"},
        {"5", "invalid type: integer `5`, expected struct Style at line 1 column 1"},
        {R"({"corners":{"shape":"circle"}})", "missing field `radius` at line 1 column 29"},
        {R"({"corners":{"radius":8}})", "missing field `shape` at line 1 column 23"},
        {R"({"corners":["circle",12]})",
         "ok {\"version\":1,\"corners\":{\"shape\":\"circle\",\"radius\":12.0}}"},
        {R"({"corners":[]})",
         "invalid length 0, expected struct Corners with 3 elements at line 1 column 13"},
        {R"({"corners":["circle",12,[1,2,3,4],5]})", "trailing characters at line 1 column 35",
         "invalid length 4, expected fewer elements in array"},
    });
}

}  // namespace
}  // namespace tandra
