// The settings menu's "On-screen notices" submenu on the offscreen platform.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "testing/popup_menu.h"
#include "testing/scratch_settings.h"
#include "window/header_bar.h"
#include "window/notices/notice_center.h"

namespace tandra {
namespace {

class NoticesMenu : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(folder_.path());
        saved_ = notices::Center::instance()->settings();
        notices::Center::instance()->setSettings(notices::Settings{});
    }
    void TearDown() override { notices::Center::instance()->setSettings(saved_); }
    // Opens the settings menu and triggers (or toggles) the entry at that path.
    void trigger(const QStringList& path) {
        ASSERT_TRUE(
            testing_support::withPopupMenu([&] { bar_.showSettingsMenu(); },
                                           [&](QMenu* menu) {
                                               QMenu* at = menu;
                                               QAction* entry = nullptr;
                                               for (const QString& name : path) {
                                                   ASSERT_NE(at, nullptr) << name.toStdString();
                                                   entry = testing_support::menuEntry(at, name);
                                                   ASSERT_NE(entry, nullptr) << name.toStdString();
                                                   at = entry->menu();
                                               }
                                               entry->trigger();
                                               menu->close();
                                           }));
    }
    QTemporaryDir folder_;
    notices::Settings saved_;
    CoreClient client_;
    HeaderBar bar_{client_, QStringLiteral("Show")};
    QSignalSpy shown_{notices::Center::instance(), &notices::Center::notice};
};

TEST_F(NoticesMenu, TurningThemOnStoresItAndShowsTheTest) {
    trigger({"On-screen notices", "Show notices on screen"});
    EXPECT_TRUE(QSettings().value("notices/enabled").toBool());
    EXPECT_TRUE(notices::Center::instance()->settings().enabled);
    ASSERT_EQ(shown_.count(), 1);
    EXPECT_EQ(shown_.last().at(1).toString(), "Notices are on");
    trigger({"On-screen notices", "Show notices on screen"});
    EXPECT_FALSE(QSettings().value("notices/enabled").toBool());
    EXPECT_EQ(shown_.count(), 1);
}

TEST_F(NoticesMenu, ACornerAndTheMainScreen) {
    trigger({"On-screen notices", "Corner", "Bottom left"});
    EXPECT_EQ(QSettings().value("notices/corner").toString(), "bottom_left");
    EXPECT_EQ(shown_.count(), 1);
    trigger({"On-screen notices", "Screen", "Main screen"});
    EXPECT_EQ(QSettings().value("notices/screen").toString(), "");
    EXPECT_EQ(shown_.count(), 2);
}

TEST_F(NoticesMenu, AGroupOffAndOnAgainLeavesNoCopy) {
    notices::Settings s;
    s.off = {"scene", "scene"};
    notices::Center::instance()->setSettings(s);
    trigger({"On-screen notices", "Show a notice when", "Scene changed"});
    EXPECT_EQ(notices::Center::instance()->settings().off, QStringList());
    trigger({"On-screen notices", "Show a notice when", "Scene changed"});
    EXPECT_EQ(QSettings().value("notices/off").toStringList(), QStringList({"scene"}));
    EXPECT_EQ(shown_.count(), 0);
    trigger({"On-screen notices", "Show a test notice"});
    EXPECT_EQ(shown_.count(), 1);
}

}  // namespace
}  // namespace tandra
