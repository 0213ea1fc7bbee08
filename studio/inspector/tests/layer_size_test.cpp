// A layer's size in pixels: what the Width and Height rows show and what a typed side changes.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDoubleSpinBox>
#include <QJsonArray>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/layer_size.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QJsonObject freeLayer(const QJsonObject& transform, const QJsonValue& keep = {}) {
    QJsonObject item{{"id", "l1"},
                     {"placement", QJsonObject{{"kind", "free"}, {"transform", transform}}}};
    if (!keep.isNull()) {
        item.insert("keep_aspect", keep);
    }
    return item;
}

TEST(LayerSize, KeepsAspectByTypeUnlessTheLayerSays) {
    EXPECT_TRUE(keepAspectByDefault("tandra.image"));
    EXPECT_TRUE(keepAspectByDefault("scene"));
    EXPECT_TRUE(keepAspectByDefault("plugin.thing"));
    EXPECT_TRUE(keepAspectByDefault("obs.thing"));
    EXPECT_FALSE(keepAspectByDefault("tandra.color"));
    EXPECT_FALSE(keepAspectByDefault("tandra.text"));
    EXPECT_FALSE(keepsAspect(freeLayer({}, false), "tandra.image"));
    EXPECT_TRUE(keepsAspect(freeLayer({}, true), "tandra.color"));
}

TEST(LayerSize, TheRowsShowTheSizeOnTheFrameInPixels) {
    const struct {
        QJsonObject transform;
        QSizeF content;
        double width;
        double height;
        bool disabled;
    } rows[] = {
        {{{"scale", QJsonArray{0.5, -0.5}}}, {1.0, 0.5}, 540, 270, false},
        {{{"scale", QJsonArray{2, 2}},
          {"bounds", QJsonObject{{"size", QJsonArray{1, 0.5}}, {"stretch", QJsonArray{2, 1}}}}},
         {0.3, 0.3},
         2160,
         540,
         false},
        {{{"scale", QJsonArray{1, 1}}}, {}, 0, 0, true},
    };
    for (const auto& row : rows) {
        const QList<FormField> fields = sizeRows(freeLayer(row.transform), row.content, 1080);
        ASSERT_EQ(fields.size(), 2);
        EXPECT_EQ(fields.at(0).label, "Width");
        EXPECT_EQ(fields.at(0).suffix, " px");
        EXPECT_EQ(fields.at(0).shown.toDouble(), row.width);
        EXPECT_EQ(fields.at(1).shown.toDouble(), row.height);
        EXPECT_EQ(fields.at(0).disabled, row.disabled);
    }
    EXPECT_TRUE(
        sizeRows(QJsonObject{{"placement", QJsonObject{{"kind", "full_canvas"}}}}, {1, 1}, 1080)
            .isEmpty());
}

TEST(LayerSize, ATypedSideChangesTheScaleTheBoxOrTheSourcesOwnSize) {
    const QJsonObject scaled = freeLayer({{"scale", QJsonArray{0.5, -0.5}}});
    // The scale follows, its sign kept; the other side only when the aspect is kept.
    SizeEdit edit = resizeLayer(scaled, "tandra.text", 1, 1080, 1080, {1.0, 0.5});
    ASSERT_TRUE(edit.valid);
    EXPECT_EQ(edit.undoLabel, "Resize layer");
    EXPECT_EQ(edit.transform.value("scale").toArray(), (QJsonArray{0.5, -2.0}));
    edit = resizeLayer(scaled, "tandra.image", 0, 1080, 1080, {1.0, 0.5});
    EXPECT_EQ(edit.transform.value("scale").toArray(), (QJsonArray{1.0, -1.0}));
    // A bounds box changes its size.
    const QJsonObject boxed =
        freeLayer({{"bounds", QJsonObject{{"kind", "fit"}, {"size", QJsonArray{1, 0.5}}}}}, true);
    edit = resizeLayer(boxed, "tandra.media", 0, 540, 1080, {1, 1});
    EXPECT_EQ(edit.transform.value("bounds").toObject().value("size").toArray(),
              (QJsonArray{0.5, 0.25}));
    // A colour is drawn at its own size: that size changes.
    edit = resizeLayer(scaled, "tandra.color", 0, 1080, 1080, {1.0, 0.5});
    ASSERT_TRUE(edit.sourceSize);
    EXPECT_EQ(edit.undoLabel, "Resize color");
    EXPECT_DOUBLE_EQ(edit.size.width(), 2.0);
    EXPECT_DOUBLE_EQ(edit.size.height(), 0.5);
    // Nothing for a side below a pixel or an unknown content size.
    EXPECT_FALSE(resizeLayer(scaled, "tandra.text", 0, 0.5, 1080, {1, 1}).valid);
    EXPECT_FALSE(resizeLayer(scaled, "tandra.text", 0, 100, 1080, {}).valid);
}

TEST(LayerSize, TypingAWidthResizesAColourLayersOwnSizeAsOneStep) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, layer, testing_support::redSource, 7,
                                              {0.1, 0.1}, 0.5));
    InspectorPanel panel(client);
    panel.showItem(layer);
    FieldRow* width = panel.placementRow("width");
    ASSERT_NE(width, nullptr);
    ASSERT_TRUE(width->numberBox()->isEnabled());
    const double canvasHeight = panel.canvasHeight();
    const QSizeF before(width->numberBox()->value(),
                        panel.placementRow("height")->numberBox()->value());
    EXPECT_GT(before.width(), 0);
    width->numberBox()->setValue(before.width() * 2);
    EXPECT_EQ(client.undoLabel(), "Resize color");
    const QJsonArray size = testing_support::valuesOf(client, testing_support::redSource)
                                .value("size")
                                .toObject()
                                .value("v")
                                .toArray();
    ASSERT_EQ(size.size(), 2);
    EXPECT_NEAR(size.at(0).toDouble() * 0.5 * canvasHeight, before.width() * 2, 1);
    EXPECT_NEAR(panel.placementRow("width")->numberBox()->value(), before.width() * 2, 1);
    EXPECT_NEAR(panel.placementRow("height")->numberBox()->value(), before.height(), 1);
}

}  // namespace
}  // namespace tandra
