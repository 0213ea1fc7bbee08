// Rounded panel corners on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "testing/qt_eventually.h"
#include "theme/theme_manager.h"
#include "window/chrome/dock_corners.h"
#include "window/dock_layer.h"

namespace tandra {
namespace {

QList<QWidget*> cornersOf(QWidget* panel) {
    QList<QWidget*> corners;
    for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->objectName() == QLatin1String("DockCorner")) {
            corners << child;
        }
    }
    return corners;
}

TEST(DockCorners, EveryPanelNowAndLaterGetsOneSetOnTop) {
    DockLayer layer;
    QDockWidget* scenes = layer.addPanel("tandra.scenes", "Scenes", new QLabel("scenes"));
    dockcorners::install(&layer);
    dockcorners::install(&layer);
    dockcorners::attach(scenes);
    QDockWidget* layers = layer.addPanel("tandra.layers", "Layers", new QLabel("layers"));
    layer.arrangeBuiltIn(false);
    layer.resize(800, 600);
    layer.show();
    ASSERT_TRUE(testing_support::exposed(&layer));
    const int r = ThemeManager::instance().number("radius.panel");
    ASSERT_GE(r, 1);
    for (QDockWidget* panel : {scenes, layers}) {
        const QList<QWidget*> corners = cornersOf(panel);
        ASSERT_EQ(corners.size(), 4) << panel->objectName().toStdString();
        EXPECT_TRUE(panel->property("tandraDockCorners").toBool());
        for (QWidget* corner : corners) {
            EXPECT_TRUE(corner->isVisible());
            EXPECT_EQ(corner->size(), QSize(r, r));
            EXPECT_TRUE(corner->testAttribute(Qt::WA_TransparentForMouseEvents));
        }
        EXPECT_EQ(corners[3]->geometry().bottomRight(), panel->rect().bottomRight());
    }
    // New content in a panel stays under the corners.
    auto* late = new QLabel("late", scenes);
    late->show();
    const QList<QWidget*> children =
        scenes->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.last()->objectName(), "DockCorner");
}

TEST(DockCorners, APanelSmallerThanTwoRadiiHidesThem) {
    QWidget panel;
    panel.resize(400, 300);
    dockcorners::attach(&panel);
    panel.show();
    const int r = ThemeManager::instance().number("radius.panel");
    ASSERT_EQ(cornersOf(&panel).size(), 4);
    EXPECT_TRUE(cornersOf(&panel).first()->isVisible());
    panel.resize(2 * r - 1, 300);
    QApplication::processEvents();
    for (QWidget* corner : cornersOf(&panel)) {
        EXPECT_FALSE(corner->isVisible());
    }
    panel.resize(400, 300);
    QApplication::processEvents();
    EXPECT_TRUE(cornersOf(&panel).first()->isVisible());
    // Painted: the pixel of the panel's very corner is the window's colour.
    const QImage picture = panel.grab().toImage();
    EXPECT_EQ(picture.pixelColor(0, 0).rgb(), ThemeManager::instance().color("color.window").rgb());
}

}  // namespace
}  // namespace tandra
