// The corner-radius handles of the selected layer on the offscreen platform (the widget's own
// drawing): each sits inside its corner on the diagonal, as far in as its radius shows on the
// widget, at least 14 pixels and at most half the shorter edge, and is found there by a press.

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QLineF>
#include <QTest>

#include <algorithm>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString layer = testing_support::redLayer;
const QString red = testing_support::redSource;

class RadiusHandles : public testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        preview.resize(800, 470);
        preview.show();
        ASSERT_TRUE(testing_support::exposed(&preview));
    }

    // The red layer of scene one at (0.3, 0.2) canvas heights, half the canvas's size.
    void placeLayer(const QJsonObject& look, const char* kind = "free") {
        const QString canvas = client.readers().mainCanvas().value("id").toString();
        QJsonObject add = testing_support::fullLayer(ids.one, canvas, layer, red);
        QJsonObject item = add.value("item").toObject();
        if (QString(kind) == "free") {
            item.insert("placement", testing_support::freePlacement(QPointF(0.3, 0.2), 0.5));
        }
        item.insert("look", look);
        add.insert("item", item);
        ASSERT_TRUE(client.transact(
            "Place", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", layer}}, add}));
        preview.setSelectedItem(QString());
        preview.setSelectedItem(layer);
    }
    QRectF layerRect() const {
        const QRectF canvas = preview.canvasRect();
        const double h = canvas.height();
        return {canvas.left() + 0.3 * h, canvas.top() + 0.2 * h, 0.5 * canvas.width(), 0.5 * h};
    }

    CoreClient client;
    testing_support::TwoScenes ids;
    PreviewWidget preview{client};
};

TEST_F(RadiusHandles, EachHandleSitsAsFarInAsItsCornersRadius) {
    const struct {
        const char* name;
        QJsonObject look;
        double radii[4];  // canvas pixels, per corner: top-left, top-right, bottom-right, left
    } cases[] = {
        {"square corners", QJsonObject{{"shape", "rounded"}, {"radius", 0}}, {0, 0, 0, 0}},
        {"one radius", QJsonObject{{"shape", "rounded"}, {"radius", 200}}, {200, 200, 200, 200}},
        {"larger than the layer",
         QJsonObject{{"shape", "rounded"}, {"radius", 5000}},
         {5000, 5000, 5000, 5000}},
        {"four radii",
         QJsonObject{{"shape", "rounded"}, {"radius", 9}, {"radii", QJsonArray{0, 100, 200, 300}}},
         {0, 100, 200, 300}},
        {"a circle has no corner radius",
         QJsonObject{{"shape", "circle"}, {"radius", 200}},
         {0, 0, 0, 0}},
    };
    const QPointF inward[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        placeLayer(c.look);
        const QRectF r = layerRect();
        const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
        // Canvas pixels on the widget: the canvas is 1080 of them high.
        const double scale = preview.canvasRect().height() / 1080;
        const QImage picture = preview.grab().toImage();
        QPointF handles[4];
        for (int corner = 0; corner < 4; ++corner) {
            const double inset = std::min(std::max(c.radii[corner] * scale, 14.0), r.height() / 2);
            handles[corner] = corners[corner] + inward[corner] * inset;
        }
        for (int corner = 0; corner < 4; ++corner) {
            SCOPED_TRACE(corner);
            // Handles drawn on one spot (the radius larger than the layer) answer the first.
            int first = 0;
            while (QLineF(handles[first], handles[corner]).length() > 7) {
                ++first;
            }
            EXPECT_EQ(preview.radiusHandleAt(handles[corner]), first);
            EXPECT_EQ(picture.pixelColor((handles[corner] * picture.devicePixelRatio()).toPoint()),
                      QColor(Qt::white));
        }
        EXPECT_EQ(preview.radiusHandleAt(r.center()), -1);
    }
}

TEST_F(RadiusHandles, NoneForALayerWhoseCornersCannotBeRoundedHere) {
    const QPointF insideCorner = [&] {
        placeLayer(QJsonObject{{"shape", "rounded"}, {"radius", 0}});
        return layerRect().topLeft() + QPointF(14, 14);
    }();
    ASSERT_EQ(preview.radiusHandleAt(insideCorner), 0);
    // Two layers of this scene; a layer of another scene beside one of this one is no group.
    client.setLayerSelection({layer, testing_support::blueLayer});
    EXPECT_TRUE(preview.selectedHere().isEmpty());
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString second = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d003");
    ASSERT_TRUE(
        client.transact("Second", QJsonArray{testing_support::fullLayer(
                                      ids.one, canvas, second, testing_support::blueSource)}));
    client.setLayerSelection({layer, second});
    EXPECT_EQ(preview.radiusHandleAt(insideCorner), -1);
    client.setLayerSelection({layer});
    ASSERT_TRUE(client.transact(
        "Lock",
        QJsonArray{QJsonObject{{"cmd", "set_item_locked"}, {"item", layer}, {"locked", true}}}));
    EXPECT_EQ(preview.radiusHandleAt(insideCorner), -1);
    placeLayer(QJsonObject{{"shape", "rounded"}, {"radius", 0}}, "full_canvas");
    const QPointF canvasCorner = preview.canvasRect().topLeft() + QPointF(14, 14);
    EXPECT_EQ(preview.radiusHandleAt(canvasCorner), -1);
}

}  // namespace
}  // namespace tandra
