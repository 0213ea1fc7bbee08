// The preview widget on the offscreen platform over a client in memory.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

TEST(PreviewWidget, FitsTheCanvasInsideASixteenPixelMargin) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    PreviewWidget preview(client);
    const struct {
        QSize widget;
        QRectF canvas;
    } cases[] = {
        {{800, 600}, {16, 84, 768, 432}},
        {{400, 900}, {16, 346.5, 368, 207}},
        {{1000, 300}, {(1000 - 268 * 16.0 / 9.0) / 2, 16, 268 * 16.0 / 9.0, 268}},
        {{1000, 400}, {(1000 - 368 * 16.0 / 9.0) / 2, 16, 368 * 16.0 / 9.0, 368}},
    };
    for (const auto& c : cases) {
        preview.resize(c.widget);
        const QRectF canvas = preview.canvasRect();
        EXPECT_NEAR(canvas.x(), c.canvas.x(), 1e-9);
        EXPECT_NEAR(canvas.y(), c.canvas.y(), 1e-9);
        EXPECT_NEAR(canvas.width(), c.canvas.width(), 1e-9);
        EXPECT_NEAR(canvas.height(), c.canvas.height(), 1e-9);
    }
}

TEST(PreviewWidget, AClickSelectsTheTopmostLayerAndPassesThroughLockedOnes) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString big = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0f0");
    const QString small = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0f1");
    // A free layer the size of the canvas, and over it a quarter-size one in the top-left corner.
    auto freeLayer = [&](const QString& id, int number, const QString& source, double scale) {
        QJsonObject add = testing_support::fullLayer(ids.one, canvas, id, source);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", number);
        item.insert("placement", testing_support::freePlacement(QPointF(0, 0), scale));
        add.insert("item", item);
        return add;
    };
    const QJsonObject smallLayer = freeLayer(small, 3, testing_support::blueSource, 0.5);
    ASSERT_TRUE(client.transact(
        "Add", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", testing_support::redLayer}},
                          freeLayer(big, 2, testing_support::redSource, 1.0), smallLayer}));
    PreviewWidget preview(client);
    preview.resize(800, 600);
    const QRectF canvasRect = preview.canvasRect();
    const QPointF corner = canvasRect.topLeft() + QPointF(20, 20);
    const QPointF middle = canvasRect.center() + QPointF(100, 100);
    EXPECT_EQ(preview.topItemAt(corner), small);
    EXPECT_EQ(preview.topItemAt(middle), big);
    EXPECT_EQ(preview.topItemAt(QPointF(2, 2)), QString());

    QSignalSpy selected(&preview, &PreviewWidget::selectionChanged);
    QTest::mouseClick(&preview, Qt::LeftButton, {}, corner.toPoint());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), small);
    // The picture shows the small blue layer over the red one.
    const QImage picture = preview.grab().toImage();
    EXPECT_EQ(picture.pixelColor(corner.toPoint() + QPoint(5, 5)), QColor(0, 0, 255));
    EXPECT_EQ(picture.pixelColor(middle.toPoint()), QColor(255, 0, 0));

    QJsonObject locked = smallLayer;
    QJsonObject lockedItem = locked.value("item").toObject();
    lockedItem.insert("locked", true);
    locked.insert("item", lockedItem);
    ASSERT_TRUE(client.transact(
        "Lock", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", small}}, locked}));
    EXPECT_EQ(preview.topItemAt(corner), big);
}

TEST(PreviewWidget, DropsTheSelectionOfALayerThatIsGone) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    PreviewWidget preview(client);
    preview.setSelectedItem(testing_support::redLayer);
    QSignalSpy selected(&preview, &PreviewWidget::selectionChanged);
    ASSERT_TRUE(client.transact(
        "Remove",
        QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", testing_support::redLayer}}}));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(preview.selectedItem(), QString());
}

// In studio mode the main preview edits scene Two while the vertical one shows One: a layer of
// Two selected in the vertical preview stays selected until no edited scene holds it.
TEST(PreviewWidget, KeepsASelectionThatAnEditedSceneStillHolds) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ASSERT_TRUE(client.transact(
        "Preview Two", QJsonArray{QJsonObject{{"cmd", "set_preview"}, {"scene", ids.two}}}));
    PreviewWidget vertical(client, nullptr, true);
    ASSERT_EQ(vertical.editedScene(), ids.one);
    const QString two = testing_support::blueLayer;
    vertical.setSelectedItem(two);
    QSignalSpy selected(&vertical, &PreviewWidget::selectionChanged);
    ASSERT_TRUE(client.transact(
        "Rename", QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", ids.one}, {"name", "Uno"}}}));
    EXPECT_EQ(vertical.selectedItem(), two);
    EXPECT_EQ(selected.count(), 0);

    ASSERT_TRUE(
        client.transact("Remove", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", two}}}));
    EXPECT_EQ(vertical.selectedItem(), QString());
    EXPECT_EQ(selected.count(), 1);
}

// The CPU drawing paints what a timer shows now, not its stored "text" value: a countdown of an
// hour that never started looks exactly like a text layer reading "1:00:00".
TEST(PreviewWidget, DrawsATimersCurrentText) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QString previous = testing_support::redLayer;
    int made = 0;
    // Scene One then holds only a layer of a new source of `type` whose "text" is `text`.
    auto shown = [&](const char* type, const char* text) {
        ++made;
        const QString source = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0d%1").arg(made);
        const QString layerId = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0d%1").arg(made);
        QJsonObject layer = testing_support::fullLayer(ids.one, canvas, layerId, source);
        QJsonObject item = layer.value("item").toObject();
        item.insert("scene_item_id", 4 + made);
        item.insert("placement", testing_support::freePlacement(QPointF(0, 0), 1));
        layer.insert("item", item);
        const QJsonObject values{{"text", QJsonObject{{"t", "text"}, {"v", text}}}};
        EXPECT_TRUE(client.transact(
            "Show", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", previous}},
                               QJsonObject{{"cmd", "create_source"},
                                           {"id", source},
                                           {"type_id", type},
                                           {"name", QStringLiteral("Shown %1").arg(made)},
                                           {"props", QJsonObject{{"values", values}}}},
                               layer}));
        previous = layerId;
        PreviewWidget preview(client);
        preview.resize(800, 600);
        return preview.grab().toImage();
    };
    const QImage timer = shown("tandra.timer", "stored");
    const QImage text = shown("tandra.text", "1:00:00");
    EXPECT_EQ(timer, text);
    EXPECT_NE(shown("tandra.text", "stored"), text);
}

}  // namespace
}  // namespace tandra
