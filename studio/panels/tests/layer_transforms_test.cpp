// The centred, fitted and reset transforms of the layer menu.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPolygonF>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "panels/layer_transforms.h"
#include "preview/geometry/scene_geometry.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

StateReaders canvasOnly() {
    return StateReaders(QJsonObject{
        {"collection",
         QJsonObject{{"canvases",
                      QJsonArray{QJsonObject{
                          {"id", "c1"}, {"role", "main"}, {"resolution", QJsonArray{1920, 1080}}}}},
                     {"scenes", QJsonArray{QJsonObject{{"id", "s"}, {"name", "S"}}}}}}});
}

QJsonObject withBorder(double width, const QString& align) {
    return {{"id", "a"},
            {"look", QJsonObject{{"border", QJsonObject{{"width", width}, {"align", align}}}}}};
}

TEST(LayerTransforms, FitFillsTheSpaceLessTheBorder) {
    const StateReaders state = canvasOnly();
    const double a = 16.0 / 9.0;
    struct {
        QJsonObject item;
        double reach;  // pixels on each side
    } rows[] = {{QJsonObject{{"id", "a"}}, 0},
                {withBorder(20, "outside"), 20},
                {withBorder(20, "center"), 10},
                {withBorder(20, "inside"), 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reach);
        const QJsonObject fit = fitTransform(state, "s", row.item);
        EXPECT_NEAR(fit.value("pos").toArray().at(0).toDouble(), a / 2, 1e-9);
        EXPECT_EQ(fit.value("pos").toArray().at(1).toDouble(), 0.5);
        EXPECT_EQ(fit.value("anchor").toArray(), (QJsonArray{0.5, 0.5}));
        EXPECT_EQ(fit.value("rotation").toDouble(-1), 0);
        const QJsonObject bounds = fit.value("bounds").toObject();
        EXPECT_EQ(bounds.value("kind"), "fit");
        EXPECT_FALSE(bounds.value("crop_to_bounds").toBool(true));
        EXPECT_NEAR(bounds.value("size").toArray().at(0).toDouble(), a - 2 * row.reach / 1080,
                    1e-9);
        EXPECT_NEAR(bounds.value("size").toArray().at(1).toDouble(), 1 - 2 * row.reach / 1080,
                    1e-9);
    }
}

TEST(LayerTransforms, ResetKeepsPlaceAndBounds) {
    const QJsonObject item{
        {"placement",
         QJsonObject{{"kind", "free"},
                     {"transform", QJsonObject{{"pos", QJsonArray{0.2, 0.3}},
                                               {"scale", QJsonArray{2.5, 0.5}},
                                               {"rotation", 30},
                                               {"skew", QJsonArray{5, 0}},
                                               {"bounds", QJsonObject{{"kind", "fit"}}}}}}}};
    const QJsonObject reset = resetTransform(item);
    EXPECT_EQ(reset, (QJsonObject{{"pos", QJsonArray{0.2, 0.3}},
                                  {"scale", QJsonArray{1.0, 1.0}},
                                  {"rotation", 0.0},
                                  {"bounds", QJsonObject{{"kind", "fit"}}}}));
}

// A layer centred in the real collection has its box's centre on the canvas's centre.
TEST(LayerTransforms, CenterPutsTheBoxInTheMiddle) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject add = testing_support::fullLayer(ids.one, canvas, testing_support::redLayer,
                                                 testing_support::redSource);
    QJsonObject item = add.value("item").toObject();
    item.insert("placement", testing_support::freePlacement(QPointF(0.05, 0.1), 0.3));
    add.insert("item", item);
    ASSERT_TRUE(client.transact(
        "Free",
        QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", testing_support::redLayer}}, add}));
    const QJsonObject placed = client.readers().mainItems(ids.one).at(0).toObject();
    const QJsonObject centred = centerTransform(client.readers(), ids.one, placed);
    ASSERT_TRUE(
        client.transact("Center", QJsonArray{QJsonObject{{"cmd", "set_transform"},
                                                         {"item", testing_support::redLayer},
                                                         {"transform", centred}}}));
    const SceneGeometry geometry(client.readers(), 0);
    const QSizeF space = layerSpaceSize(client.readers(), ids.one, placed);
    const QJsonObject now = client.readers().mainItems(ids.one).at(0).toObject();
    const LayerPlacement p = geometry.placementTransform(now, space);
    ASSERT_TRUE(p.valid);
    const QPointF centre = p.transform.map(QPolygonF(p.sourceRect)).boundingRect().center();
    EXPECT_NEAR(centre.x(), space.width() / space.height() / 2, 1e-6);
    EXPECT_NEAR(centre.y(), 0.5, 1e-6);
    // Centred again it stays.
    const QJsonObject again = centerTransform(client.readers(), ids.one, now);
    EXPECT_NEAR(again.value("pos").toArray().at(0).toDouble(),
                centred.value("pos").toArray().at(0).toDouble(), 1e-9);
}

}  // namespace
}  // namespace tandra
