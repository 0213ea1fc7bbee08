// The preview's own drawing, checked by its pixels on the offscreen platform over a client in
// memory: blur boxes, clipping to the layer below, slideshows, mirrors and auroras.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString kRed = testing_support::redSource;
const QString kBlue = testing_support::blueSource;
const QString kFirstLayer = testing_support::redLayer;

QString sourceId(int n) {
    return QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c1%1").arg(n, 2, 10, QChar('0'));
}

QString layerId(int n) {
    return QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e1%1").arg(n, 2, 10, QChar('0'));
}

QJsonObject typed(const char* kind, const QJsonValue& value) {
    return {{"t", kind}, {"v", value}};
}

QJsonObject newSource(int n, const char* type, const QJsonObject& values) {
    return {{"cmd", "create_source"},
            {"id", sourceId(n)},
            {"type_id", type},
            {"name", QStringLiteral("Source %1").arg(n)},
            {"props", QJsonObject{{"values", values}}}};
}

using DrawingSwitch = testing_support::PreviewDrawingSwitch;

// Scene One on an 800 x 600 preview (the canvas at 16, 84, 768 x 432), its first layer taken out
// so that each test fills it with its own.
class PreviewDrawing : public testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
        ASSERT_TRUE(client.transact(
            "Empty", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", kFirstLayer}}}));
    }

    // A layer of `source` on scene One: filling the canvas, or free at `pos` with `scale`.
    QJsonObject layer(int n, const QString& source, double scale = 0, QPointF pos = {}) {
        QJsonObject add = testing_support::fullLayer(ids.one, canvas, layerId(n), source);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", 10 + n);
        if (scale > 0) {
            item.insert("placement", testing_support::freePlacement(pos, scale));
        }
        add.insert("item", item);
        return add;
    }

    QImage drawn() {
        PreviewWidget preview(client);
        preview.resize(800, 600);
        return preview.grab().toImage();
    }

    // The pixel at a point of the canvas given in fractions of its width and height.
    static QColor at(const QImage& picture, double x, double y) {
        return picture.pixelColor(
            QPoint(static_cast<int>(16 + 768 * x), static_cast<int>(84 + 432 * y)));
    }

    CoreClient client;
    testing_support::TwoScenes ids;
    QString canvas;
};

TEST_F(PreviewDrawing, ABlurBoxTintsByItsAmountAndOpacity) {
    const struct {
        double amount;
        double opacity;
        int grey;  // white over the black canvas at the tint's alpha
    } cases[] = {{0, 1, 38}, {1, 1, 191}, {1, 0.5, 96}, {0, 2, 38}};
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        const QJsonObject values{
            {"tint", typed("color", QJsonObject{{"r", 1.0}, {"g", 1.0}, {"b", 1.0}, {"a", 1.0}})},
            {"tint_amount", typed("float", c.amount)},
            {"opacity", typed("float", c.opacity)}};
        QJsonArray commands{newSource(n, "tandra.blur_box", values), layer(n, sourceId(n))};
        if (n > 1) {
            commands.prepend(QJsonObject{{"cmd", "remove_item"}, {"item", layerId(n - 1)}});
        }
        ASSERT_TRUE(client.transact("Blur box", commands));
        const QColor pixel = at(drawn(), 0.5, 0.5);
        EXPECT_NEAR(pixel.red(), c.grey, 2) << c.amount << " " << c.opacity;
        EXPECT_EQ(pixel.red(), pixel.blue());
    }
}

TEST_F(PreviewDrawing, AClippedLayerShowsOnlyOverTheLayerBelowIt) {
    QJsonObject clipped = layer(2, kBlue);
    QJsonObject item = clipped.value("item").toObject();
    item.insert("clip", QJsonObject{{"to_below", true}});
    clipped.insert("item", item);
    // The red base covers the top-left quarter; the blue layer over it fills the canvas.
    ASSERT_TRUE(client.transact("Clip", QJsonArray{layer(1, kRed, 0.5), clipped}));
    const QImage picture = drawn();
    EXPECT_EQ(at(picture, 0.25, 0.25), QColor(0, 0, 255));
    EXPECT_EQ(at(picture, 0.75, 0.75), QColor(0, 0, 0));
    EXPECT_EQ(at(picture, 0.75, 0.25), QColor(0, 0, 0));

    // With its base hidden, the clipped layer shows nowhere.
    ASSERT_TRUE(client.transact(
        "Hide", QJsonArray{QJsonObject{
                    {"cmd", "set_item_visible"}, {"item", layerId(1)}, {"visible", false}}}));
    EXPECT_EQ(at(drawn(), 0.25, 0.25), QColor(0, 0, 0));
}

// Scene Two (red in its top-left quarter, blue in its top-right one) nested at half size from a
// quarter of the way across, its left half cropped: what is left is its blue quarter where the
// layer now lies, neither squeezed into the layer's narrower box nor drawn beyond its left edge.
TEST_F(PreviewDrawing, ACroppedNestedSceneIsCutNotShrunk) {
    const QJsonArray resolution = client.readers().mainCanvas().value("resolution").toArray();
    const double aspect = resolution.at(0).toDouble() / resolution.at(1).toDouble();
    QJsonArray commands{QJsonObject{{"cmd", "remove_item"}, {"item", testing_support::blueLayer}}};
    const struct {
        int n;
        QString source;
        double x;
    } quarters[] = {{3, kRed, 0}, {4, kBlue, 0.5 * aspect}};
    for (const auto& quarter : quarters) {
        QJsonObject add = testing_support::fullLayer(ids.two, canvas, layerId(quarter.n), quarter.source);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", 10 + quarter.n);
        item.insert("placement", testing_support::freePlacement({quarter.x, 0}, 0.5));
        add.insert("item", item);
        commands.append(add);
    }
    QJsonObject nested = layer(1, QString(), 0.5, {0.25 * aspect, 0});
    QJsonObject item = nested.value("item").toObject();
    item.insert("content", QJsonObject{{"kind", "scene"}, {"scene", ids.two}});
    item.insert("crop", QJsonObject{{"left", resolution.at(0).toInt() / 2}, {"top", 0}, {"right", 0}, {"bottom", 0}});
    nested.insert("item", item);
    commands.append(nested);
    ASSERT_TRUE(client.transact("Nest", commands));
    const QImage picture = drawn();
    const struct {
        double x, y;
        QColor colour;
    } cases[] = {{0.1, 0.1, QColor(0, 0, 0)},    {0.2, 0.1, QColor(0, 0, 0)},   {0.27, 0.05, QColor(0, 0, 255)},
                 {0.3, 0.2, QColor(0, 0, 255)},  {0.45, 0.2, QColor(0, 0, 255)}, {0.55, 0.1, QColor(0, 0, 0)},
                 {0.3, 0.4, QColor(0, 0, 0)}};
    for (const auto& c : cases) {
        EXPECT_EQ(at(picture, c.x, c.y), c.colour) << c.x << ", " << c.y;
    }
}

TEST_F(PreviewDrawing, ASlideshowShowsItsFirstPictureFittedOrSaysWhatIsMissing) {
    QTemporaryDir folder;
    QImage wide(4, 2, QImage::Format_RGB32);
    wide.fill(Qt::green);
    const QString file = QDir(folder.path()).filePath("wide.png");
    ASSERT_TRUE(wide.save(file));
    const QString missing = QDir(folder.path()).filePath("gone.png");
    // A square slideshow layer at the canvas's left edge, as tall as the canvas.
    auto show = [&](int n, const QJsonArray& files) {
        const QJsonObject values{{"files", typed("opaque", files)},
                                 {"size", typed("vec2", QJsonArray{1, 1})}};
        QJsonArray commands{newSource(n, "tandra.slideshow", values), layer(n, sourceId(n), 1.0)};
        if (n > 1) {
            commands.prepend(QJsonObject{{"cmd", "remove_item"}, {"item", layerId(n - 1)}});
        }
        EXPECT_TRUE(client.transact("Slideshow", commands));
        return drawn();
    };
    const QImage empty = drawn();
    // A 2:1 picture in the square: kept whole, with black strips above and below.
    const QImage fitted = show(1, QJsonArray{file});
    EXPECT_EQ(at(fitted, 0.28, 0.5), QColor(0, 255, 0));
    EXPECT_EQ(at(fitted, 0.28, 0.1), QColor(0, 0, 0));
    EXPECT_EQ(at(fitted, 0.28, 0.9), QColor(0, 0, 0));
    // Without pictures and with a missing first picture: two different messages in a frame.
    const QImage none = show(2, QJsonArray{});
    const QImage lost = show(3, QJsonArray{missing});
    EXPECT_NE(none, empty);
    EXPECT_NE(lost, empty);
    EXPECT_NE(none, lost);
}

TEST_F(PreviewDrawing, AMirrorDrawsTheSourceItShows) {
    ASSERT_TRUE(client.transact(
        "Mirror", QJsonArray{newSource(1, "tandra.mirror", {{"source", typed("node_ref", kBlue)}}),
                             layer(1, sourceId(1))}));
    EXPECT_EQ(at(drawn(), 0.5, 0.5), QColor(0, 0, 255));
}

TEST(AuroraImage, DrawsTheBandsItsEdgesName) {
    auto aurora = [](const char* edges, const QJsonArray& palette) {
        QJsonObject values{{"edges", typed("enum", edges)}};
        if (!palette.isEmpty()) {
            values.insert("palette", typed("opaque", palette));
        }
        return PreviewWidget::auroraImage(QJsonObject{{"props", QJsonObject{{"values", values}}}},
                                          {16.0 / 9.0, 1});
    };
    const QImage all = aurora("all", QJsonArray{"#ff0000"});
    ASSERT_EQ(all.size(), QSize(256, 144));
    // One colour is too few: the default gold-to-blue palette runs along the bottom, so its
    // middle is green-teal and its ends gold and blue.
    const QColor middle = all.pixelColor(128, 143);
    EXPECT_GT(middle.green(), middle.red());
    EXPECT_GT(middle.green(), 150);
    const QImage bottom = aurora("bottom", {});
    EXPECT_GT(bottom.pixelColor(2, 143).red(), bottom.pixelColor(2, 143).blue());
    EXPECT_GT(bottom.pixelColor(253, 143).blue(), bottom.pixelColor(253, 143).red());
    EXPECT_EQ(bottom.pixelColor(128, 0).alpha(), 0);
    const QImage top = aurora("top", {});
    EXPECT_GT(top.pixelColor(128, 0).alpha(), 0);
    EXPECT_EQ(top.pixelColor(128, 143).alpha(), 0);
    // Any other word draws nothing.
    QImage clear(256, 144, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    EXPECT_EQ(aurora("none", {}), clear);
}

TEST_F(PreviewDrawing, WithARendererAPictureThatChangesWhenShownIsLeftOut) {
    QTemporaryDir folder;
    auto picture = [&](const char* name, const QColor& colour) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(image.save(file));
        return file;
    };
    const QJsonObject varying{{"file", typed("path", picture("pick.png", Qt::red))},
                              {"random_pick", typed("bool", true)}};
    const QJsonObject steady{{"file", typed("path", picture("steady.png", Qt::green))}};
    // The picked picture in the top-left quarter, the steady one in the lower right.
    ASSERT_TRUE(client.transact(
        "Pictures",
        QJsonArray{newSource(1, "tandra.image", varying), newSource(2, "tandra.image", steady),
                   layer(1, sourceId(1), 0.5 * 1080 / 4, {0, 0}),
                   layer(2, sourceId(2), 0.5 * 1080 / 4, {16.0 / 18.0, 0.5})}));
    {
        const DrawingSwitch cpu("cpu");
        const QImage drawnAlone = drawn();
        EXPECT_EQ(at(drawnAlone, 0.25, 0.25), QColor(255, 0, 0));
        EXPECT_EQ(at(drawnAlone, 0.75, 0.75), QColor(0, 255, 0));
    }
    // With a renderer (on llvmpipe) the first paint has no picture of it yet (its frames start
    // with that paint), so the widget draws, leaving out what would not match the air.
    const DrawingSwitch gpu(nullptr);
    PreviewWidget preview(client);
    preview.resize(800, 600);
    preview.initGpu();
    ASSERT_NE(preview.renderer(), nullptr) << preview.gpuStatus().toStdString();
    const QImage withRenderer = preview.grab().toImage();
    EXPECT_EQ(at(withRenderer, 0.25, 0.25), QColor(0, 0, 0));
    EXPECT_EQ(at(withRenderer, 0.75, 0.75), QColor(0, 255, 0));
}

TEST_F(PreviewDrawing, ALiveSourcesCardSaysWhatItWaitsFor) {
    ASSERT_TRUE(client.transact(
        "Live", QJsonArray{newSource(1, "tandra.media", {}), newSource(2, "tandra.spout", {}),
                           newSource(3, "tandra.camera", {}), newSource(4, "tandra.browser", {})}));
    {
        const DrawingSwitch cpu("cpu");
        PreviewWidget preview(client);
        preview.initGpu();
        EXPECT_EQ(preview.liveSourceNote(sourceId(1)), "Video plays in the GPU preview.");
        EXPECT_EQ(preview.liveSourceNote(sourceId(2)),
                  "Sharing pictures between apps works on Windows (Spout) and macOS (Syphon).");
    }
    // With the renderer (on llvmpipe), sources it has no picture of yet.
    const DrawingSwitch gpu(nullptr);
    PreviewWidget preview(client);
    preview.initGpu();
    ASSERT_NE(preview.renderer(), nullptr) << preview.gpuStatus().toStdString();
    EXPECT_EQ(preview.liveSourceNote(sourceId(3)), QString::fromUtf8("Starting the device\u2026"));
    EXPECT_EQ(preview.liveSourceNote(sourceId(4)), QString::fromUtf8("Loading the page\u2026"));
    EXPECT_EQ(preview.liveSourceNote(sourceId(1)), "Starts when it's on screen");
}

}  // namespace
}  // namespace tandra
