// The main window's screenshots and projectors on the offscreen platform: a screenshot goes
// through the renderer and the toast names the file, or says why none was taken; closing the
// window closes its projectors.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "preview/projectors/projector_window.h"
#include "preview/projectors/screenshot_actions.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

using testing_support::eventually;

TEST(MainWindowShots, WithoutTheGpuPreviewAScreenshotSaysWhy) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_TRUE(screenshots::available());
    screenshots::take(screenshots::programTarget());
    EXPECT_TRUE(window.toast()->isVisible());
    EXPECT_EQ(window.toast()->text(), "Screenshots need the GPU preview, which isn't running.");
}

TEST(MainWindowShots, AScreenshotOfTheProgramIsSavedAndNamedInTheToast) {
    // The test program keeps previews off the renderer; this test takes it.
    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    QTemporaryDir shots;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_NE(window.renderer(), nullptr);
    emit client.mediaFolderChanged(shots.path());
    // One screenshot at a time, again while the renderer is still starting.
    QString told;
    for (int attempt = 0; attempt < 300; ++attempt) {
        window.toast()->hide();
        window.takeScreenshot(screenshots::programTarget());
        ASSERT_TRUE(eventually([&] { return window.toast()->isVisible(); }));
        told = window.toast()->text();
        if (!told.contains("the GPU is still starting")) {
            break;
        }
        QTest::qWait(100);
    }
    const QStringList saved = QDir(shots.path()).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(saved.size(), 1) << told.toStdString();
    EXPECT_TRUE(told.startsWith("Saved " + saved.first())) << told.toStdString();
    EXPECT_TRUE(told.contains("Show in Files"));
}

TEST(MainWindowShots, ClosingTheWindowClosesItsProjectors) {
    // The test program keeps previews off the renderer; this test takes it.
    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    auto* window = new MainWindow(client, "Test", QString());
    window->show();
    ASSERT_TRUE(testing_support::exposed(window));
    ASSERT_TRUE(ProjectorWindow::available());
    QPointer<ProjectorWindow> projector =
        ProjectorWindow::open(ProjectorKind::Program, QString(), nullptr);
    ASSERT_TRUE(projector);
    window->close();
    EXPECT_TRUE(projector.isNull());
    EXPECT_FALSE(ProjectorWindow::available());
    delete window;
    EXPECT_FALSE(screenshots::available());
}

}  // namespace
}  // namespace tandra
