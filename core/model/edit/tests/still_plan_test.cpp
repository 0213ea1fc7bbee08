#include "model/edit/sources/still_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "json/testing/record_test_support.h"
#include "json/value.h"
#include "model/commands/command.h"
#include "model/automation/condition.h"
#include "model/records/layers/crop.h"
#include "model/records/layers/item.h"
#include "model/records/layers/item_content.h"
#include "model/records/values/name.h"
#include "model/state/model_queries.h"
#include "model/state/model_state.h"
#include "model/records/values/new_id.h"
#include "model/records/layers/placement.h"
#include "model/records/values/property_value.h"
#include "model/records/automation/shot.h"
#include "model/records/sources/source.h"
#include "model/records/automation/still_into.h"
#include "model/records/layers/transform.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace testing;

class StillPlans : public ::testing::Test {
  protected:
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid intro = state.scenes.begin()->first;
    Uuid cam = add_source(state, "Cam", "tandra.camera");
    Uuid picture = add_source(state, "Logo", "tandra.image");

    // The plan's two commands when it makes a new layer.
    static std::pair<commands::CreateSource, commands::AddItem> new_layer(const StillPlan& plan) {
        EXPECT_EQ(plan.commands.size(), 2u);
        return {std::get<commands::CreateSource>(plan.commands.at(0)),
                std::get<commands::AddItem>(plan.commands.at(1))};
    }
};

TEST_F(StillPlans, RefusalsComeInOrderBeforeAnythingIsPlanned) {
    const Uuid text = add_source(state, "Title", "tandra.text");
    ModelState no_program = state;
    no_program.program = {};
    ModelState no_canvas = state;
    no_canvas.canvases = {};
    struct Case {
        const ModelState* state;
        Shot shot;
        StillInto into;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {&state, ShotScene{new_id()}, StillIntoNewLayer{}, "that scene isn't in the collection"},
        {&state, ShotSource{new_id()}, StillIntoNewLayer{}, "that source isn't in the collection"},
        // Refused before the (missing) target is looked at.
        {&state, ShotCaptures{}, StillIntoSource{new_id()},
         "a still is taken of one source, a scene or what's on air"},
        {&state, ShotProgram{}, StillIntoSource{new_id()},
         "that picture source isn't in the collection"},
        {&state, ShotProgram{}, StillIntoSource{text}, "a still goes into a picture source"},
        {&state, ShotProgram{}, StillIntoNewLayer{new_id(), std::nullopt, false},
         "the scene for the still isn't in the collection"},
        {&no_canvas, ShotProgram{}, StillIntoNewLayer{}, "no canvas"},
        {&no_program, ShotProgram{}, StillIntoNewLayer{}, "nothing is on air to add the still to"},
    };
    for (const Case& c : cases) {
        const auto plan = plan_still(*c.state, c.shot, "/stills/a.png", c.into);
        ASSERT_FALSE(plan.has_value()) << c.refusal;
        EXPECT_EQ(plan.error(), c.refusal);
        const std::optional<std::string> checked =
            check_ref_in_collection(*c.state, c.shot).or_else([&] {
                return check_still_into(*c.state, c.into);
            });
        EXPECT_EQ(checked, c.refusal);
    }
    // A named scene needs nothing on air.
    EXPECT_TRUE(plan_still(no_program, ShotProgram{}, "/a.png",
                           StillIntoNewLayer{intro, std::nullopt, false}));
}

TEST_F(StillPlans, ExistingPictureSourceIsPointedAtTheFile) {
    const auto plan =
        plan_still(state, ShotSource{cam}, "C:\\stills\\a.png", StillIntoSource{picture});
    ASSERT_TRUE(plan) << plan.error();
    EXPECT_EQ(*plan, (StillPlan{{commands::SetProperty{picture, "file",
                                                       Value{PropertyPath{"C:\\stills\\a.png"}}}},
                                picture}));
}

TEST_F(StillPlans, ProgramStillCoversTheSceneOnAirUnderAFreeName) {
    const auto first =
        plan_still(state, ShotProgram{}, "/a.png", StillIntoNewLayer{std::nullopt, "  ", false});
    ASSERT_TRUE(first) << first.error();
    const auto [create, add] = new_layer(*first);
    EXPECT_EQ(create.id, first->source);
    EXPECT_EQ(create.type_id, "tandra.image");
    EXPECT_EQ(create.name, "Still of Program");  // a blank name counts as none
    EXPECT_EQ(create.props.values.at("file"), Value{PropertyPath{"/a.png"}});
    EXPECT_FALSE(create.audio);
    EXPECT_EQ(add.scene, intro);
    EXPECT_EQ(add.canvas, main_canvas_id(state));
    EXPECT_FALSE(add.index);
    Item expected;
    expected.id = add.item.id;
    expected.content = item_contents::Source{create.id};
    expected.placement = FullCanvas{};
    EXPECT_EQ(add.item, expected);
    EXPECT_NE(add.item.id, create.id);

    add_source(state, "still of program");  // the name key is taken: numbered
    const auto second = plan_still(state, ShotProgram{}, "/b.png",
                                   StillIntoNewLayer{std::nullopt, std::nullopt, true});
    ASSERT_TRUE(second);
    EXPECT_EQ(new_layer(*second).first.name, "Still of Program (2)");
    EXPECT_FALSE(new_layer(*second).second.item.visible);

    const auto named = plan_still(state, ShotScene{intro}, "/c.png",
                                  StillIntoNewLayer{std::nullopt, " Freeze ", false});
    ASSERT_TRUE(named);
    EXPECT_EQ(new_layer(*named).first.name, "Freeze");
    const auto of_scene = plan_still(state, ShotScene{intro}, "/c.png", StillIntoNewLayer{});
    ASSERT_TRUE(of_scene);
    EXPECT_EQ(new_layer(*of_scene).first.name, "Still of Intro");
    EXPECT_EQ(new_layer(*of_scene).second.item.placement, Placement{FullCanvas{}});
}

TEST_F(StillPlans, AStillOfALongNameIsCutToANameTheSourceCanHave) {
    const std::string long_name(max_name_length, 'e');
    const Uuid long_source = add_source(state, long_name, "tandra.camera");
    const std::string cut = "Still of " + long_name.substr(0, max_name_length - 9);
    const std::string given(max_name_length + 4, 'g');
    struct Case {
        const char* what;
        std::optional<std::string> name;
        std::string expected;
    };
    const Case cases[] = {
        {"named from the source", std::nullopt, cut},
        {"a long name given", given, given.substr(0, max_name_length)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto plan = plan_still(state, ShotSource{long_source}, "/d.png",
                                     StillIntoNewLayer{std::nullopt, c.name, false});
        ASSERT_TRUE(plan) << plan.error();
        EXPECT_EQ(new_layer(*plan).first.name, c.expected);
    }
    // Taken, it is cut further rather than numbered past the limit.
    add_source(state, cut);
    const auto again = plan_still(state, ShotSource{long_source}, "/e.png", StillIntoNewLayer{});
    ASSERT_TRUE(again);
    const std::string name = new_layer(*again).first.name;
    EXPECT_TRUE(parse_name(name));
    EXPECT_TRUE(name.starts_with("Still of e"));
    EXPECT_FALSE(name_taken(state, namespaces::Inputs{}, name));
}

TEST_F(StillPlans, SourceStillTakesThePlaceOfTheTopmostLayerShowingIt) {
    const Uuid mirror = add_source(state, "Cam mirror", "tandra.mirror");
    set_node_ref(state, mirror, "source", cam);
    Transform moved;
    moved.pos = {0.25, 0.5};
    moved.scale = {0.5, 0.5};
    const Uuid direct = add_layer(state, intro, item_contents::Source{cam});
    const Uuid through = add_layer(state, intro, item_contents::Source{mirror});
    add_layer(state, intro, item_contents::Source{picture});  // on top, shows something else
    change_layer(state, intro, direct, [](Item& item) { item.crop = CropPx{1, 1, 1, 1}; });
    change_layer(state, intro, through, [&](Item& item) {
        item.placement = Free{moved};
        item.crop = CropPx{4, 0, 8, 0};
    });
    const auto plan = plan_still(state, ShotSource{cam}, "/a.png", StillIntoNewLayer{});
    ASSERT_TRUE(plan);
    const auto [create, add] = new_layer(*plan);
    EXPECT_EQ(create.name, "Still of Cam");
    EXPECT_EQ(add.item.placement, Placement{Free{moved}});
    EXPECT_EQ(add.item.crop, (CropPx{4, 0, 8, 0}));

    // A scene that does not show the source: the plain transform, no crop.
    const Uuid empty = add_scene(state, "Empty");
    const auto elsewhere =
        plan_still(state, ShotSource{cam}, "/a.png", StillIntoNewLayer{empty, std::nullopt, false});
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(new_layer(*elsewhere).second.scene, empty);
    EXPECT_EQ(new_layer(*elsewhere).second.item.placement, Placement{Free{}});
    EXPECT_EQ(new_layer(*elsewhere).second.item.crop, CropPx{});
}

}  // namespace
}  // namespace tandra
