// The session banner on the offscreen platform.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "testing/qt_printers.h"
#include "window/chrome/session_banner.h"

namespace tandra {
namespace {

TEST(SessionBanner, HiddenUntilAMessageAndTheDetailOnlyWithText) {
    QWidget window;
    SessionBanner banner(&window, true);
    window.show();
    EXPECT_FALSE(banner.isVisible());
    banner.showMessage("Signed out of Orbisk", QString());
    EXPECT_TRUE(banner.isVisible());
    EXPECT_FALSE(banner.detailLabel()->isVisible());
    banner.showMessage("<b>Cam</b> stopped", "It was unplugged <i>now</i>");
    EXPECT_TRUE(banner.detailLabel()->isVisible());
    EXPECT_EQ(banner.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(banner.detailLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(banner.titleLabel()->text(), "<b>Cam</b> stopped");
    EXPECT_EQ(banner.actionButton()->text(), QString::fromUtf8("Sign in again\u2026"));
    EXPECT_TRUE(banner.actionButton()->isVisible());
}

TEST(SessionBanner, TheActionFollowsItsText) {
    QWidget window;
    SessionBanner banner(&window, false);
    window.show();
    banner.showMessage("Plugins updated", QString());
    EXPECT_FALSE(banner.actionButton()->isVisible());
    banner.setAction("Restart plugin now");
    EXPECT_TRUE(banner.actionButton()->isVisible());
    EXPECT_EQ(banner.actionButton()->text(), "Restart plugin now");
    banner.setAction(QString());
    EXPECT_FALSE(banner.actionButton()->isVisible());
}

TEST(SessionBanner, OneClickEmitsBothSignalsAndDismissingEmitsNone) {
    QWidget window;
    SessionBanner banner(&window, true);
    window.show();
    banner.showMessage("Signed out", "Sign in to go live on Orbisk.");
    QStringList order;
    QObject::connect(&banner, &SessionBanner::signInClicked, [&] { order << "signIn"; });
    QObject::connect(&banner, &SessionBanner::actionClicked, [&] { order << "action"; });
    QTest::mouseClick(banner.actionButton(), Qt::LeftButton);
    EXPECT_EQ(order, QStringList({"signIn", "action"}));
    auto* dismiss = banner.findChild<QToolButton*>("SessionBannerDismiss");
    ASSERT_NE(dismiss, nullptr);
    QTest::mouseClick(dismiss, Qt::LeftButton);
    EXPECT_FALSE(banner.isVisible());
    EXPECT_EQ(order.size(), 2);
}

}  // namespace
}  // namespace tandra
