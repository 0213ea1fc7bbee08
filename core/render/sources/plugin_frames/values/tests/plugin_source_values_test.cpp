#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state/tests/model_fixtures.h"
#include "render/sources/plugin_frames/values/plugin_source_values.h"

namespace tandra::render {
namespace {

using tandra::testing::add_scene;
using tandra::testing::add_source;

TEST(PluginSourceValues, ValuesGoInKeyOrderInTheirTypedForm) {
    ModelState state;
    PropertyBag bag;
    bag.values.emplace("size", Value(int64_t{3}));
    bag.values.emplace("label", Value(PropertyText{"Hi"}));
    bag.values.emplace("on", Value(true));
    const PluginSourceValues values = plugin_source_values(bag, state);
    EXPECT_EQ(
        values.json,
        R"({"label":{"t":"text","v":"Hi"},"on":{"t":"bool","v":true},"size":{"t":"int","v":3}})");
    EXPECT_TRUE(values.nodes.empty());
    EXPECT_EQ(plugin_source_values(PropertyBag{}, state).json, "{}");
}

// A set reference is named with what it names now; a reference to a deleted source is sent as a
// source with an empty name and feeds nothing; an unset one stays as it is.
TEST(PluginSourceValues, NodeReferencesCarryTheKindAndNameOfWhatTheyName) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid intro = add_scene(state, "Intro");
    const Uuid gone = *parse_uuid_opt("0190a6a0-0000-7000-8000-0000000000ff");
    PropertyBag bag;
    bag.values.emplace("a", Value(PropertyNodeRef{camera}));
    bag.values.emplace("b", Value(PropertyNodeRef{intro}));
    bag.values.emplace("c", Value(PropertyNodeRef{gone}));
    bag.values.emplace("d", Value(PropertyNodeRef{}));
    const PluginSourceValues values = plugin_source_values(bag, state);
    EXPECT_EQ(values.json,
              R"({"a":{"kind":"source","name":"Camera","t":"node_ref","v":")" + uuid_text(camera) +
                  R"("},"b":{"kind":"scene","name":"Intro","t":"node_ref","v":")" +
                  uuid_text(intro) + R"("},"c":{"kind":"source","name":"","t":"node_ref","v":")" +
                  uuid_text(gone) + R"("},"d":{"t":"node_ref","v":null}})");
    EXPECT_EQ(values.nodes,
              (std::vector<PluginNodeFeed>{{"source", "Camera"}, {"scene", "Intro"}}));
}

}  // namespace
}  // namespace tandra::render
