// Where a Meld layer's picture goes: the box, the known part of the source's picture, and the
// placement with its bounds, crop and mirroring; the frames of duplicators followed through the
// layer index.

#include <gtest/gtest.h>

#include <string>

#include "import-meld/layer_geometry.h"
#include "tests/meld_json.h"

namespace tandra::meld {
namespace {

using testing_support::meld_json;

constexpr double H = 1080;

struct Expected {
    Expected(std::pair<double, double> at, std::pair<double, double> scaled = {1, 1},
             std::optional<BoundsKind> box = std::nullopt, std::pair<double, double> box_size = {},
             bool cropped_to_box = false, CropPx cut = {}, bool margin = false)
        : pos(at), scale(scaled), bounds(box), size(box_size), crop_to_bounds(cropped_to_box),
          crop(cut), margin_dropped(margin) {}
    std::pair<double, double> pos;
    std::pair<double, double> scale;
    std::optional<BoundsKind> bounds;
    std::pair<double, double> size;
    bool crop_to_bounds;
    CropPx crop;
    bool margin_dropped;
};

void expect_placement(const LayerPlacement& placed, const Expected& e, std::string_view what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(placed.transform.pos.first, e.pos.first, 1e-9);
    EXPECT_NEAR(placed.transform.pos.second, e.pos.second, 1e-9);
    EXPECT_EQ(placed.transform.scale, e.scale);
    EXPECT_EQ(placed.transform.anchor, (std::pair<double, double>{0.5, 0.5}));
    ASSERT_EQ(placed.transform.bounds.has_value(), e.bounds.has_value());
    if (e.bounds) {
        EXPECT_EQ(placed.transform.bounds->kind, *e.bounds);
        EXPECT_NEAR(placed.transform.bounds->size.first, e.size.first, 1e-9);
        EXPECT_NEAR(placed.transform.bounds->size.second, e.size.second, 1e-9);
        EXPECT_EQ(placed.transform.bounds->crop_to_bounds, e.crop_to_bounds);
        EXPECT_EQ(placed.transform.bounds->align, (std::pair<double, double>{0.5, 0.5}));
    }
    EXPECT_EQ(placed.crop, e.crop);
    EXPECT_EQ(placed.margin_dropped, e.margin_dropped);
}

TEST(MeldLayerPlacement, TheBoxTheContentAndTheFrameGiveBoundsAndCrop) {
    const SourceFrame thousand = whole_frame(1000, 1000);
    const std::string big = R"("implicitWidth":1000,"implicitHeight":1000,"x":0,"y":0,"width":500,"height":500)";
    struct Case {
        std::string_view what;
        std::string layer;
        LayerShapeKind shape;
        SourceFrame frame;
        Expected expected;
    };
    const Case cases[] = {
        {"not an object", "[]", LayerShapeKind::ordinary, SourceFrame{}, {{0, 0}}},
        {"a box without a picture size takes its fitment",
         R"({"x":0,"y":0,"width":960,"height":540,"fitmentMode":1})", LayerShapeKind::ordinary,
         SourceFrame{},
         {{480 / H, 270 / H}, {1, 1}, BoundsKind::fill, {960 / H, 540 / H}, true}},
        {"fitment 0 fits, a fractional one stretches, clip false keeps the picture whole",
         R"({"x":0,"y":0,"width":100,"height":100,"fitmentMode":0.0,"clip":false})",
         LayerShapeKind::ordinary, SourceFrame{},
         {{50 / H, 50 / H}, {1, 1}, BoundsKind::stretch, {100 / H, 100 / H}, false}},
        {"content overhanging the box is cropped to it", "{" + big + "}",
         LayerShapeKind::ordinary, thousand,
         {{250 / H, 250 / H}, {1, 1}, BoundsKind::stretch, {500 / H, 500 / H}, false,
          CropPx{250, 250, 250, 250}}},
        {"content zoomed out inside the box drops the margin",
         "{" + big + R"(,"scaleX":0.25,"scaleY":0.25})", LayerShapeKind::ordinary, thousand,
         {{250 / H, 250 / H}, {1, 1}, BoundsKind::stretch, {250 / H, 250 / H}, false, CropPx{},
          true}},
        {"a mirrored layer swaps its left and right crops", "{" + big + R"(,"scaleX":-1,"offsetX":100})",
         LayerShapeKind::ordinary, thousand,
         {{250 / H, 250 / H}, {-1, 1}, BoundsKind::stretch, {500 / H, 500 / H}, false,
          CropPx{350, 250, 150, 250}}},
        {"an offset shifts the crop, the box stays covered", "{" + big + R"(,"offsetX":100})",
         LayerShapeKind::ordinary, thousand,
         {{250 / H, 250 / H}, {1, 1}, BoundsKind::stretch, {500 / H, 500 / H}, false,
          CropPx{150, 250, 350, 250}}},
        {"a turned layer moves its visible centre with the turn",
         R"({"implicitWidth":1000,"implicitHeight":500,"x":0,"y":0,"width":500,"height":500,"offsetX":500,"rotation":90})",
         LayerShapeKind::ordinary, whole_frame(1000, 500),
         {{250 / H, 375 / H}, {1, 1}, BoundsKind::stretch, {250 / H, 500 / H}, false,
          CropPx{0, 0, 750, 0}, true}},
        {"a frame showing part of its picture crops to that part when the content fits",
         R"({"implicitWidth":100,"implicitHeight":100,"x":0,"y":0,"width":100,"height":100})",
         LayerShapeKind::ordinary, SourceFrame{true, 10, 20, 90, 120, 100, 130, 1, 1},
         {{50 / H, 50 / H}, {1, 1}, BoundsKind::stretch, {100 / H, 100 / H}, true,
          CropPx{10, 20, 10, 10}}},
        {"a negative crop is raised to 0",
         R"({"implicitWidth":100,"implicitHeight":100,"x":0,"y":0,"width":100,"height":100})",
         LayerShapeKind::ordinary, SourceFrame{true, 0, 0, 120, 100, 100, 100, 1, 1},
         {{50 / H, 50 / H}, {1, 1}, BoundsKind::stretch, {100 / H, 100 / H}, true, CropPx{}}},
        {"a text at its natural size has no bounds",
         R"({"implicitWidth":200,"implicitHeight":50,"x":0,"y":0,"width":200.4,"height":50})",
         LayerShapeKind::text, SourceFrame{}, {{100.2 / H, 25 / H}}},
        {"a text a pixel wider is fitted into its box",
         R"({"implicitWidth":200,"implicitHeight":50,"x":0,"y":0,"width":201,"height":50})",
         LayerShapeKind::text, SourceFrame{},
         {{100.5 / H, 25 / H}, {1, 1}, BoundsKind::fit, {201 / H, 50 / H}, false}},
        {"a rectangle or group takes no bounds", R"({"x":10,"y":10,"width":100,"height":100})",
         LayerShapeKind::box_sized, SourceFrame{}, {{60 / H, 60 / H}}},
    };
    for (const Case& c : cases) {
        expect_placement(place_layer(meld_json(c.layer), 0, 0, H, c.shape, c.frame), c.expected, c.what);
    }
    // Inside a group the box is measured from the group's corner.
    const LayerPlacement inner = place_layer(meld_json(R"({"x":150,"y":120,"width":100,"height":100})"),
                                             100, 100, H, LayerShapeKind::box_sized, SourceFrame{});
    EXPECT_NEAR(inner.transform.pos.first, 100 / H, 1e-12);
    EXPECT_NEAR(inner.transform.pos.second, 70 / H, 1e-12);
}

TEST(MeldSourceFrames, EachKindHasItsRuleAndDuplicatorChainsEnd) {
    const json::Value session = meld_json(R"([
        {"id":"b1","meta":{"sceneObjectSourceName":"Browser"},"browserWidth":1279.5,"browserHeight":720},
        {"id":"b2","meta":{"sceneObjectSourceName":"Spark Element"},"browserWidth":0.4,"browserHeight":720},
        {"id":"b3","meta":{"sceneObjectSourceName":"Browser"},"width":640,"height":360},
        {"id":"m1","meta":{"sceneObjectSourceName":"Media source"},"implicitWidth":16,"implicitHeight":16},
        {"id":"m2","meta":{"sceneObjectSourceName":"Media source"},"implicitWidth":16,"implicitHeight":17},
        {"id":"self","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"self"},
        {"id":"lost","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"nowhere","implicitWidth":30,"implicitHeight":20},
        {"id":"r0","meta":{"sceneObjectSourceName":"Rectangle"},"width":0,"height":50},
        {"id":"dr","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"r0"},
        {"id":"text","meta":{"sceneObjectSourceName":"Text"},"width":300,"height":100},
        {"id":"d1","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"text"},
        {"id":"d2","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"d1"},
        {"id":"d3","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"d2"},
        {"id":"d4","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"d3"},
        {"id":"d5","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"d4"},
        {"id":"d6","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"d5"},
        {"id":"d7","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"d6"},
        {"id":"d8","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"d7"},
        {"id":"d9","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"d8"},
        {"id":"crop","meta":{"sceneObjectSourceName":"Image"},"implicitWidth":1000,"implicitHeight":1000,"x":0,"y":0,"width":500,"height":500},
        {"id":"dc","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"crop"},
        {"id":7,"implicitWidth":5,"implicitHeight":5},
        {"id":"plain"}])");
    std::vector<const json::Value*> layers;
    for (const json::Value& layer : *session.if_array()) {
        layers.push_back(&layer);
    }
    LayerIndex index;
    index_meld_layers(index, layers);
    const SourceFrameTable table = build_source_frame_table(index);
    EXPECT_EQ(table.size(), index.size());
    const auto frame = [&](const std::string& id) {
        const auto found = table.find(id);
        EXPECT_NE(found, table.end()) << id;
        return found != table.end() ? found->second : SourceFrame{};
    };
    const auto expect_size = [&](const std::string& id, std::optional<std::pair<double, double>> size) {
        const SourceFrame f = frame(id);
        EXPECT_EQ(f.known, size.has_value()) << id;
        if (size && f.known) {
            EXPECT_EQ(f.width, size->first) << id;
            EXPECT_EQ(f.height, size->second) << id;
        }
    };
    expect_size("b1", std::pair{1280.0, 720.0});
    expect_size("b2", std::nullopt);
    expect_size("b3", std::pair{640.0, 360.0});
    expect_size("m1", std::nullopt);
    expect_size("m2", std::pair{16.0, 17.0});
    expect_size("self", std::nullopt);
    expect_size("lost", std::pair{30.0, 20.0});
    expect_size("dr", std::nullopt);
    expect_size("d8", std::pair{300.0, 100.0});
    expect_size("d9", std::nullopt);
    expect_size("plain", std::nullopt);
    EXPECT_FALSE(table.contains("7"));
    // A duplicate of a cropped layer shows the same cut of the same picture.
    const SourceFrame cut = frame("dc");
    EXPECT_TRUE(cut.known);
    EXPECT_EQ(cut.left, 250);
    EXPECT_EQ(cut.top, 250);
    EXPECT_EQ(cut.right, 750);
    EXPECT_EQ(cut.bottom, 750);
    EXPECT_EQ(cut.width, 1000);
    EXPECT_TRUE(build_source_frame_table(LayerIndex{}).empty());
}

}  // namespace
}  // namespace tandra::meld
