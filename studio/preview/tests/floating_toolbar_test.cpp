// The floating toolbar on the offscreen platform: it shows over the one selected layer placed
// freely, above it or below it at the canvas's top and kept inside the widget's edges; its
// shapes set the layer's corners and its quarter turn keeps the layer's centre.

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QTest>

#include <cmath>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "preview/geometry/scene_geometry.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString layer = testing_support::redLayer;
const QString red = testing_support::redSource;

class FloatingToolbar : public testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        preview.resize(800, 470);
        preview.show();
        ASSERT_TRUE(testing_support::exposed(&preview));
    }

    // The red layer of scene one placed freely: its top-left corner at `pos` (canvas heights),
    // at `scale` of the canvas, with its own look.
    void placeFreely(QPointF pos, double scale, const QJsonObject& look = {},
                     const QString& kind = "free") {
        const QString canvas = client.readers().mainCanvas().value("id").toString();
        QJsonObject add = testing_support::fullLayer(ids.one, canvas, layer, red);
        QJsonObject item = add.value("item").toObject();
        if (kind == "free") {
            item.insert("placement", testing_support::freePlacement(pos, scale));
        }
        if (!look.isEmpty()) {
            item.insert("look", look);
        }
        add.insert("item", item);
        ASSERT_TRUE(client.transact(
            "Place", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", layer}}, add}));
    }
    QJsonObject layerRecord() const {
        for (const QJsonValue& value : client.readers().layoutItems(
                 client.readers().mainCanvas().value("id").toString(), ids.one)) {
            if (value.toObject().value("id").toString() == layer) {
                return value.toObject();
            }
        }
        return {};
    }
    QWidget* toolbar() const { return preview.floatingToolbar(); }
    bool toolbarShown() const { return toolbar() && toolbar()->isVisible(); }

    CoreClient client;
    testing_support::TwoScenes ids;
    PreviewWidget preview{client};
};

TEST_F(FloatingToolbar, ShowsOnlyOverOneFreeUnlockedLayer) {
    placeFreely({0.3, 0.3}, 0.4);
    EXPECT_FALSE(toolbarShown());
    preview.setSelectedItem(layer);
    EXPECT_TRUE(toolbarShown());
    EXPECT_EQ(toolbar()->objectName(), "FloatingToolbar");

    // Two layers of this scene; a layer of another scene beside one of this one is no group.
    client.setLayerSelection({layer, testing_support::blueLayer});
    EXPECT_TRUE(preview.selectedHere().isEmpty());
    EXPECT_TRUE(toolbarShown());
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString second = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d003");
    ASSERT_TRUE(
        client.transact("Second", QJsonArray{testing_support::fullLayer(
                                      ids.one, canvas, second, testing_support::blueSource)}));
    client.setLayerSelection({layer, second});
    EXPECT_FALSE(toolbarShown());
    client.setLayerSelection({layer});
    EXPECT_TRUE(toolbarShown());
    ASSERT_TRUE(client.transact(
        "Lock",
        QJsonArray{QJsonObject{{"cmd", "set_item_locked"}, {"item", layer}, {"locked", true}}}));
    EXPECT_FALSE(toolbarShown());
    ASSERT_TRUE(client.transact(
        "Unlock",
        QJsonArray{QJsonObject{{"cmd", "set_item_locked"}, {"item", layer}, {"locked", false}}}));
    EXPECT_TRUE(toolbarShown());
    // Filling the canvas, then gone.
    placeFreely({}, 1, {}, "full_canvas");
    preview.setSelectedItem(QString());
    preview.setSelectedItem(layer);
    EXPECT_FALSE(toolbarShown());
    ASSERT_TRUE(client.transact("Remove",
                                QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", layer}}}));
    EXPECT_FALSE(toolbarShown());
}

TEST_F(FloatingToolbar, SitsAboveTheLayerOrBelowItAndInsideTheEdges) {
    const struct {
        const char* name;
        QPointF pos;
        int (*x)(const QRectF& layerRect, const QWidget& bar, int width);
        int (*y)(const QRectF& layerRect, const QWidget& bar);
    } cases[] = {
        {"in the middle",
         {0.6, 0.4},
         [](const QRectF& r, const QWidget& bar, int) {
             return static_cast<int>(std::lround(r.center().x() - bar.width() / 2.0));
         },
         [](const QRectF& r, const QWidget& bar) {
             return static_cast<int>(std::lround(r.top() - bar.height() - 12));
         }},
        {"at the top",
         {0.6, 0.0},
         [](const QRectF& r, const QWidget& bar, int) {
             return static_cast<int>(std::lround(r.center().x() - bar.width() / 2.0));
         },
         [](const QRectF& r, const QWidget&) {
             return static_cast<int>(std::lround(r.bottom() + 12));
         }},
        {"at the right edge",
         {1.7, 0.5},
         [](const QRectF&, const QWidget& bar, int width) { return width - bar.width() - 4; },
         [](const QRectF& r, const QWidget& bar) {
             return static_cast<int>(std::lround(r.top() - bar.height() - 12));
         }},
        {"at the left edge",
         {-0.05, 0.5},
         [](const QRectF&, const QWidget&, int) { return 4; },
         [](const QRectF& r, const QWidget& bar) {
             return static_cast<int>(std::lround(r.top() - bar.height() - 12));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        placeFreely(c.pos, 0.1);
        preview.setSelectedItem(QString());
        preview.setSelectedItem(layer);
        ASSERT_TRUE(toolbarShown());
        // The layer's rectangle on the widget: 0.1 of the canvas's height each way (the colour
        // source is the canvas's size), from its corner.
        const QRectF canvas = preview.canvasRect();
        const double h = canvas.height();
        const double aspect = canvas.width() / canvas.height();
        const QRectF r(canvas.left() + c.pos.x() * h, canvas.top() + c.pos.y() * h,
                       0.1 * aspect * h, 0.1 * h);
        EXPECT_EQ(toolbar()->x(), c.x(r, *toolbar(), preview.width()));
        EXPECT_EQ(toolbar()->y(), c.y(r, *toolbar()));
    }
}

TEST_F(FloatingToolbar, AQuarterTurnKeepsTheLayersCentre) {
    placeFreely({0.3, 0.2}, 0.4);
    preview.setSelectedItem(layer);
    const SceneGeometry geometry(client.readers(), 1);
    const auto centre = [&] {
        const LayerPlacement p =
            geometry.placementTransform(layerRecord(), geometry.sceneSize(ids.one));
        return p.transform.map(p.sourceRect.center());
    };
    const QPointF start = centre();
    for (const double rotation : {90.0, 180.0, 270.0, 0.0}) {
        SCOPED_TRACE(rotation);
        preview.rotateSelected();
        EXPECT_EQ(layerRecord()
                      .value("placement")
                      .toObject()
                      .value("transform")
                      .toObject()
                      .value("rotation"),
                  rotation);
        EXPECT_NEAR(centre().x(), start.x(), 1e-9);
        EXPECT_NEAR(centre().y(), start.y(), 1e-9);
    }
    EXPECT_EQ(client.undoLabel(), "Rotate");
}

TEST_F(FloatingToolbar, TheShapesSetTheLayersCorners) {
    const struct {
        const char* shape;
        QJsonObject before;
        const char* shapeAfter;
        double radiusAfter;
    } cases[] = {
        {"square", QJsonObject{{"shape", "rounded"}, {"radius", 30}}, "rounded", 0},
        // 8 % of the shorter side: 0.5 of 1080 canvas pixels high.
        {"rounded", QJsonObject{{"shape", "rounded"}, {"radius", 0}}, "rounded", 43},
        {"rounded", QJsonObject{{"shape", "circle"}, {"radius", 12}}, "rounded", 12},
        {"circle", QJsonObject{{"shape", "rounded"}, {"radius", 5}}, "circle", 5},
        {"pill", QJsonObject{{"shape", "rounded"}, {"radius", 5}}, "pill", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        placeFreely({0.1, 0.1}, 0.5, c.before);
        preview.setSelectedItem(QString());
        preview.setSelectedItem(layer);
        preview.setSelectedShape(c.shape);
        const QJsonObject look = layerRecord().value("look").toObject();
        EXPECT_EQ(look.value("shape"), c.shapeAfter);
        EXPECT_EQ(look.value("radius").toDouble(), c.radiusAfter);
        EXPECT_EQ(client.undoLabel(), "Shape");
    }
}

}  // namespace
}  // namespace tandra
