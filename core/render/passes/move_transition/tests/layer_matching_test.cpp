#include "render/passes/move_transition/layer_matching.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tandra::render {
namespace {

const Uuid camera{{0x11}};
const Uuid screen{{0x12}};
const Uuid mirror{{0x13}};
const Uuid webcam_one{{0x14}};
const Uuid webcam_other{{0x15}};
const Uuid numbered{{0x16}};
const Uuid scene_out{{0x21}};
const Uuid scene_in{{0x22}};
const Uuid scene_nested{{0x23}};
const Uuid canvas{{0x31}};

// Five sources: a camera, a screen, a mirror of the camera, two webcams of like names.
ModelState fixture() {
    ModelState model;
    const auto add = [&model](const Uuid& id, const char* name, PropertyBag props = {}) {
        Source source;
        source.id = id;
        source.name = *parse_name(name);
        source.type_id = "tandra.color";
        source.props = std::move(props);
        model.sources = model.sources.set(id, share(std::move(source)));
    };
    add(camera, "Camera 2");
    add(screen, "Screen");
    PropertyBag link;
    link.values.emplace("source", Value(PropertyNodeRef{camera}));
    add(mirror, "Mirror", link);
    add(webcam_one, "Webcam 1");
    add(webcam_other, "webcam");
    add(numbered, "Cam 10 B");
    return model;
}

void add_scene(ModelState& model, const Uuid& id, const char* name, std::vector<Item> items) {
    Scene scene;
    scene.id = id;
    scene.name = *parse_name(name);
    SceneLayout layout;
    layout.canvas = canvas;
    layout.items = std::move(items);
    scene.layouts.emplace(canvas, std::move(layout));
    model.scenes = model.scenes.set(id, share(std::move(scene)));
}

struct Layer {
    uint8_t id;
    Uuid content;
    double x = 0;  // the centre, on the line y = 0
    std::optional<std::string> label = std::nullopt;
    bool clipped = false;
    bool visible = true;
};

Item item(const Layer& layer) {
    Item out;
    out.id = Uuid{{layer.id}};
    out.content = item_contents::Source{layer.content};
    out.label = layer.label;
    out.clip.to_below = layer.clipped;
    out.visible = layer.visible;
    return out;
}

SceneLayout layout_of(const std::vector<Layer>& layers) {
    SceneLayout layout;
    for (const Layer& layer : layers) {
        layout.items.push_back(item(layer));
    }
    return layout;
}

// Centres by layer id, the same on both sides' tables.
MoveLayerCentre centres(const std::vector<Layer>& layers) {
    std::map<Uuid, double> x;
    for (const Layer& layer : layers) {
        x.emplace(Uuid{{layer.id}}, layer.x);
    }
    return [x](const MoveLayer& entry) -> std::optional<LayoutVec> {
        return LayoutVec{x.at(entry.layer.id), 0};
    };
}

// The incoming entries' partners (none as -1).
std::vector<int> partners(const MoveLayerList& incoming) {
    std::vector<int> out;
    for (const MoveLayer& entry : incoming.entries) {
        out.push_back(entry.partner ? static_cast<int>(*entry.partner) : -1);
    }
    return out;
}

TEST(MoveLayerMatching, PairsByIdThenNamePathThenClippedContentThenDistance) {
    struct Case {
        const char* what;
        std::vector<Layer> outgoing;
        std::vector<Layer> incoming;
        bool match_names;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"the same layer id wins over a nearer one",
         {{1, camera, 0}, {2, camera, 5}},
         {{3, camera, 0}, {1, camera, 5}},
         false,
         {1, 0}},
        {"then the same name path",
         {{1, camera, 0, "Left"}, {2, camera, 5, "Right"}},
         {{3, camera, 0, "Right"}, {4, camera, 5, "Left"}},
         false,
         {1, 0}},
        {"then shared clipped content",
         {{1, screen, 0}, {2, camera, 0, std::nullopt, true}, {3, screen, 9}},
         {{4, screen, 9}, {5, camera, 9, std::nullopt, true}},
         false,
         {0, 1}},
        {"then the nearest, a tie going to the lower incoming index",
         {{1, camera, 0}},
         {{2, camera, 1}, {3, camera, -1}},
         false,
         {0, -1}},
        {"a tie of one incoming layer goes to the lower outgoing index",
         {{1, camera, -1}, {2, camera, 1}},
         {{3, camera, 0}},
         false,
         {0}},
        {"a mirror matches the layer of the source it shows",
         {{1, camera, 0}},
         {{2, mirror, 3}},
         false,
         {0}},
        {"different sources stay apart", {{1, webcam_one, 0}}, {{2, webcam_other, 0}}, false, {-1}},
        {"like names pair when asked", {{1, webcam_one, 0}}, {{2, webcam_other, 0}}, true, {0}},
        {"hidden layers are in the incoming list but never paired",
         {{1, camera, 0}, {2, screen, 0, std::nullopt, false, false}},
         {{3, screen, 0}, {4, camera, 0, std::nullopt, false, false}},
         false,
         {-1, -1}},
    };
    const ModelState model = fixture();
    for (const Case& c : cases) {
        MoveLayerList outgoing = outgoing_move_layers(layout_of(c.outgoing), scene_out);
        MoveLayerList incoming = incoming_move_layers(layout_of(c.incoming), scene_in);
        const MoveMatching matching{model, c.match_names, centres(c.outgoing), centres(c.incoming)};
        match_move_layers(matching, outgoing, incoming);
        EXPECT_EQ(partners(incoming), c.expected) << c.what;
        for (size_t i = 0; i < incoming.entries.size(); ++i) {
            if (auto o = incoming.entries[i].partner) {
                EXPECT_EQ(outgoing.entries[*o].partner, i) << c.what;
            }
        }
    }
}

TEST(MoveLayerMatching, NameKeysAndNamePaths) {
    ModelState model = fixture();
    add_scene(model, scene_nested, "Corner", {});
    EXPECT_EQ(layer_name_key(model, item({1, camera})), "camera");
    EXPECT_EQ(layer_name_key(model, item({1, numbered})), "cam  b");
    EXPECT_EQ(layer_name_key(model, item({1, Uuid{{0x7F}}})), std::nullopt);
    Item divider;
    divider.content = item_contents::Divider{};
    EXPECT_EQ(layer_name_key(model, divider), std::nullopt);

    MoveLayer nested;
    nested.layer = item({1, camera, 0, "Host"});
    nested.path = {scene_out, Uuid{{0x7E}}, scene_nested};
    EXPECT_EQ(layer_name_path(model, nested), (std::vector<std::string>{"Corner", "Host"}));
}

TEST(MoveLayerMatching, ClipBasesAndDrawOrders) {
    Item divider;
    divider.id = Uuid{{9}};
    divider.content = item_contents::Divider{};
    MoveLayerList list = incoming_move_layers(
        SceneLayout{canvas, {}, {item({1, screen}), divider, item({2, camera, 0, {}, true})}},
        scene_in);
    EXPECT_EQ(find_clip_base(list, 2), 0u);
    EXPECT_EQ(find_clip_base(list, 0), std::nullopt);
    EXPECT_EQ(clip_groups(fixture(), list), (MoveClipGroups{{0, {camera}}}));

    // The first entry opened into two children: drawn whole until one of them has a partner.
    list.entries[0].opened = true;
    for (const uint8_t id : {3, 4}) {
        MoveLayer child;
        child.layer = item({id, camera, 0, {}, id == 4});
        list.entries[0].children.push_back(list.entries.size());
        list.entries.push_back(child);
    }
    EXPECT_EQ(move_draw_order(list), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(find_clip_base(list, 4), 3u);
    list.entries[4].partner = 0;
    EXPECT_TRUE(subtree_has_match(list, 0));
    EXPECT_EQ(move_draw_order(list), (std::vector<size_t>{3, 4, 1, 2}));
}

TEST(MoveLayerMatching, NestedScenesOpenOnlyWhenNeitherSceneIsShownInsideTheOther) {
    const auto shows = [](const Uuid& scene) {
        Item out;
        out.id = Uuid{{static_cast<uint8_t>(scene.bytes[0] + 0x40)}};
        out.content = item_contents::Scene{scene};
        return out;
    };
    ModelState model = fixture();
    add_scene(model, scene_nested, "Corner", {item({1, camera})});
    add_scene(model, scene_out, "Out", {shows(scene_nested)});
    add_scene(model, scene_in, "In", {shows(scene_nested)});
    auto census = nesting_census(model, canvas, scene_out, scene_in);
    EXPECT_EQ(census, (std::map<Uuid, size_t>{{scene_nested, 2}}));
    EXPECT_TRUE(nested_opening_allowed(census, scene_out, scene_in));

    add_scene(model, scene_in, "In", {shows(scene_out)});
    census = nesting_census(model, canvas, scene_out, scene_in);
    EXPECT_FALSE(nested_opening_allowed(census, scene_out, scene_in));
}

}  // namespace
}  // namespace tandra::render
