// A fitting bounds box turned into a stretching one of its picture's size: the picture stays
// exactly where it was drawn, and boxes that do not fit their content are left alone.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "core/state_readers.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/geometry/stretch_bounds.h"

namespace tandra {
namespace {

// A 1920 x 1080 main canvas and a colour source "c" of `size` canvas heights, in no scene.
StateReaders stretchSnapshot(QSizeF size) {
    const QJsonObject canvas{{"id", "m"},
                             {"role", "main"},
                             {"presence", "active"},
                             {"resolution", QJsonArray{1920, 1080}},
                             {"reference_height_px", 1080}};
    const QJsonObject source{
        {"id", "c"},
        {"name", "Colour"},
        {"type_id", "tandra.color"},
        {"props", QJsonObject{{"values", QJsonObject{{"size", QJsonObject{{"t", "vec2"},
                                                                          {"v", QJsonArray{size.width(), size.height()}}}}}}}}};
    return StateReaders(QJsonObject{
        {"rev", 1},
        {"collection", QJsonObject{{"canvases", QJsonArray{canvas}}, {"sources", QJsonArray{source}}}}});
}

QJsonObject stretchLayer(const QJsonObject& transform) {
    return QJsonObject{{"id", "i"},
                       {"content", QJsonObject{{"kind", "source"}, {"source", "c"}}},
                       {"placement", QJsonObject{{"kind", "free"}, {"transform", transform}}}};
}

QJsonObject jsonObject(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

TEST(StretchBounds, AFittedPictureStaysWhereItWasDrawn) {
    const struct {
        const char* name;
        QSizeF content;
        const char* transform;
    } cases[] = {
        {"a wide picture fitted in the canvas", {64.0 / 27.0, 1},
         R"({"pos":[0.8888888888888888,0.5],"anchor":[0.5,0.5],"bounds":{"kind":"fit","size":[1.7777777777777777,1],"align":[0.5,0.5]}})"},
        {"filled, turned and skewed", {2, 1},
         R"({"pos":[0.3,0.6],"anchor":[0.2,0.7],"rotation":25,"skew":10,"bounds":{"kind":"fill","size":[0.5,0.5],"align":[0.1,0.9]}})"},
        {"scaled to its width, the box stretched", {1, 2},
         R"({"pos":[0.1,0.1],"bounds":{"kind":"scale_to_width","size":[0.5,0.2],"align":[0,1],"stretch":[2,0.5]}})"},
        {"scaled to its height, flipped", {3, 1},
         R"({"pos":[1,0.2],"scale":[-1,1],"bounds":{"kind":"scale_to_height","size":[0.4,0.6]}})"},
        {"never enlarged", {0.1, 0.1},
         R"({"pos":[0.5,0.5],"anchor":[1,1],"rotation":-90,"bounds":{"kind":"max_only","size":[1,1],"align":[0.25,0.75]}})"},
    };
    for (const auto& c : cases) {
        const StateReaders state = stretchSnapshot(c.content);
        const SceneGeometry geometry(state, 1);
        const QJsonObject fitted = jsonObject(c.transform);
        ASSERT_TRUE(fitsContent(fitted)) << c.name;
        const QJsonObject stretched = toStretchBounds(fitted, c.content);
        EXPECT_EQ(stretched.value("bounds").toObject().value("kind").toString(), "stretch") << c.name;
        EXPECT_FALSE(stretched.value("bounds").toObject().contains("stretch")) << c.name;
        EXPECT_FALSE(fitsContent(stretched)) << c.name;
        const QSizeF canvas(16.0 / 9.0, 1);
        const LayerPlacement before = geometry.placementTransform(stretchLayer(fitted), canvas);
        const LayerPlacement after = geometry.placementTransform(stretchLayer(stretched), canvas);
        ASSERT_TRUE(before.valid && after.valid) << c.name;
        const QRectF picture(QPointF(0, 0), c.content);
        for (const QPointF corner : {picture.topLeft(), picture.topRight(), picture.bottomRight(),
                                     picture.bottomLeft()}) {
            const QPointF was = before.transform.map(corner);
            const QPointF now = after.transform.map(corner);
            EXPECT_NEAR(now.x(), was.x(), 1e-9) << c.name;
            EXPECT_NEAR(now.y(), was.y(), 1e-9) << c.name;
        }
    }
}

TEST(StretchBounds, AFitBoxTakesThePicturesSizeAndPlace) {
    // 1920 x 1080 fitted in a 1000 x 1000 box hanging from its top-left corner.
    const QJsonObject out = toStretchBounds(
        jsonObject(R"({"pos":[0,0],"anchor":[0,0],"bounds":{"kind":"fit","size":[1000,1000],"align":[0.5,0.5]}})"),
        {1920, 1080});
    const QJsonObject bounds = out.value("bounds").toObject();
    const auto expectPair = [](const QJsonValue& pair, double x, double y) {
        EXPECT_NEAR(pair.toArray().at(0).toDouble(), x, 1e-9) << QJsonDocument(pair.toArray()).toJson().constData();
        EXPECT_NEAR(pair.toArray().at(1).toDouble(), y, 1e-9) << QJsonDocument(pair.toArray()).toJson().constData();
    };
    expectPair(bounds.value("size"), 1000, 562.5);
    expectPair(bounds.value("align"), 0.5, 0.5);
    expectPair(out.value("pos"), 0, 218.75);
    // "max_only" never enlarges: a 100 x 100 picture keeps its size.
    const QJsonObject small = toStretchBounds(
        jsonObject(R"({"bounds":{"kind":"max_only","size":[1000,1000]}})"), {100, 100});
    expectPair(small.value("bounds").toObject().value("size"), 100, 100);
}

TEST(StretchBounds, BoxesThatDoNotFitTheirContentAreLeftAlone) {
    const struct {
        const char* name;
        const char* transform;
        QSizeF content;
    } cases[] = {
        {"no box", R"({"pos":[0.1,0.2],"scale":[2,2]})", {1, 1}},
        {"an empty box", R"({"bounds":{}})", {1, 1}},
        {"a stretching box", R"({"bounds":{"kind":"stretch","size":[1,1]}})", {1, 1}},
        {"a cropping fit box", R"({"bounds":{"kind":"fit","size":[1,1],"crop_to_bounds":true}})", {2, 1}},
        {"a kind spelled otherwise", R"({"bounds":{"kind":"Fit","size":[1,1]}})", {2, 1}},
        {"a picture of no size yet", R"({"bounds":{"kind":"fit","size":[1,1]}})", {0, 0}},
    };
    for (const auto& c : cases) {
        const QJsonObject transform = jsonObject(c.transform);
        EXPECT_EQ(toStretchBounds(transform, c.content), transform) << c.name;
    }
}

}  // namespace
}  // namespace tandra
