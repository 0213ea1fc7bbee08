// The layers the preview cannot draw itself, over a client in memory: which are marked, when
// the answer is asked again, and when their labelled card shows over the renderer's picture.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

const QString kRed = testing_support::redSource;
const QString kWindow = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b1");
const QString kMic = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b2");
const QString kNested = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000a0b3");

QString layerId(int n) {
    return QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e%1").arg(n, 3, 10, QChar('0'));
}

QJsonObject source(const QString& id, const char* type, const char* name) {
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", type},
            {"name", name},
            {"props", QJsonObject{{"values", QJsonObject{}}}}};
}

QJsonObject layer(const QString& scene, const QString& canvas, int n, const QJsonObject& content,
                  bool visible = true) {
    QJsonObject add = testing_support::fullLayer(scene, canvas, layerId(n), kRed);
    QJsonObject item = add.value("item").toObject();
    item.insert("scene_item_id", n);
    item.insert("content", content);
    item.insert("visible", visible);
    add.insert("item", item);
    return add;
}

QJsonObject showing(const QString& source) {
    return {{"kind", "source"}, {"source", source}};
}

class PreviewPlaceholders : public testing::Test {
  protected:
    void SetUp() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
    }

    QTemporaryDir settings;
    CoreClient client;
    testing_support::TwoScenes ids;
    QString canvas;
};

TEST_F(PreviewPlaceholders, MarksTheVisibleLayersThisWidgetCannotDraw) {
    // Scene One: its red layer, a window capture, a hidden window capture, a microphone, a
    // divider, and a scene layer showing a scene that holds another window capture.
    ASSERT_TRUE(client.transact(
        "Fill",
        QJsonArray{source(kWindow, "tandra.window_capture", "Game window"),
                   source(kMic, "tandra.audio_input", "Mic"),
                   QJsonObject{{"cmd", "create_scene"}, {"id", kNested}, {"name", "Inner"}},
                   layer(kNested, canvas, 10, showing(kWindow)),
                   layer(ids.one, canvas, 2, showing(kWindow)),
                   layer(ids.one, canvas, 3, showing(kWindow), false),
                   layer(ids.one, canvas, 4, showing(kMic)),
                   layer(ids.one, canvas, 5, QJsonObject{{"kind", "divider"}}),
                   layer(ids.one, canvas, 6, QJsonObject{{"kind", "scene"}, {"scene", kNested}})}))
        << "the core takes the layers";
    PreviewWidget preview(client);
    EXPECT_TRUE(preview.needsPlaceholders());
    EXPECT_EQ(preview.placeholderItems(), (QSet<QString>{layerId(2), layerId(6), layerId(10)}));

    // Asked again after a change: the capture hidden and the scene layer gone, nothing is left.
    ASSERT_TRUE(client.transact(
        "Hide", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", layerId(2)}},
                           QJsonObject{{"cmd", "remove_item"}, {"item", layerId(6)}}}));
    EXPECT_FALSE(preview.needsPlaceholders());
    EXPECT_TRUE(preview.placeholderItems().isEmpty());

    // Another scene shown is another answer.
    ASSERT_TRUE(client.transact(
        "Two",
        QJsonArray{layer(ids.two, canvas, 7, showing(kWindow)),
                   QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", ids.one}}}));
    EXPECT_FALSE(preview.needsPlaceholders());
    ASSERT_TRUE(client.transact(
        "Show Two",
        QJsonArray{QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", ids.two}}}));
    EXPECT_TRUE(preview.needsPlaceholders());
    EXPECT_EQ(preview.placeholderItems(), QSet<QString>{layerId(7)});
}

// A mirror needs a placeholder exactly when the source it shows does.
TEST_F(PreviewPlaceholders, AMirrorIsMarkedByTheSourceItShows) {
    const QString mirrorOfWindow = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b4");
    const QString mirrorOfRed = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b5");
    auto mirror = [](const QString& id, const QString& shown) {
        QJsonObject create = source(id, "tandra.mirror", "Mirror");
        create.insert("name", "Mirror of " + shown);
        create.insert(
            "props",
            QJsonObject{
                {"values", QJsonObject{{"source", QJsonObject{{"t", "node_ref"}, {"v", shown}}}}}});
        return create;
    };
    ASSERT_TRUE(client.transact(
        "Mirrors", QJsonArray{source(kWindow, "tandra.window_capture", "Game window"),
                              mirror(mirrorOfWindow, kWindow), mirror(mirrorOfRed, kRed),
                              layer(ids.one, canvas, 2, showing(mirrorOfWindow)),
                              layer(ids.one, canvas, 3, showing(mirrorOfRed))}));
    PreviewWidget preview(client);
    EXPECT_TRUE(preview.needsPlaceholders());
    EXPECT_EQ(preview.placeholderItems(), QSet<QString>{layerId(2)});
}

// The test program runs with TANDRA_PREVIEW=cpu; here the renderer draws the picture.
using testing_support::PreviewDrawingSwitch;

using testing_support::eventually;

TEST_F(PreviewPlaceholders, OverThePictureACardShowsOnlyWithLabelsOnOrForTheSelectedLayer) {
    // Scene One filled by a window capture the renderer has no picture of.
    ASSERT_TRUE(client.transact(
        "Capture",
        QJsonArray{source(kWindow, "tandra.window_capture", "Game window"),
                   QJsonObject{{"cmd", "remove_item"}, {"item", testing_support::redLayer}},
                   layer(ids.one, canvas, 2, showing(kWindow))}));
    const PreviewDrawingSwitch renderer{nullptr};
    PreviewWidget::setPlaceholderLabels(false);
    PreviewWidget preview(client);
    preview.resize(400, 260);
    preview.show();
    ASSERT_TRUE(testing_support::exposed(&preview));
    QSignalSpy rendered(&preview, &PreviewWidget::frameRendered);
    ASSERT_TRUE(eventually([&] { return rendered.count() > 0; }))
        << preview.gpuStatus().toStdString();
    ASSERT_FALSE(preview.gpuPresenting());
    const QPoint centre = preview.canvasRect().center().toPoint();
    const QColor bare = preview.grab().toImage().pixelColor(centre);

    // Selected, its card covers the picture; another layer selected, it goes again.
    preview.setSelectedItem(layerId(2));
    EXPECT_NE(preview.grab().toImage().pixelColor(centre), bare);
    preview.setSelectedItem(QString());
    EXPECT_EQ(preview.grab().toImage().pixelColor(centre), bare);

    // With labels on every placeholder shows its card.
    PreviewWidget::setPlaceholderLabels(true);
    EXPECT_TRUE(PreviewWidget::placeholderLabels());
    EXPECT_TRUE(QSettings().value("preview/placeholderLabels").toBool());
    EXPECT_NE(preview.grab().toImage().pixelColor(centre), bare);
    PreviewWidget::setPlaceholderLabels(false);
}

}  // namespace
}  // namespace tandra
