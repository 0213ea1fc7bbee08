// Several layers of the edited scene selected at once, on the offscreen platform: which of the
// shared selection count here, which can move, the rectangle around them, and its marks (corner
// handles only when two or more can move, and the badge that counts them).

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QTest>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const QString red = testing_support::redSource;
const QString blue = testing_support::blueSource;
const QString full = testing_support::redLayer;  // fills the canvas
const QString left = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d011");
const QString right = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d012");
const QString elsewhere = testing_support::blueLayer;  // scene two

QJsonObject freeLayer(const QString& scene, const QString& canvas, const QString& id,
                      const QString& source, QPointF pos) {
    QJsonObject add = testing_support::fullLayer(scene, canvas, id, source);
    QJsonObject item = add.value("item").toObject();
    item.insert("placement", testing_support::freePlacement(pos, 0.25));
    add.insert("item", item);
    return add;
}

class MultiSelection : public testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        const QString canvas = client.readers().mainCanvas().value("id").toString();
        ASSERT_TRUE(client.transact(
            "Two more", QJsonArray{freeLayer(ids.one, canvas, left, blue, {0.1, 0.2}),
                                   freeLayer(ids.one, canvas, right, blue, {1.2, 0.5})}));
        preview.resize(800, 470);
        preview.show();
        ASSERT_TRUE(testing_support::exposed(&preview));
    }
    // A layer's rectangle on the widget: a quarter of the canvas each way from `pos`.
    QRectF layerRect(QPointF pos) const {
        const QRectF canvas = preview.canvasRect();
        const double h = canvas.height();
        return {canvas.left() + pos.x() * h, canvas.top() + pos.y() * h, 0.25 * canvas.width(),
                0.25 * h};
    }

    CoreClient client;
    testing_support::TwoScenes ids;
    PreviewWidget preview{client};
};

TEST_F(MultiSelection, OnlyTwoOrMoreLayersOfThisSceneMakeAGroup) {
    const struct {
        const char* name;
        QStringList shared;
        QStringList here;
        QStringList movable;
    } cases[] = {
        {"one layer", {left}, {}, {}},
        {"one here and one elsewhere", {left, elsewhere}, {}, {}},
        {"two here, in selection order", {right, left}, {right, left}, {right, left}},
        {"others between them", {left, elsewhere, right}, {left, right}, {left, right}},
        {"one filling the canvas", {left, full}, {left, full}, {left}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client.setLayerSelection(c.shared);
        EXPECT_EQ(preview.selectedHere(), c.here);
        EXPECT_EQ(preview.movableSelection(), c.movable);
    }
    client.setLayerSelection({left, right});
    EXPECT_EQ(preview.selectionBounds(), layerRect({0.1, 0.2}).united(layerRect({1.2, 0.5})));
    client.setLayerSelection({left, full});
    EXPECT_EQ(preview.selectionBounds(), preview.canvasRect());
}

TEST_F(MultiSelection, TheGroupShowsHandlesOnlyWhenTwoCanMoveAndCountsItsLayers) {
    const QColor handle = ThemeManager::instance().color("color.preview.handle");
    const QColor selection = ThemeManager::instance().color("color.preview.selection");
    const auto at = [&](const QPointF& point) {
        const QImage picture = preview.grab().toImage();
        return picture.pixelColor((point * picture.devicePixelRatio()).toPoint());
    };
    client.setLayerSelection({left, right});
    const QRectF group = preview.selectionBounds();
    EXPECT_EQ(at(group.bottomRight()), handle);
    EXPECT_EQ(at(group.topLeft() + QPointF(3, -14)), selection);  // the count's badge

    // Only one of them can move: no group handles.
    ASSERT_TRUE(client.transact(
        "Lock",
        QJsonArray{QJsonObject{{"cmd", "set_item_locked"}, {"item", right}, {"locked", true}}}));
    EXPECT_NE(at(group.bottomRight()), handle);
    EXPECT_EQ(at(group.topLeft() + QPointF(3, -14)), selection);
}

}  // namespace
}  // namespace tandra
