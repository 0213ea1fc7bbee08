// "Capture it now" through the main preview's renderer (on llvmpipe): the cut is taken aside and
// becomes the detector's picture only when the edit is saved, so a cancelled edit keeps the
// picture the saved detector looks for.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include "automation/detect/capture_region.h"
#include "automation/detect/tests/detect_fixture.h"
#include "preview/presentation/source_looks.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using namespace testing_support;

TEST(DetectorCapture, ACaptureTakesThePicturesPlaceOnlyOnSave) {
    const PreviewDrawingSwitch onRenderer{nullptr};
    QTemporaryDir folder;
    QTemporaryDir settings;
    ASSERT_TRUE(folder.isValid());
    keepSettingsIn(settings.path());
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(folder.path(), &error)) << error.toStdString();
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString scene = client.readers().programScene();
    ASSERT_TRUE(client.transact("Red", QJsonArray{colourSource(redSource, "Red", 1, 0, 0),
                                                  fullLayer(scene, canvas, redLayer, redSource)}));
    PreviewWidget preview(client);
    preview.initGpu();
    ASSERT_NE(preview.renderer(), nullptr) << "llvmpipe draws the preview";
    const CaptureRegionFn capture = [&preview](const QString& sourceId, const QRectF& region,
                                               const QString& path, int* height) {
        return captureSourceRegion(preview.renderer(), sourceId, region, path, height);
    };
    SourcePalette palette;
    ASSERT_TRUE(
        eventually([&] { return sourcePalette(preview.renderer(), redSource, &palette) == 1; }));

    // The saved detector looks for a green picture in its place.
    ASSERT_TRUE(QDir(folder.path()).mkpath("detect"));
    const QString place = QDir(folder.filePath("detect")).filePath(raceDetector + ".png");
    writePicture(place, Qt::green);
    QFile original(place);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray saved = original.readAll();
    original.close();
    QJsonObject record = raceRecord(place);
    record.insert("region", QJsonArray{0.9, 1.0, 0.2, 0.2});

    QString aside;
    {
        DetectorEditor cancelled(client, capture, record);
        EditorParts parts(cancelled);
        parts.capture->click();
        aside = cancelled.capturePlace();
        EXPECT_NE(aside, place);
        const QImage cut(aside);
        ASSERT_FALSE(cut.isNull()) << cancelled.findChild<QLabel*>("Muted")->text().toStdString();
        // Past the right edge the cut ends there; a top of 100 % is the frame's last row.
        EXPECT_EQ(cut.height(), 1);
        EXPECT_EQ(cut.pixelColor(0, 0), QColor(255, 0, 0));
        const QString tip = cancelled.findChild<QLabel*>("Muted")->toolTip();
        EXPECT_TRUE(tip.endsWith("-pixel-tall source")) << tip.toStdString();
        EXPECT_FALSE(tip.contains("720")) << "the source height is the whole frame's";
        cancelled.reject();
    }
    QFile after(place);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), saved) << "a cancelled edit keeps the saved picture";
    EXPECT_FALSE(QFile::exists(aside)) << "and leaves no capture behind";

    DetectorEditor editor(client, capture, record);
    EditorParts parts(editor);
    parts.region[0]->setValue(0);
    parts.region[1]->setValue(0);
    parts.region[2]->setValue(50);
    parts.region[3]->setValue(50);
    parts.capture->click();
    ASSERT_TRUE(parts.save->isEnabled());
    parts.save->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    const QJsonObject out = editor.detector();
    const QJsonObject reference = out.value("reference").toObject();
    EXPECT_EQ(reference.value("file").toString(), place);
    const QImage taken(place);
    ASSERT_FALSE(taken.isNull());
    EXPECT_EQ(taken.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(reference.value("source_height").toInt(), taken.height() * 2)
        << "half the frame's height was cut";
    EXPECT_FALSE(QFile::exists(aside));
    ASSERT_TRUE(client.transact(
        "New", QJsonArray{QJsonObject{{"cmd", "create_detector"}, {"detector", out}}}));
}

}  // namespace
}  // namespace tandra
