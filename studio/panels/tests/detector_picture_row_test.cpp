// A detector's region and reference picture: what the picture row says for each way a capture
// can go, and a capture through the main preview's renderer (on llvmpipe) of the red source into
// the collection folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "core/core_client.h"
#include "panels/detector_picture_row.h"
#include "preview/presentation/source_looks.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "testing/file_dialog_choice.h"

namespace tandra {
namespace {

QLabel* pictureLabel(DetectorPictureRow& row) {
    return row.findChild<QLabel*>(QStringLiteral("Muted"));
}

QPushButton* captureButton(DetectorPictureRow& row) {
    for (QPushButton* button : row.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Capture it now")) {
            return button;
        }
    }
    return nullptr;
}

TEST(DetectorPictureRow, EachWayACaptureGoesIsToldInThePictureLabel) {
    CoreClient client;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString kept = folder.filePath("kept.png");
    QImage(8, 8, QImage::Format_RGBA8888).save(kept);
    int calls = 0;
    const CaptureRegionFn refusing = [&calls](const QString&, const QRectF&, const QString&,
                                              int* height) {
        ++calls;
        *height = 99;
        return false;
    };
    struct Case {
        const char* what;
        CaptureRegionFn capture;
        QString source, path;
        QString before, after;
        int callsAfter;
    };
    const Case cases[] = {
        {"no source watched", refusing, {}, {}, "No picture yet", "Tick a source to capture from.",
         0},
        {"the source has no picture", refusing, testing_support::redSource, kept, "",
         "That source has no picture right now.", 1},
        {"no capture callback", CaptureRegionFn(), testing_support::redSource,
         folder.filePath("gone.png"), "gone.png (not found)",
         "That source has no picture right now.", 0},
    };
    for (const Case& c : cases) {
        calls = 0;
        DetectorPictureRow row(client, c.capture, QStringLiteral("d1"), {}, c.path, 720);
        QLabel* label = pictureLabel(row);
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_EQ(label->text(), c.before) << c.what;
        row.setSource(c.source);
        QSignalSpy changed(&row, &DetectorPictureRow::changed);
        ASSERT_NE(captureButton(row), nullptr);
        captureButton(row)->click();
        EXPECT_EQ(label->text(), c.after) << c.what;
        EXPECT_EQ(calls, c.callsAfter) << c.what;
        // A failed capture keeps the picture and its source height as they were.
        EXPECT_EQ(row.picturePath(), c.path) << c.what;
        EXPECT_EQ(row.sourceHeight(), 720) << c.what;
        EXPECT_EQ(changed.count(), 0) << c.what;
    }
    // A picture that is there shows, with where it came from.
    DetectorPictureRow shown(client, refusing, QStringLiteral("d1"), {}, kept, 1440);
    EXPECT_FALSE(pictureLabel(shown)->pixmap().isNull());
    EXPECT_EQ(pictureLabel(shown)->toolTip(), "kept.png, cut from a 1440-pixel-tall source");
}

TEST(DetectorPictureRow, AChosenPictureTakesTheSourceHeightAskedAfterIt) {
    CoreClient client;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString chosen = folder.filePath("menu.png");
    QImage(16, 8, QImage::Format_RGBA8888).save(chosen);
    struct Case {
        const char* what;
        bool pickFile, confirmHeight;
    };
    const Case cases[] = {
        {"both answered", true, true},
        {"the height question cancelled", true, false},
        {"no file chosen", false, true},
    };
    for (const Case& c : cases) {
        DetectorPictureRow row(client, {}, QStringLiteral("d1"), {}, {}, 1080);
        QSignalSpy changed(&row, &DetectorPictureRow::changed);
        // Each case's answers end with it: what they count outlives the case.
        const auto asked = std::make_shared<QStringList>();
        const bool pickFile = c.pickFile;
        const bool confirmHeight = c.confirmHeight;
        testing_support::whenModal(
            [asked, pickFile, confirmHeight, chosen](QDialog* dialog) {
                asked->append(dialog->windowTitle());
                if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                    if (!pickFile) {
                        dialog->reject();
                        return;
                    }
                    testing_support::chooseFile(files, chosen);
                    dialog->accept();  // QFileDialog takes the selected file
                } else if (auto* size = qobject_cast<QInputDialog*>(dialog)) {
                    EXPECT_EQ(size->labelText(),
                              "Height of the source this picture was cut from (pixels)");
                    EXPECT_EQ(size->intValue(), 1080);
                    size->setIntValue(720);
                    confirmHeight ? size->accept() : size->reject();
                }
            },
            [asked, pickFile] { return asked->size() >= (pickFile ? 2 : 1); });
        for (QPushButton* button : row.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Choose picture…")) {
                button->click();
            }
        }
        const bool taken = c.pickFile && c.confirmHeight;
        EXPECT_EQ(asked->size(), c.pickFile ? 2 : 1) << c.what;
        EXPECT_EQ(asked->value(0), "Choose the picture to look for") << c.what;
        EXPECT_EQ(row.picturePath(), taken ? chosen : QString()) << c.what;
        EXPECT_EQ(row.sourceHeight(), taken ? 720 : 1080) << c.what;
        EXPECT_EQ(changed.count(), taken ? 1 : 0) << c.what;
        EXPECT_EQ(pictureLabel(row)->toolTip(),
                  taken ? QStringLiteral("menu.png, cut from a 720-pixel-tall source") : QString())
            << c.what;
    }
}

TEST(DetectorPictureRow, TheRegionIsShownInPercentAndKeptInsideThePicture) {
    CoreClient client;
    DetectorPictureRow fresh(client, {}, QStringLiteral("d1"), {}, {}, 1080);
    EXPECT_EQ(fresh.region(), (QJsonArray{0.4, 0.4, 0.2, 0.2}));
    struct Case {
        QJsonArray region;
        QJsonArray shown;
        bool valid;
    };
    const Case cases[] = {
        {{0.6, 0, 0.4, 0.1}, {0.6, 0, 0.4, 0.1}, true},  // exactly up to the right edge
        {{0.61, 0, 0.4, 0.1}, {0.61, 0, 0.4, 0.1}, false},
        {{0, 0.5, 0.5, 0.6}, {0, 0.5, 0.5, 0.6}, false},
        {{0.1, 0.1, 0, 0.1}, {0.1, 0.1, 0, 0.1}, false},
        {{0.25, 0.5}, {0.25, 0.5, 0, 0}, false},  // a missing element reads 0
    };
    for (const Case& c : cases) {
        DetectorPictureRow row(client, {}, QStringLiteral("d1"), c.region, {}, 1080);
        const QJsonArray shown = row.region();
        ASSERT_EQ(shown.size(), 4);
        for (qsizetype i = 0; i < 4; ++i) {
            EXPECT_NEAR(shown.at(i).toDouble(), c.shown.at(i).toDouble(), 1e-9) << i;
        }
        EXPECT_EQ(row.regionValid(), c.valid) << c.region.at(0).toDouble();
    }
}

TEST(DetectorPictureRow, ACaptureCutsTheRegionOutOfThePreviewsFrame) {
    const testing_support::PreviewDrawingSwitch onRenderer{nullptr};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(folder.path(), &error)) << error.toStdString();
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString scene = client.readers().programScene();
    const QString red = testing_support::redSource;
    ASSERT_TRUE(client.transact(
        QStringLiteral("Red"),
        QJsonArray{testing_support::colourSource(red, "Red", 1, 0, 0),
                   testing_support::fullLayer(scene, canvas, testing_support::redLayer, red)}));

    PreviewWidget preview(client);
    preview.initGpu();
    ASSERT_NE(preview.renderer(), nullptr);
    // What the main window hands the detectors: the main preview's renderer at call time.
    const CaptureRegionFn capture = [&preview](const QString& sourceId, const QRectF& region,
                                               const QString& path, int* height) {
        return saveSourceRegion(preview.renderer(), sourceId, region, path, height);
    };
    SourcePalette palette;
    ASSERT_TRUE(testing_support::eventually(
        [&] { return sourcePalette(preview.renderer(), red, &palette) == 1; }));

    const QString path = QDir(folder.filePath("detect")).filePath("d7.png");
    ASSERT_FALSE(QDir(folder.filePath("detect")).exists());
    DetectorPictureRow row(client, capture, QStringLiteral("d7"), {0, 0, 1, 1}, {}, 1080);
    row.setSource(red);
    QSignalSpy changed(&row, &DetectorPictureRow::changed);
    captureButton(row)->click();
    ASSERT_EQ(row.picturePath(), path) << pictureLabel(row)->text().toStdString();
    EXPECT_EQ(changed.count(), 1);
    const QImage whole(path);
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(row.sourceHeight(), whole.height());
    EXPECT_EQ(whole.pixelColor(whole.width() / 2, whole.height() / 2), QColor(255, 0, 0));
    EXPECT_FALSE(pictureLabel(row)->pixmap().isNull());
    EXPECT_EQ(pictureLabel(row)->toolTip(),
              QStringLiteral("d7.png, cut from a %1-pixel-tall source").arg(whole.height()));

    // Past the right edge the cut ends there; a top of 100 % is the frame's last row. The
    // second capture replaces the first, and the source height stays the whole frame's.
    DetectorPictureRow edge(client, capture, QStringLiteral("d7"), {0.9, 1.0, 0.2, 0.2}, {},
                            1080);
    edge.setSource(red);
    captureButton(edge)->click();
    ASSERT_EQ(edge.picturePath(), path);
    const QImage cut(path);
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(cut.height(), 1);
    EXPECT_NEAR(cut.width(), whole.width() / 10.0, 1.0);
    EXPECT_EQ(edge.sourceHeight(), whole.height());
    EXPECT_EQ(pictureLabel(edge)->toolTip(),
              QStringLiteral("d7.png, cut from a %1-pixel-tall source").arg(whole.height()));
}

}  // namespace
}  // namespace tandra
