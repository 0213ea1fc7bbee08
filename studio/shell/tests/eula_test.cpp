// The first-run agreement's decision and record, on a settings store in a scratch folder.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "shell/app_identity.h"
#include "shell/eula.h"

namespace tandra::eula {
namespace {

// A machine of its own: settings, configuration and data folders in a scratch folder.
class FreshMachine : public testing::Test {
  protected:
    void SetUp() override {
        identity::applyNames();
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());
        qunsetenv("APPDATA");
        qunsetenv("LOCALAPPDATA");
        qputenv("TANDRA_SETTINGS_DIR", QDir(home.path()).filePath("settings").toUtf8());
        identity::chooseSettingsStore();
    }
    QTemporaryDir home;
};

TEST_F(FreshMachine, AsksOnAFreshMachineAndRecordsTheAcceptance) {
    EXPECT_TRUE(prepare());
    EXPECT_TRUE(needed());
    EXPECT_TRUE(QSettings().value("eula/pending").toBool());
    QSettings settings;
    recordAcceptance(settings, "dialog");
    QSettings reread;
    EXPECT_EQ(reread.value("eula/accepted_version").toString(), "2026-11-08");
    EXPECT_EQ(acceptedHow(), "dialog");
    EXPECT_TRUE(reread.value("eula/accepted_at").toString().endsWith('Z'));
    EXPECT_FALSE(reread.contains("eula/pending"));
    EXPECT_FALSE(prepare());
}

TEST_F(FreshMachine, ADeclineAsksAgainEvenAfterOtherSettingsAppear) {
    ASSERT_TRUE(prepare());
    QSettings().setValue("window/statusBar", true);
    EXPECT_TRUE(prepare());
}

TEST_F(FreshMachine, AnEarlierInstallIsRecordedWithoutAsking) {
    const struct {
        const char* name;
        const char* key;
        bool makeDataFolder;
        bool asks;
    } cases[] = {
        {"only agreement keys and no folders", "eula/other", false, true},
        {"a key outside the group", "window/statusBar", false, false},
        {"the group in capitals is outside it", "EULA/accepted_version", false, false},
        {"only agreement keys but a data folder", "eula/other", true, false},
    };
    for (const auto& c : cases) {
        QSettings settings;
        settings.clear();
        settings.setValue(c.key, 1);
        settings.sync();
        QDir data(QDir(home.path()).filePath("data/Dunmere/Tandra Studio"));
        if (c.makeDataFolder) {
            QDir().mkpath(data.path());
        } else {
            data.removeRecursively();
        }
        EXPECT_EQ(prepare(), c.asks) << c.name;
        if (!c.asks) {
            EXPECT_EQ(acceptedHow(), "existing-install") << c.name;
        }
    }
}

TEST_F(FreshMachine, InstallFoldersListEachPathOnce) {
    qputenv("LOCALAPPDATA", "/win/local");
    const QStringList folders = installFolders();
    qunsetenv("LOCALAPPDATA");
    EXPECT_EQ(folders.mid(0, 3), (QStringList{"/win/local/Dunmere/Tandra Studio",
                                              "/win/local/Brackwater Media/Tandra Studio",
                                              "/win/local/Orbisk/Tandra Studio"}));
    EXPECT_EQ(folders.size(), QSet<QString>(folders.begin(), folders.end()).size());
}

TEST(EulaDialog, NamesItsPartsForTheFirstRunCheck) {
    std::unique_ptr<QDialog> dialog(buildDialog(nullptr));
    EXPECT_EQ(dialog->objectName(), "FirstRunEula");
    EXPECT_NE(dialog->findChild<QTextBrowser*>("FirstRunEulaText"), nullptr);
    EXPECT_FALSE(dialog->findChild<QTextBrowser*>("FirstRunEulaText")->toPlainText().isEmpty());
    EXPECT_EQ(dialog->findChild<QPushButton*>("FirstRunEulaAccept")->text(), "I agree");
    EXPECT_EQ(dialog->findChild<QPushButton*>("FirstRunEulaDecline")->text(), "Decline");
    EXPECT_EQ(dialog->size(), QSize(720, 640));
}

}  // namespace
}  // namespace tandra::eula
