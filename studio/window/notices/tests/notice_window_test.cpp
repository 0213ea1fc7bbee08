// The notice cards on screen, on a clock the test moves.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/theme_manager.h"
#include "window/notices/notice_center.h"
#include "window/notices/notice_window.h"

namespace tandra::notices {
namespace {

struct CornerChoice {
    explicit CornerChoice(const QString& corner, const QString& screen = QString())
        : saved(Center::instance()->settings()) {
        Settings s = saved;
        s.corner = corner;
        s.screen = screen;
        Center::instance()->setSettings(s);
    }
    ~CornerChoice() { Center::instance()->setSettings(saved); }
    Settings saved;
};

TEST(NoticeWindow, NeverTakesFocusOrInput) {
    NoticeWindow window;
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(window.objectName(), "NoticeWindow");
}

TEST(NoticeWindow, ACardComesRestsAndGoes) {
    const CornerChoice corner("top_right");
    NoticeWindow window;
    qint64 clock = 0;
    window.setClock([&] { return clock; });
    window.add(LiveStarted, "You're live", "On Twitch");
    ASSERT_EQ(window.cards().size(), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.animating());
    EXPECT_TRUE(window.captureExcluded());
    EXPECT_EQ(window.cards()[0].opacity, 0.0);
    EXPECT_EQ(window.cards()[0].slide, 1.0);
    clock = 90;
    window.tick();
    EXPECT_DOUBLE_EQ(window.cards()[0].opacity, 0.5);
    EXPECT_DOUBLE_EQ(window.cards()[0].slide, 0.25);
    clock = 180;
    window.tick();
    EXPECT_EQ(window.cards()[0].opacity, 1.0);
    EXPECT_EQ(window.cards()[0].slide, 0.0);
    clock = 3160;
    window.tick();
    EXPECT_DOUBLE_EQ(window.cards()[0].opacity, 0.5);
    clock = 3320;
    window.tick();
    EXPECT_TRUE(window.cards().isEmpty());
    EXPECT_FALSE(window.animating());
    EXPECT_FALSE(window.isVisible());
}

TEST(NoticeWindow, AFourthCardDropsTheOldestAtOnce) {
    NoticeWindow window;
    qint64 clock = 0;
    window.setClock([&] { return clock; });
    for (int i = 0; i < 4; ++i) {
        window.add(SceneChanged, QString("Scene %1").arg(i), QString());
    }
    ASSERT_EQ(window.cards().size(), 3);
    EXPECT_EQ(window.cards()[0].title, "Scene 3");
    EXPECT_EQ(window.cards()[2].title, "Scene 1");
}

TEST(NoticeWindow, CardsAreSizedByTheirLines) {
    NoticeWindow window;
    const int h = window.fontMetrics().height();
    EXPECT_EQ(window.cardSize({0, "Title", "", 0, 0, 1}), QSize(320, h + 20));
    EXPECT_EQ(window.cardSize({0, "Title", "Detail", 0, 0, 1}), QSize(320, 2 * h + 22));
    window.fitHeight();
    EXPECT_EQ(window.size(), QSize(368, 49));
    window.add(SceneChanged, "Title", "Detail");
    EXPECT_EQ(window.height(), 48 + 2 * h + 22 + 8);
}

TEST(NoticeWindow, SitsInTheChosenCornerOfTheAvailableArea) {
    const CornerChoice corner("bottom_left", "no such screen");
    NoticeWindow window;
    window.add(RecordingSaved, "Recording saved", "take.mp4");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window.geometry().left(), area.left());
    EXPECT_EQ(window.geometry().bottom(), area.bottom());
}

TEST(NoticeWindow, TheNewestCardRestsTwentyFourPixelsFromTheCorner) {
    const CornerChoice corner("bottom_left");
    NoticeWindow window;
    window.add(SceneChanged, "Scene changed", "Intro");
    const QImage picture = window.snapshot();
    ASSERT_FALSE(picture.isNull());
    const qreal ratio = picture.devicePixelRatio();
    const int h = window.cardSize(window.cards()[0]).height();
    // Inside the card, near its bottom-left corner: painted; just outside it: clear.
    auto alphaAt = [&](int x, int y) {
        return qAlpha(picture.pixel(int(x * ratio), int(y * ratio)));
    };
    const int bottom = window.height() - 24;
    EXPECT_GT(alphaAt(24 + 10, bottom - 4), 200);
    EXPECT_GT(alphaAt(24 + 10, bottom - h + 4), 200);
    EXPECT_LT(alphaAt(24 + 10, bottom - h - 6), 40);
    EXPECT_EQ(alphaAt(4, 4), 0);
}

TEST(NoticeWindow, DotsFollowTheEvent) {
    // Every colour the cards use is one of the theme's (a missing token would paint magenta).
    for (const char* token :
         {"color.surface.raised", "color.border.strong", "color.live", "color.danger",
          "color.success", "color.warning", "color.accent", "color.text", "color.text.secondary"}) {
        EXPECT_NE(ThemeManager::instance().color(token), QColor(Qt::magenta)) << token;
    }
    EXPECT_NE(NoticeWindow::dotColor(LiveStarted), NoticeWindow::dotColor(SceneChanged));
    EXPECT_EQ(NoticeWindow::dotColor(SceneChanged), NoticeWindow::dotColor(99));
    EXPECT_EQ(NoticeWindow::dotColor(RecordingSaved), NoticeWindow::dotColor(ReplaySaved));
    EXPECT_EQ(NoticeWindow::dotColor(MicMuted), NoticeWindow::dotColor(DestinationStopped));
}

TEST(NoticeWindow, InstalledOncePerOwnerAndFedByTheCentre) {
    auto* owner = new QObject;
    install(owner);
    NoticeWindow* first = installedWindow();
    ASSERT_NE(first, nullptr);
    install(owner);
    EXPECT_EQ(installedWindow(), first);
    Center::instance()->showTest();
    ASSERT_EQ(first->cards().size(), 1);
    EXPECT_EQ(first->cards()[0].title, "Notices are on");
    delete owner;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(installedWindow(), nullptr);
    auto* next = new QObject;
    install(next);
    EXPECT_NE(installedWindow(), nullptr);
    delete next;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace tandra::notices
