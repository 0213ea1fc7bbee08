// The main road under a real X server that this program starts for itself: the main window
// opens on a collection with two scenes, a click on the second takes it on air, and the program
// preview's pixels on the screen follow. A missing Xvfb fails the test; it never skips.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <string>

#include "core/core_client.h"
#include "panels/scenes_panel.h"
#include "preview/preview_widget.h"
#include "testing/studio_fixture.h"
#include "testing/xvfb_server.h"
#include "window/main_window.h"

namespace {

std::string startError;

QColor onScreen(QWidget* widget, QPointF local) {
    QScreen* screen = widget->screen();
    const QPoint global = widget->mapToGlobal(local.toPoint());
    const QImage grab = screen->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
    return grab.pixelColor(0, 0);
}

TEST(MainRoadUnderXvfb, AClickOnTheSecondSceneTakesItOnAirAndTheScreenFollows) {
    ASSERT_TRUE(startError.empty()) << startError;
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    tandra::CoreClient client;
    const tandra::testing_support::TwoScenes ids = tandra::testing_support::openTwoScenes(client);
    tandra::MainWindow window(client, "Two scenes", QString());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(300);
    tandra::PreviewWidget* preview = window.mainPreview();
    const QPointF centre = preview->canvasRect().center();
    EXPECT_EQ(onScreen(preview, centre), QColor(255, 0, 0));

    QListWidget* list = window.scenesPanel()->list();
    QListWidgetItem* second = list->item(1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->text(), "Two");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
    EXPECT_EQ(client.readers().programScene(), ids.two);
    QTest::qWait(300);
    EXPECT_EQ(onScreen(preview, centre), QColor(0, 0, 255));
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Ended when main returns, after the application below has closed its connection.
    const tandra::testing::XvfbServer xvfb;
    if (xvfb.name().empty()) {
        startError = "Xvfb did not start (is the xvfb package installed?)";
    } else {
        setenv("DISPLAY", xvfb.name().c_str(), 1);
    }
    unsetenv("WAYLAND_DISPLAY");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 1;
    {
        // Without the server Qt cannot start on xcb; the test then reports why.
        if (startError.empty()) {
            QApplication app(argc, argv);
            result = RUN_ALL_TESTS();
        } else {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            QApplication app(argc, argv);
            result = RUN_ALL_TESTS();
        }
    }
    return result;
}
