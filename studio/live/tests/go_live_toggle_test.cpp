// The Go live row's switch: what flips it and what does not.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "live/go_live_toggle.h"

namespace tandra {
namespace {

TEST(GoLiveToggle, FlipsOnAReleaseInsideAndOnSpaceOrReturn) {
    GoLiveToggle toggle;
    QSignalSpy flips(&toggle, &GoLiveToggle::toggled);
    ASSERT_TRUE(toggle.isOn());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.isOn());
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle.isOn());
    QTest::keyClick(&toggle, Qt::Key_Return);
    EXPECT_FALSE(toggle.isOn());
    QTest::keyClick(&toggle, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(toggle.isOn()) << "the keypad's Enter does not flip it";
    EXPECT_EQ(flips.takeLast(), QList<QVariant>{false});

    // A press dragged off the switch, the same value again, and a disabled switch: nothing.
    flips.clear();
    QTest::mousePress(&toggle, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(80, 5));
    toggle.setOn(false);
    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_TRUE(flips.isEmpty());
    toggle.setOn(true);
    EXPECT_EQ(flips.takeLast(), QList<QVariant>{true});
}

}  // namespace
}  // namespace tandra
