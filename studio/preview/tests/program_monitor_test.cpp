// The program monitor on the offscreen platform: where its picture lies, the hidden preview's
// placeholder, and in studio mode the renderer's picture of what is on air beside the preview.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "preview/canvases/program_monitor.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::eventually;

TEST(ProgramMonitor, ThePictureLiesInsideAtTheMainCanvasAspect) {
    CoreClient closed;  // no collection: no canvas, so 16:9
    ProgramMonitor wide(closed, {});
    wide.resize(432, 400);
    EXPECT_EQ(wide.pictureRect(), QRectF(16, 200 - 112.5, 400, 225));
    CoreClient client;
    testing_support::openTwoScenes(client);  // 1920 x 1080
    ProgramMonitor tall(client, {});
    tall.resize(1000, 122);
    EXPECT_EQ(tall.pictureRect(), QRectF(500 - 80, 16, 160, 90));
}

TEST(ProgramMonitor, AHiddenPreviewShowsItsPlaceholderAndAClickBringsItBack) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    CoreClient client;
    testing_support::openTwoScenes(client);
    ProgramMonitor monitor(client, {});
    monitor.resize(320, 200);
    PreviewWidget::setPreviewHidden(true);
    QImage placeholder(monitor.size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&placeholder);
        paintPreviewHidden(&painter, QRectF(monitor.rect()));
    }
    EXPECT_EQ(monitor.grab().toImage().convertToFormat(placeholder.format()), placeholder);
    QTest::mouseClick(&monitor, Qt::LeftButton);
    EXPECT_FALSE(PreviewWidget::previewHidden());
}

// Studio mode: the edited preview shows the preview scene (red) while the monitor shows the
// renderer's picture of the program (blue).
TEST(ProgramMonitor, ShowsTheProgramWhileThePreviewShowsThePreviewScene) {
    const testing_support::PreviewDrawingSwitch onRenderer{nullptr};
    {
        QTemporaryDir folder;
        CoreClient client;
        const testing_support::TwoScenes ids =
            testing_support::openTwoPictureScenes(client, folder.path());
        const QString canvas = client.readers().mainCanvas().value("id").toString();
        ASSERT_TRUE(client.transact(
            "Studio",
            QJsonArray{QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", ids.two}},
                       QJsonObject{{"cmd", "set_preview"}, {"scene", ids.one}}}));
        PreviewWidget preview(client);
        ProgramMonitor monitor(client, [&preview] {
            preview.initGpu();
            return preview.renderer();
        });
        preview.resize(400, 260);
        monitor.resize(400, 260);
        preview.show();
        monitor.show();
        ASSERT_TRUE(testing_support::exposed(&monitor));
        const QPoint centre = monitor.pictureRect().center().toPoint();
        EXPECT_TRUE(eventually([&] {
            return monitor.lastSerial() > 0 &&
                   monitor.grab().toImage().pixelColor(centre) == QColor(0, 0, 255) &&
                   preview.grab().toImage().pixelColor(centre) == QColor(255, 0, 0);
        })) << preview.gpuStatus().toStdString();
    }
}

}  // namespace
}  // namespace tandra
