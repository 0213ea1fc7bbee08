// Turned and moving layers in the preview over a client in memory: drawn, outlined and hit where
// the core puts them.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QTest>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString kRed = testing_support::redSource;
const QString kLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0e1");

QJsonObject transformAt(double x, double y, const QJsonObject& threeD = {}) {
    QJsonObject transform{{"pos", QJsonArray{x, y}},
                          {"anchor", QJsonArray{0.5, 0.5}},
                          {"scale", QJsonArray{0.5, 0.5}},
                          {"rotation", 0}};
    if (!threeD.isEmpty()) {
        transform.insert("three_d", threeD);
    }
    return transform;
}

// Scene "One" holding only a red layer at half the canvas's size, centred on `transform`'s pos.
void showOnly(CoreClient& client, const QJsonObject& transform, const QJsonObject& motion = {}) {
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject add = testing_support::fullLayer(ids.one, canvas, kLayer, kRed);
    QJsonObject item = add.value("item").toObject();
    item.insert("scene_item_id", 2);
    item.insert("placement", QJsonObject{{"kind", "free"}, {"transform", transform}});
    if (!motion.isEmpty()) {
        item.insert("motion", motion);
    }
    add.insert("item", item);
    ASSERT_TRUE(client.transact(
        "Only",
        QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", testing_support::redLayer}}, add}));
}

bool isRed(const QImage& picture, QPointF at) {
    return picture.pixelColor(at.toPoint()) == QColor(255, 0, 0);
}

TEST(PreviewLayerMotion, ATurnedLayerIsDrawnOutlinedAndHitWhereItsTurnPutsIt) {
    const double aspect = 16.0 / 9.0;
    const struct {
        const char* what;
        QJsonObject threeD;
        bool nearEdgeShown;  // the flat layer's right edge, just inside it
    } cases[] = {
        {"flat", {}, true},
        {"turned about the upright axis", QJsonObject{{"yaw", 70}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoreClient client;
        showOnly(client, transformAt(aspect / 2, 0.5, c.threeD));
        PreviewWidget preview(client);
        preview.resize(800, 600);
        const QRectF canvas = preview.canvasRect();
        const QPointF centre = canvas.center();
        const QPointF nearEdge = centre + QPointF(canvas.width() * 0.23, 0);
        EXPECT_EQ(preview.topItemAt(centre), kLayer);
        EXPECT_EQ(preview.topItemAt(nearEdge), c.nearEdgeShown ? kLayer : QString());
        const QImage picture = preview.grab().toImage();
        EXPECT_TRUE(isRed(picture, centre));
        EXPECT_EQ(isRed(picture, nearEdge), c.nearEdgeShown);

        // The selection outline follows the turn too: it changes the picture along the drawn
        // layer's edge.
        const int y = centre.toPoint().y();
        int edge = centre.toPoint().x();
        while (edge < picture.width() && isRed(picture, QPointF(edge, y))) {
            ++edge;
        }
        preview.setSelectedItem(kLayer);
        const QImage outlined = preview.grab().toImage();
        bool outlineThere = false;
        for (int x = edge - 2; x <= edge + 2; ++x) {
            outlineThere |= outlined.pixelColor(x, y) != picture.pixelColor(x, y);
        }
        EXPECT_TRUE(outlineThere) << "edge at " << edge;
    }
}

TEST(PreviewLayerMotion, AMovingLayerIsShownAndHitWhereItsMoveIsNow) {
    const double aspect = 16.0 / 9.0;
    // Its move to the right half began at the left (and, by a clock step, starts an hour from
    // now): the core reports the start of its way until then.
    const QJsonObject from{{"kind", "free"}, {"transform", transformAt(aspect * 0.25, 0.5)}};
    const QJsonObject motion{
        {"from_placement", from},
        {"from_crop", QJsonObject{{"left", 0}, {"right", 0}, {"top", 0}, {"bottom", 0}}},
        {"started_ms", QDateTime::currentMSecsSinceEpoch() + 3'600'000},
        {"duration_ms", 1000},
        {"easing", QJsonObject{{"curve", "linear"}, {"mode", "in"}}}};
    CoreClient client;
    showOnly(client, transformAt(aspect * 0.75, 0.5), motion);
    ASSERT_FALSE(client.readers()
                     .layoutItems(client.readers().mainCanvas().value("id").toString(),
                                  client.readers().programScene())
                     .at(0)
                     .toObject()
                     .value("motion")
                     .toObject()
                     .isEmpty());
    PreviewWidget preview(client);
    preview.resize(800, 600);
    const QRectF canvas = preview.canvasRect();
    const QPointF left = canvas.center() - QPointF(canvas.width() / 4, 0);
    const QPointF right = canvas.center() + QPointF(canvas.width() / 4, 0);
    EXPECT_EQ(preview.topItemAt(left), kLayer);
    EXPECT_EQ(preview.topItemAt(right), QString());
    const QImage picture = preview.grab().toImage();
    EXPECT_TRUE(isRed(picture, left));
    EXPECT_FALSE(isRed(picture, right));
    EXPECT_TRUE(preview.wantsFrames());
}

}  // namespace
}  // namespace tandra
