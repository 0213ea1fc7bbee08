// The settings button's menu on the offscreen platform: the file, collection and help menus,
// the gallery entry's update count, the restart switch written before it is announced, the
// upload entries without a log, and the advanced entries.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "testing/popup_menu.h"
#include "testing/when_modal.h"
#include "window/header_bar.h"

namespace tandra {
namespace {

// The settings store in a scratch folder for the rest of this program's run.
class SettingsMenu : public testing::Test {
  protected:
    void SetUp() override {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
    }
    QTemporaryDir folder_;
    CoreClient client_;
    HeaderBar bar_{client_, QStringLiteral("Show")};
};

TEST_F(SettingsMenu, HoldsTheHelpEntriesAndTheFileAndCollectionMenus) {
    QList<QMenu*> handed;
    QObject::connect(&bar_, &HeaderBar::fileMenuRequested, [&](QMenu* menu) {
        handed << menu;
        menu->addAction("Save");
    });
    QObject::connect(&bar_, &HeaderBar::collectionMenuRequested,
                     [&](QMenu* menu) { handed << menu; });
    QStringList lines;
    ASSERT_TRUE(testing_support::withPopupMenu(
        [&] { bar_.showSettingsMenu(); },
        [&](QMenu* menu) { lines = testing_support::menuLines(menu); }));
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(lines.mid(0, 3), QStringList({"File", "> Save", "---"}));
    const qsizetype help = lines.indexOf("Help");
    ASSERT_GE(help, 0);
    EXPECT_EQ(lines.mid(help),
              QStringList({"Help", "> Check for updates…", "> ---", "> Show Log Files",
                           "> Start a Fresh Log", "> Upload Current Log…", "> Upload Previous Log…",
                           "> ---", "> About Tandra Studio"}));
    EXPECT_EQ(lines.at(help - 1), "---");
    EXPECT_EQ(lines.at(help - 2), "Collection");
}

TEST_F(SettingsMenu, NamesPluginUpdatesInTheGalleryEntry) {
    const struct {
        int count;
        const char* entry;
    } cases[] = {
        {0, "Gallery…"}, {1, "Gallery… (1 plugin update)"}, {3, "Gallery… (3 plugin updates)"}};
    for (const auto& c : cases) {
        bar_.setPluginUpdates(c.count);
        const QStringList lines = testing_support::popupLines([&] { bar_.showSettingsMenu(); });
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.entry))) << c.count;
    }
}

TEST_F(SettingsMenu, TheRestartSwitchIsWrittenBeforeItIsAnnounced) {
    QList<bool> heard;
    QObject::connect(&bar_, &HeaderBar::liveRecoveryToggled, [&](bool on) {
        EXPECT_EQ(QSettings().value("live/restartAfterCrash").toBool(), on);
        heard << on;
    });
    for (bool on : {false, true}) {
        ASSERT_TRUE(testing_support::withPopupMenu([&] { bar_.showSettingsMenu(); },
                                                   [&](QMenu* menu) {
                                                       auto* entry = menu->findChild<QAction*>(
                                                           "RestartAfterCrash");
                                                       ASSERT_NE(entry, nullptr);
                                                       EXPECT_EQ(entry->isChecked(), !on);
                                                       entry->trigger();
                                                   }));
    }
    EXPECT_EQ(heard, QList<bool>({false, true}));
}

TEST_F(SettingsMenu, UploadingWithoutALogSaysSoAndSendsNothing) {
    const struct {
        const char* entry;
        const char* said;
    } cases[] = {{"Upload Previous Log…", "There's no log from a previous session."},
                 {"Upload Current Log…", "Studio isn't keeping a log file this session."}};
    for (const auto& c : cases) {
        QString said;
        testing_support::whenModal([&](QDialog* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                said = box->text();
            }
            dialog->accept();
        });
        ASSERT_TRUE(testing_support::pickFromPopup([&] { bar_.showSettingsMenu(); },
                                                   QString::fromUtf8(c.entry)));
        EXPECT_EQ(said, c.said) << c.entry;
    }
}

TEST_F(SettingsMenu, AdvancedOpensTheCardDialogsBeforeThePreviewChoices) {
    QSignalSpy graphics(&bar_, &HeaderBar::graphicsCardsRequested);
    QSignalSpy network(&bar_, &HeaderBar::networkCardsRequested);
    QStringList advanced;
    ASSERT_TRUE(testing_support::withPopupMenu([&] { bar_.showSettingsMenu(); },
                                               [&](QMenu* menu) {
                                                   QAction* entry =
                                                       testing_support::menuEntry(menu, "Advanced");
                                                   ASSERT_NE(entry, nullptr);
                                                   advanced =
                                                       testing_support::menuLines(entry->menu());
                                               }));
    EXPECT_EQ(advanced.mid(0, 4),
              QStringList({"Graphics cards…", "Network cards…", "---", "Preview drawing"}));
    ASSERT_TRUE(testing_support::pickFromPopup([&] { bar_.showSettingsMenu(); }, "Network cards…"));
    EXPECT_EQ(graphics.count(), 0);
    EXPECT_EQ(network.count(), 1);
}

}  // namespace
}  // namespace tandra
