// A scene without a layout of its own on the vertical canvas is shown there as the renderer draws
// it: its main-canvas layout, as large as fits, centred. The layer's pixels (the widget's own
// drawing, then the renderer's picture on llvmpipe) and the selection marks around it are read
// back from a grab of the vertical preview (offscreen) and must lie where that fit puts the layer.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString kFirstLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d001");
const QString kPicture = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f1");
const QString kLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e2f1");

// The box around the pixels of the picture that `matches` accepts; empty when none does.
QRect boxOf(const QImage& picture, const std::function<bool(QColor)>& matches) {
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (matches(picture.pixelColor(x, y))) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

bool isRed(QColor c) {
    return c.red() > 200 && c.green() < 40 && c.blue() < 40;
}

// The selection's outline colour, with its antialiased edge.
bool isMark(QColor c) {
    const QColor mark("#e9c58b");
    return std::abs(c.red() - mark.red()) < 40 && std::abs(c.green() - mark.green()) < 40 &&
           std::abs(c.blue() - mark.blue()) < 40;
}

// Where the renderer's fit puts the layer: main heights (1.2, 0.3) to (1.2 + 384 / 1080, 0.5),
// each main height 0.5625 x 0.5625 canvas heights, the band starting (1 - that) / 2 canvas
// heights down.
QRectF fittedLayer(const QRectF& canvasRect) {
    const double unit = canvasRect.height() * 0.5625 * 0.5625;
    const double top = canvasRect.top() + canvasRect.height() * (1 - 0.5625 * 0.5625) / 2;
    return {canvasRect.left() + 1.2 * unit, top + 0.3 * unit, 384.0 / 1080 * unit, 0.2 * unit};
}

void expectNear(const QRectF& seen, const QRectF& wanted, double within, const char* what) {
    EXPECT_NEAR(seen.left(), wanted.left(), within) << what;
    EXPECT_NEAR(seen.top(), wanted.top(), within) << what;
    EXPECT_NEAR(seen.right(), wanted.right(), within) << what;
    EXPECT_NEAR(seen.bottom(), wanted.bottom(), within) << what;
}

// Main canvas 1920 x 1080 (reference 1080), vertical canvas 1080 x 1920 (reference 1920). Scene
// One's only layer is a 384 x 216 picture with its top-left corner at (1.2, 0.3) main-canvas
// heights: right of anything the vertical canvas's own width could hold.
class VerticalFitMarks : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
        ASSERT_TRUE(testing_support::addVerticalCanvas(client));
        QImage red(384, 216, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        const QString file = folder.filePath("red.png");
        ASSERT_TRUE(red.save(file));
        QJsonObject add = testing_support::fullLayer(ids.one, canvas, kLayer, kPicture);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", 30);
        item.insert("locked", true);  // an outline alone, without handles or toolbar
        item.insert("placement", testing_support::freePlacement({1.2, 0.3}, 1));
        add.insert("item", item);
        ASSERT_TRUE(client.transact(
            "Picture",
            QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", kFirstLayer}},
                       QJsonObject{{"cmd", "create_source"},
                                   {"id", kPicture},
                                   {"type_id", "tandra.image"},
                                   {"name", "Red picture"},
                                   {"props", QJsonObject{{"values",
                                                          QJsonObject{{"file",
                                                                       QJsonObject{{"t", "path"},
                                                                                   {"v", file}}}}}}}},
                       add}));
    }

    QTemporaryDir folder;
    CoreClient client;
    testing_support::TwoScenes ids;
    QString canvas;
};

TEST_F(VerticalFitMarks, TheGeometryFitsTheMainLayoutAsTheRendererDoes) {
    const SceneGeometry vertical(client.readers(), 2);
    ASSERT_TRUE(vertical.showsMainFitted(ids.one));
    // The main frame at the vertical canvas's pixel scale: 1920 x 1080 reference pixels.
    EXPECT_EQ(vertical.sceneSize(ids.one), QSizeF(1.0, 0.5625));
    // The main picture, 0.5625 canvas heights wide, is as wide as the vertical canvas: one main
    // height becomes 0.5625 x 0.5625 canvas heights, the band centred top to bottom.
    const QTransform fit = vertical.sceneToCanvas(ids.one);
    const double s = 0.5625 * 0.5625;
    const QPointF origin = fit.map(QPointF(0, 0));
    EXPECT_NEAR(origin.x(), 0, 1e-12);
    EXPECT_NEAR(origin.y(), (1 - s) / 2, 1e-12);
    const QPointF farCorner = fit.map(QPointF(16.0 / 9.0, 1));
    EXPECT_NEAR(farCorner.x(), 0.5625, 1e-12);
    EXPECT_NEAR(farCorner.y(), (1 + s) / 2, 1e-12);

    // The main canvas's own geometry and a scene with its own vertical layout are not fitted.
    const SceneGeometry main(client.readers(), 1);
    EXPECT_FALSE(main.showsMainFitted(ids.one));
    EXPECT_TRUE(main.sceneToCanvas(ids.one).isIdentity());
    ASSERT_TRUE(client.transact(
        "Vertical layout",
        QJsonArray{QJsonObject{{"cmd", "create_layout"},
                               {"scene", ids.one},
                               {"canvas", testing_support::verticalCanvasId},
                               {"from", QJsonObject{{"kind", "empty"}}}}}));
    EXPECT_FALSE(vertical.showsMainFitted(ids.one));
    EXPECT_TRUE(vertical.sceneToCanvas(ids.one).isIdentity());
    EXPECT_EQ(vertical.sceneSize(ids.one), QSizeF(0.5625, 1));
}

TEST_F(VerticalFitMarks, TheMarksSitOnTheLayersPixelsWhereTheFitPutsThem) {
    PreviewWidget preview(client, nullptr, true);
    preview.resize(400, 800);
    ASSERT_EQ(preview.editedScene(), ids.one);
    ASSERT_TRUE(preview.needsVerticalLayout());
    preview.setSelectedItem(kLayer);
    ASSERT_EQ(preview.selectedItem(), kLayer);

    const QImage picture = preview.grab().toImage();
    const QRect red = boxOf(picture, isRed);
    const QRect marks = boxOf(picture, isMark);
    ASSERT_FALSE(red.isEmpty()) << "the layer is drawn on the vertical canvas";
    ASSERT_FALSE(marks.isEmpty()) << "the selection is marked";

    const QRectF wanted = fittedLayer(preview.canvasRect());
    ASSERT_TRUE(preview.canvasRect().contains(wanted)) << "the whole layer lies on the canvas";

    // The grab's pixels cover whole pixels; the outline's pen is 1.5 pixels wide, centred on
    // the layer's edge, and covers the layer's outermost pixels.
    expectNear(QRectF(red).adjusted(0, 0, 1, 1), wanted, 2.5, "the layer's pixels");
    expectNear(QRectF(marks).adjusted(0, 0, 1, 1), wanted, 2.5, "the selection's outline");
    expectNear(QRectF(marks), QRectF(red), 3, "the outline around the layer's pixels");
}

// The renderer's own picture of the vertical canvas (the main preview's renderer, borrowed, its
// frames painted by the widget on the offscreen platform) puts the layer under the same marks.
TEST_F(VerticalFitMarks, TheRenderersPictureHasTheLayerUnderTheMarks) {
    const testing_support::PreviewDrawingSwitch gpu(nullptr);
    PreviewWidget main(client);
    main.resize(400, 260);
    PreviewWidget preview(client, nullptr, true);
    preview.followMainPreview(&main);
    preview.resize(400, 800);
    preview.show();
    ASSERT_TRUE(testing_support::exposed(&preview));
    ASSERT_NE(preview.renderer(), nullptr) << preview.gpuStatus().toStdString();
    preview.setSelectedItem(kLayer);
    ASSERT_EQ(preview.selectedItem(), kLayer);
    const QRectF wanted = fittedLayer(preview.canvasRect());
    QImage picture;
    // The widget's own drawing shows the layer as well: wait for a painted picture of the
    // renderer's.
    ASSERT_TRUE(testing_support::eventually([&] {
        preview.update();
        picture = preview.grab().toImage();
        return preview.frameStats().newFrames > 0 && !boxOf(picture, isRed).isEmpty();
    })) << preview.gpuStatus().toStdString();
    expectNear(QRectF(boxOf(picture, isRed)).adjusted(0, 0, 1, 1), wanted, 2.5,
               "the renderer's layer");
    expectNear(QRectF(boxOf(picture, isMark)).adjusted(0, 0, 1, 1), wanted, 2.5,
               "the selection's outline");
}

}  // namespace
}  // namespace tandra
