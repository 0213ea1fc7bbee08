// Where layers lie, from snapshots written out by hand; no core, no display.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonDocument>
#include <QObject>

#include <memory>

#include "core/state_readers.h"
#include "preview/geometry/scene_geometry.h"

namespace tandra {
namespace {

// A snapshot with a 1920 x 1080 main canvas "m", a colour source "c" whose size is `size`, and
// one scene "s" holding `items`.
StateReaders snapshot(const QJsonArray& items, QJsonArray size = {1.0, 1.0}) {
    const QJsonObject canvas{{"id", "m"},
                             {"role", "main"},
                             {"presence", "active"},
                             {"resolution", QJsonArray{1920, 1080}},
                             {"reference_height_px", 1080}};
    const QJsonObject source{
        {"id", "c"},
        {"name", "Red"},
        {"type_id", "tandra.color"},
        {"props",
         QJsonObject{{"values", QJsonObject{{"size", QJsonObject{{"t", "vec2"}, {"v", size}}}}}}}};
    const QJsonObject scene{
        {"id", "s"},
        {"name", "S"},
        {"layouts", QJsonObject{{"m", QJsonObject{{"frame", QJsonObject{{"kind", "canvas"}}},
                                                  {"items", items}}}}}};
    return StateReaders(
        QJsonObject{{"rev", 1},
                    {"collection", QJsonObject{{"canvases", QJsonArray{canvas}},
                                               {"scenes", QJsonArray{scene}},
                                               {"sources", QJsonArray{source}},
                                               {"program", QJsonObject{{"m", "s"}}}}}});
}

QJsonObject layer(const char* placementJson) {
    return QJsonObject{{"id", "i"},
                       {"content", QJsonObject{{"kind", "source"}, {"source", "c"}}},
                       {"placement", QJsonDocument::fromJson(placementJson).object()}};
}

struct PlacementCase {
    const char* name;
    const char* placement;
    QPointF content;  // a point of the content
    QPointF canvas;   // where it lands
};

TEST(SceneGeometry, PlacesAContentPointWhereTheRendererDrawsIt) {
    const PlacementCase cases[] = {
        {"no placement: natural size at the origin", "{}", {1, 1}, {1, 1}},
        {"full canvas stretches to the canvas",
         R"({"kind":"full_canvas"})",
         {1, 1},
         {16.0 / 9.0, 1}},
        {"pos moves", R"({"kind":"free","transform":{"pos":[0.5,0.25]}})", {0, 0}, {0.5, 0.25}},
        {"a short pos reads its missing element as 0",
         R"({"transform":{"pos":[0.5]}})",
         {0, 0},
         {0.5, 0}},
        {"one-element scale reads as 1", R"({"transform":{"scale":[2]}})", {1, 1}, {1, 1}},
        {"centre anchor lands on pos",
         R"({"transform":{"pos":[1,1],"anchor":[0.5,0.5]}})",
         {0.5, 0.5},
         {1, 1}},
        {"90 degrees turns clockwise: top-left",
         R"({"transform":{"pos":[1,0.5],"anchor":[0.5,0.5],"rotation":90}})",
         {0, 0},
         {1.5, 0}},
        {"90 degrees turns clockwise: top-right",
         R"({"transform":{"pos":[1,0.5],"anchor":[0.5,0.5],"rotation":90}})",
         {1, 0},
         {1.5, 1}},
        {"skew 45 moves the bottom-left corner", R"({"transform":{"skew":45}})", {0, 1}, {1, 1}},
        {"skew 45 leaves the top edge", R"({"transform":{"skew":45}})", {1, 0}, {1, 0}},
        {"negative scale mirrors inside the same box",
         R"({"transform":{"scale":[-1,1]}})",
         {0, 0},
         {1, 0}},
    };
    const StateReaders state = snapshot({});
    const SceneGeometry geometry(state, 1);
    for (const PlacementCase& c : cases) {
        const LayerPlacement p = geometry.placementTransform(layer(c.placement), {16.0 / 9.0, 1});
        ASSERT_TRUE(p.valid) << c.name;
        const QPointF at = p.transform.map(c.content);
        EXPECT_NEAR(at.x(), c.canvas.x(), 1e-9) << c.name;
        EXPECT_NEAR(at.y(), c.canvas.y(), 1e-9) << c.name;
    }
}

struct BoundsCase {
    const char* name;
    const char* placement;
    double scaleX;
    double scaleY;
    QPointF origin;  // where the content's top-left lands
};

TEST(SceneGeometry, FitsContentIntoItsBounds) {
    // Content 2 x 2, bounds 1.0 x 0.5.
    const BoundsCase cases[] = {
        {"fit", R"({"transform":{"bounds":{"size":[1,0.5],"kind":"fit"}}})", 0.25, 0.25, {0.25, 0}},
        {"fill",
         R"({"transform":{"bounds":{"size":[1,0.5],"kind":"fill"}}})",
         0.5,
         0.5,
         {0, -0.25}},
        {"max_only never enlarges",
         R"({"transform":{"bounds":{"size":[4,4],"kind":"max_only"}}})",
         1,
         1,
         {1, 1}},
        {"each axis by itself",
         R"({"transform":{"bounds":{"size":[1,0.5],"kind":"stretch"}}})",
         0.5,
         0.25,
         {0, 0}},
        {"stretch doubles the box and the offset",
         R"({"transform":{"bounds":{"size":[1,0.5],"kind":"fit","stretch":[2,1]}}})",
         0.5,
         0.25,
         {0.5, 0}},
        {"with bounds the scale's size is ignored",
         R"({"transform":{"scale":[-3,1],"bounds":{"size":[1,0.5],"kind":"fit"}}})",
         -0.25,
         0.25,
         {0.75, 0}},
    };
    const StateReaders state = snapshot({}, {2.0, 2.0});
    const SceneGeometry geometry(state, 1);
    for (const BoundsCase& c : cases) {
        const LayerPlacement p = geometry.placementTransform(layer(c.placement), {16.0 / 9.0, 1});
        EXPECT_NEAR(p.transform.m11(), c.scaleX, 1e-9) << c.name;
        EXPECT_NEAR(p.transform.m22(), c.scaleY, 1e-9) << c.name;
        const QPointF at = p.transform.map(QPointF(0, 0));
        EXPECT_NEAR(at.x(), c.origin.x(), 1e-9) << c.name;
        EXPECT_NEAR(at.y(), c.origin.y(), 1e-9) << c.name;
    }
}

TEST(SceneGeometry, CropToBoundsNarrowsOnlyWhatOverflows) {
    const StateReaders state = snapshot({}, {2.0, 2.0});
    const SceneGeometry geometry(state, 1);
    const LayerPlacement filled = geometry.placementTransform(
        layer(R"({"transform":{"bounds":{"size":[1,0.5],"kind":"fill","crop_to_bounds":true}}})"),
        {16.0 / 9.0, 1});
    EXPECT_EQ(filled.sourceRect, QRectF(0, 0.5, 2, 1));
    const LayerPlacement inside = geometry.placementTransform(
        layer(R"({"transform":{"bounds":{"size":[4,4],"kind":"max_only","crop_to_bounds":true}}})"),
        {16.0 / 9.0, 1});
    EXPECT_EQ(inside.sourceRect, QRectF(0, 0, 2, 2));
}

TEST(SceneGeometry, MapsANestedScenesPointsOntoTheTopCanvas) {
    const QJsonObject nested{
        {"id", "n"},
        {"content", QJsonObject{{"kind", "scene"}, {"scene", "s"}}},
        {"placement",
         QJsonDocument::fromJson(R"({"transform":{"pos":[0.5,0.25],"scale":[0.5,0.5]}})")
             .object()}};
    StateReaders state = snapshot({});
    QJsonObject collection = state.collection();
    QJsonArray scenes = collection.value("scenes").toArray();
    scenes.append(QJsonObject{
        {"id", "top"},
        {"layouts", QJsonObject{{"m", QJsonObject{{"frame", QJsonObject{{"kind", "canvas"}}},
                                                  {"items", QJsonArray{nested}}}}}}});
    collection.insert("scenes", scenes);
    state.setState(QJsonObject{{"collection", collection}});
    const SceneGeometry geometry(state, 1);
    QSizeF size;
    QTransform m;
    QString inner;
    ASSERT_TRUE(geometry.itemTransform("top", {"n"}, &size, &m, &inner));
    EXPECT_EQ(inner, "s");
    EXPECT_NEAR(size.width(), 16.0 / 9.0, 1e-9);
    const QPointF at = m.map(QPointF(1, 1));
    EXPECT_NEAR(at.x(), 1.0, 1e-9);
    EXPECT_NEAR(at.y(), 0.75, 1e-9);
    // A path through a layer that shows a source leaves the outputs alone.
    QString untouched = "kept";
    EXPECT_FALSE(geometry.itemTransform("s", {"i"}, nullptr, nullptr, &untouched));
    EXPECT_EQ(untouched, "kept");
}

TEST(SceneGeometry, CanvasAspectFallsBackToSixteenByNine) {
    const struct {
        QJsonValue resolution;
        double aspect;
    } cases[] = {{QJsonArray{1920, 0}, 16.0 / 9.0},
                 {QJsonValue(), 16.0 / 9.0},
                 {QJsonArray{1080, 1920}, 1080.0 / 1920.0}};
    for (const auto& c : cases) {
        QJsonObject canvas{{"id", "m"}, {"role", "main"}};
        if (!c.resolution.isUndefined() && !c.resolution.isNull()) {
            canvas.insert("resolution", c.resolution);
        }
        const StateReaders state(
            QJsonObject{{"collection", QJsonObject{{"canvases", QJsonArray{canvas}}}}});
        EXPECT_DOUBLE_EQ(SceneGeometry(state, 1).canvasAspect(), c.aspect);
    }
}

// A missing setting, one of another kind and a malformed value read the same way everywhere.
TEST(SourceValues, ReadTypedValuesTheSameWayEverywhere) {
    auto withValues = [](const char* values) {
        return QJsonObject{
            {"props", QJsonObject{{"values", QJsonDocument::fromJson(values).object()}}}};
    };
    const QPointF fallback(7, 8);
    const struct {
        const char* what;
        QJsonObject source;
        QString text;
        QPointF vec2;
    } cases[] = {
        {"no props", QJsonObject{}, "", fallback},
        {"a plain number instead of a typed value", withValues(R"({"k":3})"), "", fallback},
        {"a path reads as text", withValues(R"({"k":{"t":"path","v":"/a/b.png"}})"), "/a/b.png",
         fallback},
        {"a pair", withValues(R"({"k":{"t":"vec2","v":[1.5,2]}})"), "", {1.5, 2}},
        {"three numbers are no pair", withValues(R"({"k":{"t":"vec2","v":[1,2,3]}})"), "",
         fallback},
        {"a text element reads 0", withValues(R"({"k":{"t":"vec2","v":["x",2]}})"), "", {0, 2}},
        {"a pair of another kind", withValues(R"({"k":{"t":"size","v":[1,2]}})"), "", fallback},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valueText(c.source, "k"), c.text) << c.what;
        EXPECT_EQ(valueVec2(c.source, "k", fallback), c.vec2) << c.what;
    }
    EXPECT_TRUE(valueJson(QJsonObject{}, "k").isUndefined());
    EXPECT_EQ(valueJson(withValues(R"({"k":{"t":"bool","v":true}})"), "k"), QJsonValue(true));
}

// The live-size slot: the installed provider answers until its owner goes; a copy taken
// earlier can be put back; the size is written only through a pointer that is given.
TEST(LiveSizes, TheProviderAnswersWhileItsOwnerLives) {
    int calls = 0;
    auto camera = [&calls](const QString& id, QSize* size) {
        ++calls;
        if (id != "camera") {
            return false;
        }
        if (size) {
            *size = QSize(1280, 720);
        }
        return true;
    };
    auto owner = std::make_unique<QObject>();
    SceneGeometry::setLiveSizeProvider(owner.get(), camera);
    QSize size(7, 7);
    EXPECT_TRUE(liveSize("camera", &size));
    EXPECT_EQ(size, QSize(1280, 720));
    EXPECT_TRUE(liveSize("camera", nullptr));
    size = QSize(7, 7);
    EXPECT_FALSE(liveSize("window", &size));
    EXPECT_EQ(size, QSize(7, 7));

    // Another provider for a while, then the earlier one put back.
    const LiveSizeProvider earlier = liveSizeProvider();
    QObject other;
    SceneGeometry::setLiveSizeProvider(&other, [](const QString&, QSize*) { return false; });
    EXPECT_FALSE(liveSize("camera", &size));
    SceneGeometry::setLiveSizeProvider(&other, earlier);
    EXPECT_TRUE(liveSize("camera", &size));

    // Its owner gone, the provider is never called again, also through a copy held elsewhere.
    SceneGeometry::setLiveSizeProvider(owner.get(), camera);
    const LiveSizeProvider held = liveSizeProvider();
    owner.reset();
    const int before = calls;
    EXPECT_FALSE(liveSize("camera", &size));
    EXPECT_FALSE(held("camera", &size));
    EXPECT_EQ(calls, before);

    // What a preview leaves when it goes: a guard that always answers false.
    SceneGeometry::setLiveSizeProvider(nullptr, {});
    EXPECT_FALSE(liveSize("camera", &size));
}

}  // namespace
}  // namespace tandra
