// Dragging across a number box's text changes it; a click starts typing with all selected.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSpinBox>

#include "testing/qt_eventually.h"
#include "widgets/spin_scrubber.h"

namespace tandra {
namespace {

// The scrubber on the application for one test.
class Scrubbing : public ::testing::Test {
  protected:
    void SetUp() override { qApp->installEventFilter(&scrubber); }
    void TearDown() override { qApp->removeEventFilter(&scrubber); }

    static QLineEdit* editOf(QAbstractSpinBox& box) { return box.findChild<QLineEdit*>(); }
    static void send(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButtons held,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const Qt::MouseButton button =
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, to->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(to, &event);
    }
    // Press at (10, 5) of the text, move by (dx, dy), release there.
    static void drag(QAbstractSpinBox& box, double dx, double dy,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QLineEdit* edit = editOf(box);
        const QPointF start(10, 5);
        send(edit, QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(edit, QEvent::MouseMove, start + QPointF(dx, dy), Qt::LeftButton, modifiers);
        send(edit, QEvent::MouseButtonRelease, start + QPointF(dx, dy), Qt::NoButton);
    }
    // Shown in a window of its own, without the focus its window gives it.
    static void show(QWidget& box) {
        box.show();
        ASSERT_TRUE(testing_support::exposed(&box));
        box.clearFocus();
    }

    SpinScrubber scrubber;
};

TEST_F(Scrubbing, ADragStepsEveryThreePixelsTowardZero) {
    QSpinBox box;
    box.setRange(-100, 100);
    show(box);
    const std::tuple<double, double, int> cases[] = {
        {5, 0, 11}, {-5, 0, 9}, {4, -6, 12}, {4, -4, 11}, {30, 0, 20},
    };
    for (const auto& [dx, dy, expected] : cases) {
        box.clearFocus();
        box.setValue(10);
        drag(box, dx, dy);
        EXPECT_EQ(box.value(), expected) << dx << "," << dy;
    }
}

TEST_F(Scrubbing, ShiftMakesTenAndAltATenthOnARealBox) {
    QSpinBox whole;
    whole.setRange(0, 1000);
    show(whole);
    drag(whole, 30, 0, Qt::ShiftModifier);
    EXPECT_EQ(whole.value(), 100);
    whole.clearFocus();
    ASSERT_FALSE(whole.hasFocus());
    whole.setValue(0);
    drag(whole, 30, 0, Qt::AltModifier);
    EXPECT_EQ(whole.value(), 10);
    QDoubleSpinBox real;
    real.setRange(0, 100);
    show(real);
    drag(real, 30, 0, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(real.value(), 1.0);
}

TEST_F(Scrubbing, AShortMoveIsAClickThatStartsTyping) {
    QSpinBox box;
    box.setRange(0, 100);
    box.setValue(10);
    show(box);
    drag(box, 2, 2);
    EXPECT_EQ(box.value(), 10);
    EXPECT_TRUE(box.hasFocus());
    EXPECT_EQ(editOf(box)->selectedText(), "10");
    EXPECT_EQ(editOf(box)->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(Scrubbing, ADragReportsTheEndOfEditingOnce) {
    QSpinBox box;
    box.setRange(0, 100);
    show(box);
    QSignalSpy finished(&box, &QAbstractSpinBox::editingFinished);
    drag(box, 9, 0);
    EXPECT_EQ(box.value(), 3);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(box.hasFocus());
}

TEST_F(Scrubbing, ABoxBeingTypedInOrLockedIsNotScrubbed) {
    QSpinBox typing;
    typing.setRange(0, 100);
    show(typing);
    typing.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testing_support::eventually([&] { return typing.hasFocus(); }));
    drag(typing, 30, 0);
    EXPECT_EQ(typing.value(), 0);
    QSpinBox locked;
    locked.setReadOnly(true);
    show(locked);
    drag(locked, 30, 0);
    EXPECT_EQ(locked.value(), 0);
    QDateEdit date;
    show(date);
    const QDate before = date.date();
    drag(date, 30, 0);
    EXPECT_EQ(date.date(), before);
    QEvent enter(QEvent::Enter);
    date.clearFocus();
    QApplication::sendEvent(editOf(date), &enter);
    EXPECT_EQ(editOf(date)->cursor().shape(), Qt::SizeHorCursor);
}

}  // namespace
}  // namespace tandra
