// What a click on the preview finds, on the offscreen platform over a client in memory: a
// layer's look shape, clipping to the layer below, scene layers (opened, with Alt, and only where
// their own layers lie), the 16-level limit and the selection's bounds.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString kRed = testing_support::redSource;
const QString kBlue = testing_support::blueSource;
const QString kFirstLayer = testing_support::redLayer;
const QString kSecondScenesLayer = testing_support::blueLayer;

QString layerId(int n) {
    return QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e2%1").arg(n, 2, 10, QChar('0'));
}

// Scene One on an 800 x 600 preview, its first layer taken out: the canvas lies at 16, 84 and one
// canvas unit is 432 widget pixels.
class PreviewHits : public testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
        ASSERT_TRUE(client.transact(
            "Empty", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", kFirstLayer}}}));
        preview.resize(800, 600);
    }

    // A layer on `scene` showing `content`, free at `pos` with `scale` (0: filling the canvas),
    // with the extra members of `extra`.
    QJsonObject layer(const QString& scene, int n, const QJsonObject& content, double scale,
                      QPointF pos = {}, const char* extra = "{}") {
        QJsonObject add = testing_support::fullLayer(scene, canvas, layerId(n), kRed);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", 20 + n);
        item.insert("content", content);
        if (scale > 0) {
            item.insert("placement", testing_support::freePlacement(pos, scale));
        }
        const QJsonObject more = QJsonDocument::fromJson(extra).object();
        for (auto it = more.begin(); it != more.end(); ++it) {
            item.insert(it.key(), it.value());
        }
        add.insert("item", item);
        return add;
    }

    static QJsonObject showing(const QString& source) {
        return {{"kind", "source"}, {"source", source}};
    }

    // A point of the canvas in canvas units.
    static QPointF at(double x, double y) { return {16 + 432 * x, 84 + 432 * y}; }

    CoreClient client;
    testing_support::TwoScenes ids;
    QString canvas;
    PreviewWidget preview{client};
};

TEST_F(PreviewHits, ALayerIsHitOnlyInsideItsLookAndWhereItsClipLetsItShow) {
    // A blue backdrop (free: a layer filling the canvas is pinned on top); a red circle a quarter
    // of the canvas high at the top left; a red square clipped to a small blue base in the lower
    // right.
    ASSERT_TRUE(client.transact(
        "Layers",
        QJsonArray{
            layer(ids.one, 1, showing(kBlue), 1),
            layer(ids.one, 2, showing(kRed), 0.25, {0, 0}, R"({"look":{"shape":"circle"}})"),
            layer(ids.one, 3, showing(kBlue), 0.1, {1.2, 0.6}),
            layer(ids.one, 4, showing(kRed), 0.3, {1.1, 0.5}, R"({"clip":{"to_below":true}})")}));
    const struct {
        const char* name;
        QPointF pos;
        int layer;
    } cases[] = {
        {"the circle's middle", at(0.22, 0.125), 2},
        {"the circle's square corner lies outside it", at(0.01, 0.01), 1},
        {"the clipped layer over its base", at(1.25, 0.65), 4},
        {"the clipped layer beside its base", at(1.15, 0.55), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(preview.topItemAt(c.pos), layerId(c.layer)) << c.name;
    }
}

TEST_F(PreviewHits, ClicksGoIntoOpenedSceneLayersOrWithAlt) {
    // Scene One shows scene Two (a blue layer covering it) in its left half, and a red layer
    // inside scene Two's lower right quarter.
    ASSERT_TRUE(client.transact(
        "Clear", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", kSecondScenesLayer}}}));
    ASSERT_TRUE(client.transact(
        "Nest",
        QJsonArray{layer(ids.two, 3, showing(kBlue), 1),
                   layer(ids.two, 2, showing(kRed), 0.5, {16.0 / 18.0, 0.5}),
                   layer(ids.one, 1, QJsonObject{{"kind", "scene"}, {"scene", ids.two}}, 0.5)}));
    const QString sceneLayer = layerId(1);
    const QPointF onBlue = at(0.1, 0.1);
    const QPointF onRed = at(0.7, 0.4);
    EXPECT_EQ(preview.pickAt(onBlue, false), sceneLayer);
    QStringList path;
    EXPECT_EQ(preview.pickAt(onRed, true, &path), layerId(2));
    EXPECT_EQ(path, QStringList{sceneLayer});

    preview.setExpandedItems({sceneLayer});
    EXPECT_EQ(preview.pickAt(onBlue, false, &path), layerId(3));
    EXPECT_EQ(path, QStringList{sceneLayer});
    EXPECT_EQ(preview.pickAt(onRed, false), layerId(2));

    // Sixteen scene layers entered already: no further.
    QStringList full(16, QStringLiteral("x"));
    const QJsonObject item = client.readers().mainItems(ids.one).at(0).toObject();
    EXPECT_EQ(
        preview.deepestItemAt(item, {16.0 / 9.0, 1}, preview.canvasTransform(), onRed, true, full),
        sceneLayer);
    EXPECT_EQ(full.size(), 16);
}

TEST_F(PreviewHits, AnAltClickSelectsTheInstanceOfASceneShownTwiceThatWasClicked) {
    // Scene Two (a red layer in its lower right quarter) shown twice in scene One: in its top
    // left quarter and in its lower right quarter.
    ASSERT_TRUE(client.transact(
        "Clear", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", kSecondScenesLayer}}}));
    const QJsonObject two{{"kind", "scene"}, {"scene", ids.two}};
    ASSERT_TRUE(client.transact(
        "Twice",
        QJsonArray{layer(ids.two, 2, showing(kRed), 0.5, {16.0 / 18.0, 0.5}),
                   layer(ids.one, 1, two, 0.5), layer(ids.one, 4, two, 0.5, {16.0 / 18.0, 0.5})}));
    QTest::mouseClick(&preview, Qt::LeftButton, Qt::AltModifier, at(1.55, 0.87).toPoint());
    EXPECT_EQ(preview.selectedItem(), layerId(2));
    // The handles sit on the lower right instance, the one clicked.
    EXPECT_EQ(preview.resizeHandleAt(at(16.0 / 18.0 + 4.0 / 9.0, 0.75)), 0);
    EXPECT_EQ(preview.resizeHandleAt(at(4.0 / 9.0, 0.25)), -1);
}

TEST_F(PreviewHits, WithANestedLayerSelectedItsSceneIsTheEditSpace) {
    // Scene Two, shown at half size in scene One's lower right quarter, holds a red and a blue
    // layer a quarter of its height.
    ASSERT_TRUE(client.transact(
        "Clear", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", kSecondScenesLayer}}}));
    ASSERT_TRUE(client.transact(
        "Nest", QJsonArray{layer(ids.two, 2, showing(kRed), 0.25, {0.2, 0.2}),
                           layer(ids.two, 3, showing(kBlue), 0.25, {1.0, 0.6}),
                           layer(ids.one, 1, QJsonObject{{"kind", "scene"}, {"scene", ids.two}},
                                 0.5, {16.0 / 18.0, 0.5})}));
    preview.setSelectedItem(layerId(2));
    ASSERT_EQ(preview.activePath(), QStringList{layerId(1)});
    EXPECT_EQ(preview.editSpaceSize(), QSizeF(16.0 / 9.0, 1));
    EXPECT_EQ(preview.editSpaceItems().size(), 2);

    // A rubber band over both takes the nested layers, not the scene layer holding them.
    const QRectF band(at(0.95, 0.55), at(1.65, 0.95));
    EXPECT_EQ(preview.itemsInRect(band), (QStringList{layerId(3), layerId(2)}));
    client.setLayerSelection({layerId(2), layerId(3)});
    EXPECT_EQ(preview.selectedHere(), (QStringList{layerId(2), layerId(3)}));
    const QRectF bounds = preview.selectionBounds();
    const QRectF expected(at(16.0 / 18.0 + 0.1, 0.6), at(16.0 / 18.0 + 0.5 + 2.0 / 9.0, 0.925));
    EXPECT_NEAR(bounds.left(), expected.left(), 1e-6);
    EXPECT_NEAR(bounds.top(), expected.top(), 1e-6);
    EXPECT_NEAR(bounds.right(), expected.right(), 1e-6);
    EXPECT_NEAR(bounds.bottom(), expected.bottom(), 1e-6);
}

TEST_F(PreviewHits, ASceneLayerIsHitOnlyWhereItsOwnLayersLie) {
    // Scene Two holds only a small layer in its top-left corner.
    ASSERT_TRUE(client.transact(
        "Sparse",
        QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", kSecondScenesLayer}},
                   layer(ids.two, 2, showing(kRed), 0.25),
                   layer(ids.one, 1, QJsonObject{{"kind", "scene"}, {"scene", ids.two}}, 0)}));
    EXPECT_EQ(preview.topItemAt(at(0.1, 0.1)), layerId(1));
    EXPECT_EQ(preview.topItemAt(at(1.5, 0.8)), QString());
}

TEST_F(PreviewHits, TheSelectionsBoundsLeaveOutDividers) {
    ASSERT_TRUE(
        client.transact("Two", QJsonArray{layer(ids.one, 1, showing(kRed), 0.25, {0.5, 0.5}),
                                          layer(ids.one, 2, QJsonObject{{"kind", "divider"}}, 0)}));
    client.setLayerSelection({layerId(1), layerId(2)});
    EXPECT_EQ(preview.selectionBounds(), QRectF(at(0.5, 0.5), QSizeF(192, 108)));
    client.setLayerSelection({layerId(1), QStringLiteral("elsewhere")});
    EXPECT_TRUE(preview.selectionBounds().isNull());
}

TEST_F(PreviewHits, ADividerHasNoResizeHandles) {
    ASSERT_TRUE(client.transact(
        "Divider",
        QJsonArray{layer(ids.one, 2, QJsonObject{{"kind", "divider"}}, 0.25, {0.5, 0.5})}));
    preview.setSelectedItem(layerId(2));
    ASSERT_EQ(preview.selectedItem(), layerId(2));
    EXPECT_EQ(preview.resizeHandleAt(at(0.5, 0.5)), -1);
    EXPECT_EQ(preview.resizeHandleAt(at(0.5 + 4.0 / 9.0, 0.75)), -1);
}

// The vertical preview finds layers only in the scene's own vertical layout: the main layout
// it would fit onto the vertical canvas is no layer of that canvas.
TEST_F(PreviewHits, TheVerticalPreviewFindsLayersOnlyInTheScenesOwnVerticalLayout) {
    ASSERT_TRUE(testing_support::addVerticalCanvas(client));
    ASSERT_TRUE(client.transact("Layer", QJsonArray{layer(ids.one, 1, showing(kRed), 1)}));
    PreviewWidget vertical(client, nullptr, true);
    vertical.resize(800, 600);
    ASSERT_EQ(vertical.editedScene(), ids.one);
    EXPECT_EQ(vertical.canvasId(), testing_support::verticalCanvasId);
    EXPECT_EQ(preview.canvasId(), canvas);
    // Near the left edge, half-way down: inside the layer in either layout.
    const QPointF spot = vertical.canvasTransform().map(QPointF(0.05, 0.45));
    EXPECT_TRUE(vertical.shownItems().isEmpty());
    EXPECT_EQ(vertical.topItemAt(spot), QString());
    EXPECT_EQ(vertical.pickAt(spot, true), QString());
    EXPECT_TRUE(vertical.itemsInRect(vertical.canvasRect()).isEmpty());

    ASSERT_TRUE(client.transact(
        "Vertical layout",
        QJsonArray{QJsonObject{{"cmd", "create_layout"},
                               {"scene", ids.one},
                               {"canvas", testing_support::verticalCanvasId},
                               {"from", QJsonObject{{"kind", "copy_from"}, {"canvas", canvas}}}}}));
    // The layout's own layer is a linked copy of the main canvas's, with an id of its own.
    ASSERT_EQ(vertical.shownItems().size(), 1);
    const QString own = vertical.shownItems().at(0).toObject().value("id").toString();
    ASSERT_NE(own, layerId(1));
    EXPECT_EQ(vertical.topItemAt(spot), own);
    EXPECT_EQ(vertical.pickAt(spot, false), own);
    EXPECT_EQ(preview.topItemAt(preview.canvasRect().center()), layerId(1));
}

}  // namespace
}  // namespace tandra
