// Projectors under the real X server the main road's program starts: the core presents the
// picture straight into the projector's native window (a screen grab sees it, a widget grab
// would not); where the card may not be drawn on, the projector paints copied pictures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "preview/projectors/projector_window.h"
#include "testing/projector_fixture.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace {

using tandra::testing_support::eventually;

QColor screenCentre(QWidget* window) {
    const QPoint global = window->mapToGlobal(window->rect().center());
    return window->screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

class ProjectorsUnderXvfb : public tandra::testing_support::ProjectorFixture {
  protected:
    void SetUp() override {
        // Fails (never skips) when the program could not start its X server.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ProjectorFixture::SetUp();
    }
};

TEST_F(ProjectorsUnderXvfb, TheCorePresentsTheSceneIntoTheProjectorsWindow) {
    QPointer<tandra::ProjectorWindow> window =
        tandra::ProjectorWindow::open(tandra::ProjectorKind::Scene, ids.two, nullptr);
    ASSERT_TRUE(window);
    ASSERT_TRUE(tandra::testing_support::exposed(window));
    ASSERT_TRUE(eventually([&] { return window->presenting(); }));
    EXPECT_TRUE(eventually([&] { return screenCentre(window) == QColor(0, 0, 255); }))
        << screenCentre(window).name().toStdString();
    // Still on the card after the first picture, and nothing painted the copied way.
    QTest::qWait(3500);
    EXPECT_TRUE(window->presenting());
    EXPECT_FALSE(window->readBackOnly());
    EXPECT_EQ(window->paintedCount(), 0u);

    // Hidden, the projector lets its window go; shown again it presents again.
    window->hide();
    EXPECT_FALSE(window->presenting());
    EXPECT_EQ(window->lastSize(), QSize(0, 0));
    window->show();
    EXPECT_TRUE(eventually([&] { return window->presenting(); }));
    EXPECT_TRUE(eventually([&] { return screenCentre(window) == QColor(0, 0, 255); }));
}

TEST_F(ProjectorsUnderXvfb, APolicyThatRefusesTheCardKeepsCopiedPictures) {
    qputenv("TANDRA_PREVIEW_PRESENT", "0");
    QPointer<tandra::ProjectorWindow> window =
        tandra::ProjectorWindow::open(tandra::ProjectorKind::Scene, ids.one, nullptr);
    ASSERT_TRUE(window);
    ASSERT_TRUE(tandra::testing_support::exposed(window));
    EXPECT_TRUE(eventually([&] { return window->paintedCount() > 0; }));
    EXPECT_FALSE(window->presenting());
    EXPECT_TRUE(eventually([&] { return screenCentre(window) == QColor(255, 0, 0); }))
        << screenCentre(window).name().toStdString();
    EXPECT_FALSE(window->presenting());
    qputenv("TANDRA_PREVIEW_PRESENT", "1");
}

}  // namespace
