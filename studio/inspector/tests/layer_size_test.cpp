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
#include "preview/geometry/scene_geometry.h"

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

QJsonObject boxOf(const QString& kind, const QJsonArray& size, const QJsonObject& more = {}) {
    QJsonObject bounds{{"kind", kind}, {"size", size}};
    for (auto it = more.begin(); it != more.end(); ++it) {
        bounds.insert(it.key(), it.value());
    }
    return bounds;
}

TEST(LayerSize, ATypedSideOnAFittingBoxStretchesThePictureWhereItIs) {
    // The box first becomes a stretch box of the picture's size and place, so the picture's
    // top left corner (the anchor) stays and the typed side stretches it.
    const QSizeF wide(1920, 1080);
    const double fillWidth = 1920 * (1000.0 / 1080);
    const struct {
        const char* name;
        QJsonObject transform;
        QSizeF natural;
        int axis;
        double length;
        bool keep;
        QString kind;
        double x, y, w, h;
    } cases[] = {
        {"fit, height typed", {{"bounds", boxOf("fit", {1000, 1000})}}, wide, 1, 800, false,
         "stretch", 0, 218.75, 1000, 800},
        {"fit, width typed", {{"bounds", boxOf("fit", {1000, 1000})}}, wide, 0, 500, false,
         "stretch", 0, 218.75, 500, 562.5},
        {"fill", {{"bounds", boxOf("fill", {1000, 1000})}}, wide, 1, 500, false, "stretch",
         (1000 - fillWidth) / 2, 0, fillWidth, 500},
        {"max only never enlarges", {{"bounds", boxOf("max_only", {1000, 1000})}}, {100, 100}, 0,
         300, false, "stretch", 450, 450, 300, 100},
        {"scale to width, aligned top left",
         {{"bounds", boxOf("scale_to_width", {1000, 1000}, {{"align", QJsonArray{0, 0}}})}}, wide,
         1, 1000, false, "stretch", 0, 0, 1000, 1000},
        {"turned a quarter", {{"rotation", 90}, {"bounds", boxOf("fit", {1000, 1000})}}, wide, 0,
         400, false, "stretch", -218.75, 0, 400, 562.5},
        {"a box's own stretch goes into the new box",
         {{"bounds", boxOf("fit", {1000, 1000}, {{"stretch", QJsonArray{2, 1}}})}}, wide, 1, 400,
         false, "stretch", 0, 218.75, 2000, 400},
        {"a cropping box is not converted",
         {{"bounds", boxOf("fit", {1000, 1000}, {{"crop_to_bounds", true}})}}, wide, 1, 800, false,
         "fit", 0, 0, 1000, 800},
        {"kept aspect leaves the box fitting", {{"bounds", boxOf("fit", {1000, 1000})}}, wide, 0,
         500, true, "fit", 0, 0, 500, 500},
        {"an unknown picture size leaves the box fitting", {{"bounds", boxOf("fit", {1000, 1000})}},
         {0, 0}, 0, 500, false, "fit", 0, 0, 500, 1000},
        {"a stretch box with its own stretch",
         {{"bounds", boxOf("stretch", {1, 0.5}, {{"stretch", QJsonArray{2, 1}}})}}, wide, 0, 1,
         false, "stretch", 0, 0, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        const QJsonObject out = withSizeAxis(c.transform, c.natural, c.axis, c.length, c.keep);
        const QJsonObject bounds = out.value("bounds").toObject();
        EXPECT_EQ(bounds.value("kind").toString(), c.kind) << c.name;
        const QJsonArray pos = out.value("pos").toArray();
        EXPECT_NEAR(pos.at(0).toDouble(), c.x, 1e-6) << c.name;
        EXPECT_NEAR(pos.at(1).toDouble(), c.y, 1e-6) << c.name;
        const QJsonArray size = bounds.value("size").toArray();
        ASSERT_EQ(size.size(), 2) << c.name;
        // The side shown is the box times its stretch, and the typed side is shown as typed.
        const double stretch =
            bounds.value("stretch").toArray().size() == 2
                ? bounds.value("stretch").toArray().at(c.axis).toDouble()
                : 1.0;
        EXPECT_NEAR(size.at(c.axis).toDouble() * stretch, c.length, 1e-6) << c.name;
        EXPECT_NEAR(size.at(0).toDouble(), c.w, 1e-6) << c.name;
        EXPECT_NEAR(size.at(1).toDouble(), c.h, 1e-6) << c.name;
    }
    // Typed in the inspector: a text layer resizes freely, so its fitting box stretches.
    const SizeEdit edit = resizeLayer(freeLayer({{"bounds", boxOf("fit", {1000, 1000})}}),
                                      "tandra.text", 1, 800, 1, wide);
    ASSERT_TRUE(edit.valid);
    EXPECT_EQ(edit.undoLabel, "Resize layer");
    EXPECT_EQ(edit.transform.value("bounds").toObject().value("kind").toString(), "stretch");
    EXPECT_NEAR(edit.transform.value("pos").toArray().at(1).toDouble(), 218.75, 1e-6);
    EXPECT_NEAR(edit.transform.value("bounds").toObject().value("size").toArray().at(1).toDouble(),
                800, 1e-6);
}

TEST(LayerSize, ATypedSideOnTheScaleKeepsAFlipAndNeedsAPictureSize) {
    const QJsonObject flipped{{"scale", QJsonArray{-1.5, 1}}};
    const struct {
        const char* name;
        QJsonObject transform;
        QSizeF natural;
        double length;
        bool keep;
        QJsonArray scale;
    } cases[] = {
        {"a flipped side stays flipped", flipped, {2, 1}, 4, false, {-2.0, 1}},
        {"the other side follows unflipped", flipped, {2, 1}, 6, true, {-3.0, 2.0}},
        {"no scale reads as one", {}, {2, 1}, 1, true, {0.5, 0.5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withSizeAxis(c.transform, c.natural, 0, c.length, c.keep).value("scale"),
                  c.scale)
            << c.name;
    }
    // Without a picture size on that side nothing can be scaled to the length.
    for (bool keep : {false, true}) {
        EXPECT_EQ(withSizeAxis(flipped, {0, 1}, 0, 4, keep), flipped);
        EXPECT_EQ(withSizeAxis(flipped, {2, 0}, 1, 4, keep), flipped);
    }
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

// A web page's layer: its Width and Height are the page's picture size once the renderer knows
// it, also when it learns it after the form was built (the page's first frame comes later).
TEST(LayerSize, AWebPagesLayerTakesThePictureSizeTheRendererLearns) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString page = CoreClient::newId();
    ASSERT_TRUE(client.transact("Page", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                               {"id", page},
                                                               {"type_id", "tandra.browser"},
                                                               {"name", "Overlay"},
                                                               {"props", QJsonObject{{"values", QJsonObject{}}}}}}));
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, layer, page, 8, {0, 0}, 1.0));
    QObject owner;
    QSize drawn;  // what the renderer knows of the page; invalid: nothing yet
    SceneGeometry::setLiveSizeProvider(&owner, [&](const QString& id, QSize* size) {
        if (id != page || !drawn.isValid()) {
            return false;
        }
        *size = drawn;
        return true;
    });
    InspectorPanel panel(client);
    panel.showItem(layer);
    ASSERT_NE(panel.placementRow("width"), nullptr);
    drawn = QSize(1920, 1080);
    panel.onLiveSizesChanged(page);
    const double canvasHeight = panel.canvasHeight();
    EXPECT_NEAR(panel.placementRow("width")->numberBox()->value(), 1920 * canvasHeight / 1080, 1);
    EXPECT_NEAR(panel.placementRow("height")->numberBox()->value(), canvasHeight, 1);
    SceneGeometry::setLiveSizeProvider(nullptr, {});
}

}  // namespace
}  // namespace tandra
