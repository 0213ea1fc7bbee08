// A layer moving between scenes keeps its place on the canvas: its new placement as a table.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "core/core_client.h"
#include "panels/carry_placement.h"
#include "preview/geometry/scene_geometry.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

QJsonObject freeLayer(const QJsonObject& transform) {
    return {{"id", "l"},
            {"content", QJsonObject{{"kind", "source"}, {"source", testing_support::redSource}}},
            {"placement", QJsonObject{{"kind", "free"}, {"transform", transform}}}};
}

QJsonObject transformOf(const QJsonObject& placement) {
    return placement.value("transform").toObject();
}

double at(const QJsonObject& transform, const char* key, int index) {
    return transform.value(QLatin1String(key)).toArray().at(index).toDouble();
}

// Where the layer's box centre lies in the frame that holds it.
QPointF centreIn(const SceneGeometry& geometry, const QJsonObject& item, QSizeF frame,
                 const QTransform& toCanvas) {
    const LayerPlacement placed = geometry.placementTransform(item, frame);
    return (placed.flatTransform * toCanvas)
        .map(QPointF(placed.contentSize.width() / 2, placed.contentSize.height() / 2));
}

struct Fixture {
    CoreClient client;
    testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    SceneGeometry geometry{client.readers(), 0};
};

TEST(CarryPlacement, AnUnchangedFrameKeepsThePlacement) {
    Fixture f;
    const QSizeF frame(16.0 / 9, 1);
    const QJsonObject full{{"id", "l"},
                           {"content", QJsonObject{{"kind", "source"}, {"source", "x"}}},
                           {"placement", QJsonObject{{"kind", "full_canvas"}}}};
    EXPECT_EQ(carryPlacement(full, QTransform(), f.geometry, frame, frame),
              full.value("placement").toObject());
    const QJsonObject free =
        freeLayer({{"pos", QJsonArray{0.2, 0.1}}, {"scale", QJsonArray{1, 1}}});
    EXPECT_EQ(carryPlacement(free, QTransform(), f.geometry, frame, frame),
              free.value("placement").toObject());
}

TEST(CarryPlacement, IntoAScaledSceneTheLayerStaysWhereItWas) {
    Fixture f;
    const QSizeF frame(16.0 / 9, 1);
    // The nested scene is drawn at half size, moved by (0.4, 0.2): canvas = 0.5 * inner + d.
    const QTransform innerToCanvas =
        QTransform::fromScale(0.5, 0.5) * QTransform::fromTranslate(0.4, 0.2);
    struct {
        QJsonObject transform;
        double scaleX;  // the first scale value after the move
    } const rows[] = {
        {{{"pos", QJsonArray{0.3, 0.1}},
          {"anchor", QJsonArray{0, 0}},
          {"scale", QJsonArray{0.5, 0.5}},
          {"rotation", 0}},
         1.0},
        // Flipped: it stays flipped.
        {{{"pos", QJsonArray{0.9, 0.1}},
          {"anchor", QJsonArray{0, 0}},
          {"scale", QJsonArray{-0.5, 0.5}},
          {"rotation", 0}},
         -1.0},
        {{{"pos", QJsonArray{0.6, 0.5}},
          {"anchor", QJsonArray{0, 0}},
          {"scale", QJsonArray{0.25, 0.25}},
          {"rotation", 30}},
         0.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QJsonDocument(row.transform).toJson(QJsonDocument::Compact).toStdString());
        const QJsonObject item = freeLayer(row.transform);
        const QJsonObject placement =
            carryPlacement(item, innerToCanvas.inverted(), f.geometry, frame, frame);
        EXPECT_EQ(placement.value("kind"), "free");
        const QJsonObject tr = transformOf(placement);
        EXPECT_NEAR(at(tr, "scale", 0), row.scaleX, 1e-9);
        EXPECT_NEAR(tr.value("rotation").toDouble(), row.transform.value("rotation").toDouble(),
                    1e-9);
        EXPECT_FALSE(tr.contains("skew"));
        QJsonObject moved = item;
        moved.insert("placement", placement);
        const QPointF before = centreIn(f.geometry, item, frame, QTransform());
        const QPointF after = centreIn(f.geometry, moved, frame, innerToCanvas);
        EXPECT_NEAR(before.x(), after.x(), 1e-9);
        EXPECT_NEAR(before.y(), after.y(), 1e-9);
    }
}

TEST(CarryPlacement, AFullCanvasLayerBecomesFree) {
    Fixture f;
    const QSizeF frame(16.0 / 9, 1);
    const QTransform innerToCanvas = QTransform::fromScale(0.5, 0.5);
    const QJsonObject item{
        {"id", "l"},
        {"content", QJsonObject{{"kind", "source"}, {"source", testing_support::redSource}}},
        {"placement", QJsonObject{{"kind", "full_canvas"}}}};
    const QJsonObject placement =
        carryPlacement(item, innerToCanvas.inverted(), f.geometry, frame, frame);
    ASSERT_EQ(placement.value("kind"), "free");
    const QJsonObject tr = transformOf(placement);
    EXPECT_NEAR(tr.value("rotation").toDouble(), 0, 1e-9);
    EXPECT_FALSE(tr.contains("skew"));
    QJsonObject moved = item;
    moved.insert("placement", placement);
    const QPointF before = centreIn(f.geometry, item, frame, QTransform());
    const QPointF after = centreIn(f.geometry, moved, frame, innerToCanvas);
    EXPECT_NEAR(before.x(), after.x(), 1e-9);
    EXPECT_NEAR(before.y(), after.y(), 1e-9);
}

TEST(CarryPlacement, BoundsTakeTheScale) {
    Fixture f;
    const QSizeF frame(16.0 / 9, 1);
    const QJsonObject fit{
        {"kind", "fit"}, {"size", QJsonArray{0.8, 0.4}}, {"align", QJsonArray{0.5, 0.5}}};
    const QJsonObject base{{"pos", QJsonArray{0.2, 0.2}},
                           {"anchor", QJsonArray{0, 0}},
                           {"scale", QJsonArray{1, 1}},
                           {"rotation", 0},
                           {"bounds", fit}};
    // Alike both ways: the bounds' size follows, the scale stays 1.
    QJsonObject tr = transformOf(
        carryPlacement(freeLayer(base), QTransform::fromScale(2, 2), f.geometry, frame, frame));
    EXPECT_EQ(tr.value("scale").toArray(), (QJsonArray{1, 1}));
    EXPECT_NEAR(at(tr.value("bounds").toObject(), "size", 0), 1.6, 1e-9);
    EXPECT_NEAR(at(tr.value("bounds").toObject(), "size", 1), 0.8, 1e-9);
    // Not alike: a centred stretch box.
    tr = transformOf(
        carryPlacement(freeLayer(base), QTransform::fromScale(2, 1), f.geometry, frame, frame));
    const QJsonObject stretched = tr.value("bounds").toObject();
    EXPECT_EQ(stretched.value("kind"), "stretch");
    EXPECT_EQ(stretched.value("align").toArray(), (QJsonArray{0.5, 0.5}));
    EXPECT_FALSE(stretched.contains("stretch"));
    // Cropped to its bounds: the stretch takes the ratios.
    QJsonObject cropped = base;
    QJsonObject cropBounds = fit;
    cropBounds.insert("crop_to_bounds", true);
    cropped.insert("bounds", cropBounds);
    tr = transformOf(
        carryPlacement(freeLayer(cropped), QTransform::fromScale(2, 1), f.geometry, frame, frame));
    EXPECT_NEAR(at(tr.value("bounds").toObject(), "stretch", 0), 2, 1e-9);
    EXPECT_NEAR(at(tr.value("bounds").toObject(), "stretch", 1), 1, 1e-9);
}

TEST(CarryPlacement, ASteepShearLeavesThePlacement) {
    Fixture f;
    const QSizeF frame(16.0 / 9, 1);
    const QJsonObject item =
        freeLayer({{"pos", QJsonArray{0.2, 0.2}}, {"scale", QJsonArray{1, 1}}, {"rotation", 0}});
    const QTransform shear(1, 0, 100, 1, 0, 0);
    EXPECT_EQ(carryPlacement(item, shear, f.geometry, frame, frame),
              item.value("placement").toObject());
}

}  // namespace
}  // namespace tandra
