// Collections OBS wrote before it kept uuids (files of 2019 and earlier): sources have no "uuid"
// and a scene item names its source by "name" alone. The layers, the nested scenes and groups
// and the program scene are found by those names, and what no name finds is reported.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "import_fixtures.h"

namespace tandra {
namespace {
namespace older_form_cases {

// The form as OBS wrote it then: items with "name" and "id", no "source_uuid", no "uuid"
// anywhere. A second entry named "Camera" comes later: the first one is the one items show.
constexpr std::string_view older_collection = R"({
  "name": "Untitled",
  "current_program_scene": "Left Screen",
  "current_scene": "Left Screen",
  "scene_order": [{"name": "Recording"}, {"name": "Left Screen"}],
  "DesktopAudioDevice1": {"id": "pulse_output_capture", "name": "Desktop Audio",
                          "settings": {"device_id": "default"}},
  "sources": [
    {"id": "v4l2_input", "name": "Camera", "settings": {"device_id": "/dev/video7"}},
    {"id": "pulse_input_capture", "name": "Mic", "settings": {"device_id": "default"}},
    {"id": "scene", "name": "Recording", "settings": {"items": [
      {"name": "Mic", "id": 1, "visible": true, "locked": false},
      {"name": "Camera", "id": 2, "visible": true, "locked": true, "align": 5,
       "pos": {"x": 960, "y": 0}, "scale": {"x": 0.5, "y": 0.5}, "crop_left": 10,
       "crop_bottom": 20},
      {"name": "Left Screen", "id": 3, "visible": false, "locked": false, "align": 5},
      {"name": "Box", "id": 4, "visible": true, "locked": false, "align": 5},
      {"name": "Gone", "id": 5, "visible": true, "locked": false}]}},
    {"id": "scene", "name": "Left Screen", "settings": {"items": [
      {"name": "Screen", "id": 1, "visible": true, "locked": false, "align": 5,
       "blend_type": "screen", "rot": 90}]}},
    {"id": "xshm_input", "name": "Screen", "settings": {"screen": 0}},
    {"id": "color_source", "name": "Camera", "settings": {}}
  ],
  "groups": [
    {"id": "group", "name": "Box", "settings": {"cx": 960, "cy": 540, "items": [
      {"name": "Screen", "id": 1, "visible": true, "locked": false, "align": 5,
       "pos": {"x": 0, "y": 270}}]}}
  ]
})";

ItemContent shows_source(const ModelState& state, std::string_view name) {
    const Source* source = fx::source_named(state, name);
    EXPECT_NE(source, nullptr) << name;
    return source != nullptr ? ItemContent{item_contents::Source{source->id}} : ItemContent{};
}

ItemContent shows_scene(const ModelState& state, std::string_view name) {
    const Scene* scene = fx::scene_named(state, name);
    EXPECT_NE(scene, nullptr) << name;
    return scene != nullptr ? ItemContent{item_contents::Scene{scene->id}} : ItemContent{};
}

// The scene's layers without the global audio layer the import adds to every scene.
std::vector<Item> visual_layers(const ModelState& state, std::string_view scene) {
    const ItemContent desktop = shows_source(state, "Desktop Audio");
    std::vector<Item> out;
    for (const Item& item : fx::layers_of(state, scene)) {
        if (item.content != desktop) {
            out.push_back(item);
        }
    }
    return out;
}

TEST(ObsOlderCollections, ItemsFindTheirSourcesScenesAndGroupsByName) {
    const ImportedCollection done = fx::imported(older_collection);
    const ModelState& state = done.collection;

    const std::vector<Item> recording = visual_layers(state, "Recording");
    ASSERT_EQ(recording.size() + 1, fx::layers_of(state, "Recording").size());
    ASSERT_EQ(recording.size(), 4u);
    EXPECT_EQ(recording[0].content, shows_source(state, "Mic"));
    EXPECT_EQ(recording[1].content, shows_source(state, "Camera"));
    EXPECT_TRUE(recording[1].locked);
    EXPECT_EQ(recording[1].crop.left, 10u);
    EXPECT_EQ(recording[1].crop.bottom, 20u);
    const Transform& camera = std::get<Free>(recording[1].placement).transform;
    EXPECT_NEAR(camera.pos.first, 960.0 / 1080, 1e-12);
    EXPECT_NEAR(camera.scale.first, 0.5, 1e-12);
    EXPECT_EQ(recording[2].content, shows_scene(state, "Left Screen"));
    EXPECT_FALSE(recording[2].visible);
    EXPECT_EQ(recording[3].content, shows_scene(state, "Box"));
    EXPECT_EQ(recording[0].scene_item_id, 1);
    EXPECT_EQ(recording[3].scene_item_id, 4);

    const std::vector<Item> left = visual_layers(state, "Left Screen");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].content, shows_source(state, "Screen"));
    EXPECT_EQ(left[0].blend, BlendMode::screen);
    EXPECT_EQ(std::get<Free>(left[0].placement).transform.rotation, 90);

    // Inside the group a placement unit is the group's height.
    const std::vector<Item>& box = fx::layers_of(state, "Box");
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].content, shows_source(state, "Screen"));
    EXPECT_NEAR(std::get<Free>(box[0].placement).transform.pos.second, 0.5, 1e-12);

    EXPECT_EQ(done.report.scene_count, 2u);
    // Six layers of the file and the global audio layer of each scene.
    EXPECT_EQ(done.report.layer_count, 8u);
    EXPECT_EQ(*state.program.find(state.canvases.begin()->first),
              fx::scene_named(state, "Left Screen")->id);
    EXPECT_EQ(done.report.problems,
              std::vector<std::string>{
                  "a layer points at a source that isn't in the collection (Gone)"});
}

TEST(ObsOlderCollections, AnEmptySceneThatALayerShowsByNameIsNoDivider) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"scene","name":"Main","settings":{"items":[{"name":"-- Empty --"}]}},
        {"id":"scene","name":"-- Empty --","settings":{"items":[]}},
        {"id":"scene","name":"-- Divider --","settings":{"items":[]}}]})");
    EXPECT_NE(fx::scene_named(done.collection, "-- Empty --"), nullptr);
    EXPECT_EQ(fx::scene_named(done.collection, "-- Divider --"), nullptr);
    EXPECT_EQ(fx::layers_of(done.collection, "Main").size(), 1u);
}

}  // namespace older_form_cases
}  // namespace
}  // namespace tandra
