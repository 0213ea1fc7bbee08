// The window chrome under the real X server the main road's program starts: the status bar
// measures the renderer's program frame rate, and a scene change puts a desktop notice on the
// screen in the chosen corner, over the main window. TANDRA_XVFB_CHROME_SHOT names a file for a
// picture of the screen at that moment.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "core/core_client.h"
#include "panels/scenes_panel.h"
#include "preview/widget/preview_widget.h"
#include "settings/permissions/permissions_dialog.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "theme/theme_manager.h"
#include "window/header_bar.h"
#include "window/main_window.h"
#include "window/notices/notice_center.h"
#include "window/notices/notice_window.h"
#include "window/studio_status_bar.h"

namespace {

using tandra::testing_support::eventually;

TEST(ChromeUnderXvfb, TheStatusBarMeasuresTheProgramAndANoticeShowsOnTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir settings;
    tandra::testing_support::keepSettingsIn(settings.path());
    qunsetenv("TANDRA_PREVIEW");
    tandra::notices::Settings on;
    on.enabled = true;
    on.corner = QStringLiteral("bottom_right");
    on.save();
    tandra::notices::Center* center = tandra::notices::Center::instance();
    const tandra::notices::Settings saved = center->settings();
    center->setSettings(on);

    QTemporaryDir folder;
    tandra::CoreClient client;
    const tandra::testing_support::TwoScenes ids =
        tandra::testing_support::openTwoPictureScenes(client, folder.path());
    tandra::StudioStatusBar::setStatusBarShown(true);
    {
        tandra::MainWindow window(client, "Two pictures", QString());
        window.resize(1280, 800);
        window.show();
        ASSERT_TRUE(tandra::testing_support::exposed(&window));
        tandra::StudioStatusBar* bar = window.studioStatusBar();
        ASSERT_TRUE(bar->isVisible());
        // A measured rate needs two readings of the renderer's counters a second apart.
        EXPECT_TRUE(eventually([&] { return bar->meter().rate >= 0; }))
            << bar->rateLabel()->text().toStdString();
        EXPECT_TRUE(bar->rateLabel()->text().endsWith(" / 60 fps"))
            << bar->rateLabel()->text().toStdString();
        EXPECT_TRUE(bar->usageLabel()->text().startsWith("Tandra uses CPU"))
            << bar->usageLabel()->text().toStdString();

        QListWidget* list = window.scenesPanel()->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        ASSERT_EQ(client.readers().programScene(), ids.two);
        tandra::notices::NoticeWindow* cards = tandra::notices::installedWindow();
        ASSERT_NE(cards, nullptr);
        ASSERT_TRUE(eventually([&] { return cards->isVisible(); }));
        ASSERT_TRUE(tandra::testing_support::exposed(cards));
        ASSERT_EQ(cards->cards().size(), 1);
        EXPECT_EQ(cards->cards()[0].detail, "Two");
        // In the bottom-right corner of the screen's available area.
        const QRect area = cards->screen()->availableGeometry();
        EXPECT_EQ(cards->frameGeometry().right(), area.right());
        EXPECT_EQ(cards->frameGeometry().bottom(), area.bottom());
        // The card rests, drawn on the screen: the raised surface inside its left edge.
        ASSERT_TRUE(eventually([&] { return cards->cards()[0].opacity == 1.0; }));
        const int h = cards->cardSize(cards->cards()[0]).height();
        const QPoint inside =
            cards->mapToGlobal(QPoint(cards->width() - 24 - 320 + 8, cards->height() - 24 - h / 2));
        const QColor fill = tandra::ThemeManager::instance().color("color.surface.raised");
        EXPECT_TRUE(eventually([&] {
            const QColor seen = cards->screen()
                                    ->grabWindow(0, inside.x(), inside.y(), 1, 1)
                                    .toImage()
                                    .pixelColor(0, 0);
            return std::abs(seen.red() - fill.red()) <= 24 &&
                   std::abs(seen.green() - fill.green()) <= 24 &&
                   std::abs(seen.blue() - fill.blue()) <= 24;
        }));
        const QByteArray shot = qgetenv("TANDRA_XVFB_CHROME_SHOT");
        if (!shot.isEmpty()) {
            window.screen()->grabWindow(0).save(QString::fromLocal8Bit(shot));
        }
    }
    center->setSettings(saved);
}

// "Permissions…" of the header bar's settings menu opens the dialog on the screen: this system's
// rows, never narrower than its minimum, and the kinds this system asks nothing for named.
TEST(ChromeUnderXvfb, ThePermissionsDialogOpensFromTheSettingsMenu) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir settings;
    tandra::testing_support::keepSettingsIn(settings.path());
    tandra::CoreClient client;
    tandra::testing_support::openTwoScenes(client);
    tandra::MainWindow window(client, "Two scenes", QString());
    window.show();
    ASSERT_TRUE(tandra::testing_support::exposed(&window));
    bool exposed = false;
    int width = 0;
    QStringList titles;
    QString notNeeded;
    tandra::testing_support::whenModal([&](QDialog* dialog) {
        auto* permissions = qobject_cast<tandra::PermissionsDialog*>(dialog);
        if (permissions != nullptr) {
            exposed = tandra::testing_support::exposed(permissions);
            width = permissions->width();
            for (QLabel* title : permissions->findChildren<QLabel*>("PermissionTitle")) {
                titles << title->text();
            }
            notNeeded = permissions->notNeededLabel()->text();
        }
        dialog->accept();
    });
    ASSERT_TRUE(tandra::testing_support::pickFromPopup([&] { window.headerBar()->showSettingsMenu(); },
                                                       QString::fromUtf8("Permissions…")));
    EXPECT_TRUE(exposed);
    EXPECT_GE(width, 560);
    for (const QString& title : titles) {
        EXPECT_EQ(title, "Tandra Studio Camera");
    }
    EXPECT_EQ(notNeeded, "Not needed on this system: Cameras and capture cards, Microphones, Screen "
                         "and app audio, Hotkeys from any app.");
}

}  // namespace
