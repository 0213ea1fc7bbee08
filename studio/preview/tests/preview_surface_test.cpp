// The window the renderer presents into, on the offscreen platform: it has no native window to
// give there, and its container's hide is told while the window is still visible.

#include "preview/presentation/preview_surface.h"
#include "testing/qt_eventually.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace tandra {
namespace {

TEST(PreviewSurface, TheOffscreenPlatformGivesNoNativeWindow) {
    PreviewSurface surface;
    EXPECT_EQ(surface.nativeWindow().kind, 0);
    EXPECT_EQ(
        surface.flags() & (Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                           Qt::FramelessWindowHint),
        Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::FramelessWindowHint);
    surface.resize(0, 0);
    EXPECT_EQ(surface.pixelSize(), QSize(1, 1));
}

TEST(PreviewSurface, AHideOfItsContainerIsToldFirst) {
    QWidget host;
    host.resize(200, 120);
    auto* surface = new PreviewSurface;
    QPointer<QWidget> container = QWidget::createWindowContainer(surface, &host);
    container->setGeometry(10, 10, 100, 60);
    surface->watch(container);
    host.show();
    ASSERT_TRUE(testing_support::exposed(&host));
    ASSERT_TRUE(surface->isVisible());

    QSignalSpy told(surface, &PreviewSurface::aboutToHide);
    bool visibleWhenTold = false;
    auto first = QObject::connect(
        surface, &PreviewSurface::aboutToHide, surface,
        [&] { visibleWhenTold = surface->isVisible(); }, Qt::DirectConnection);
    container->hide();
    EXPECT_EQ(told.count(), 1);
    EXPECT_TRUE(visibleWhenTold);
    QObject::disconnect(first);

    // Told once per hide: showing and hiding again tells it again.
    container->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(surface->isVisible());
    container->hide();
    EXPECT_EQ(told.count(), 2);
}

}  // namespace
}  // namespace tandra
