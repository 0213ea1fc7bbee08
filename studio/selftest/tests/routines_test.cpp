// The hooks' shared routines: waits, window-system mouse input with its time stamps, corner
// errors and the size reader.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "core/core_client.h"
#include "selftest/harness/routines.h"

namespace tandra::selftest {
namespace {

class PressCounter : public QWidget {
  public:
    QList<ulong> stamps;
    QList<QPoint> places;

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        stamps.append(event->timestamp());
        places.append(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override { stamps.append(event->timestamp()); }
};

TEST(HarnessRoutines, MouseInputArrivesThroughTheWindowSystemSixteenMillisecondsApart) {
    PressCounter widget;
    widget.resize(200, 100);
    widget.show();
    ASSERT_NE(widget.windowHandle(), nullptr);
    int stamp = 1000;
    WindowMouse mouse(widget.windowHandle(), stamp);
    mouse.send(QEvent::MouseMove, {40, 30}, Qt::NoButton, Qt::NoButton);
    mouse.send(QEvent::MouseButtonPress, {40, 30}, Qt::LeftButton, Qt::LeftButton);
    mouse.send(QEvent::MouseButtonRelease, {40, 30}, Qt::NoButton, Qt::LeftButton);
    flushEvents();
    EXPECT_EQ(stamp, 1048);
    EXPECT_EQ(widget.stamps, (QList<ulong>{1032, 1048}));
    EXPECT_EQ(widget.places, QList<QPoint>{QPoint(40, 30)});
}

TEST(HarnessRoutines, WaitsCornersAndReaders) {
    EXPECT_EQ(pumpFor(0), 0);
    EXPECT_GE(pumpFor(100), 100);

    // A condition a timer makes true ends the wait; one that never holds ends it after its limit.
    bool set = false;
    QTimer::singleShot(30, [&set] { set = true; });
    EXPECT_TRUE(waitForCondition([&set] { return set; }, 60000, 5));
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(waitForCondition([] { return false; }, 50, 5));
    EXPECT_GT(waited.elapsed(), 50);
    int slices = 0;
    pauseInSlices(60, 20, [&slices] { ++slices; });
    EXPECT_GE(slices, 1);

    const QList<QPointF> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(cornerError(square, square), 0);
    EXPECT_NEAR(cornerError(square, {{0, 0}, {13, 4}, {10, 10}, {0, 10}}), 5, 1e-9);
    EXPECT_GE(cornerError(square, square.mid(0, 3)), 1e9);

    QWidget parent;
    auto* child = new QWidget(&parent);
    EXPECT_TRUE(isShownTo(child, &parent));
    child->hide();
    EXPECT_FALSE(isShownTo(child, &parent));
    EXPECT_FALSE(isShownTo(nullptr, &parent));

    CoreClient core;
    QString error;
    ASSERT_TRUE(core.open(QString(), &error)) << error.toStdString();
    EXPECT_EQ(sourceSizeOf(core, CoreClient::newId()), QSizeF(-1, -1));
}

}  // namespace
}  // namespace tandra::selftest
