// The updates settings dialog over a scripted updater: its status line for each status, the
// check button, the channel list that follows the account's right, choices handed to the
// controller, and a narrow dialog that grows to fit its texts.

#include "diagnostics/updates/updates_settings_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <memory>

#include "diagnostics/updates/update_controller.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using testing_support::eventually;

QJsonObject statusOf(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

QPushButton* checkNow(QWidget& parent) {
    for (QPushButton* button : parent.findChildren<QPushButton*>()) {
        if (button->text() == "Check now") {
            return button;
        }
    }
    return nullptr;
}

QLabel* withProperty(QWidget& parent, const char* property) {
    for (QLabel* label : parent.findChildren<QLabel*>()) {
        if (label->property(property).toBool()) {
            return label;
        }
    }
    return nullptr;
}

class SettingsDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settingsFolder.isValid());
        testing_support::keepSettingsIn(settingsFolder.path());
        QSettings().clear();
        qunsetenv("TANDRA_UPDATE_CHANNEL");
        UpdaterCalls calls;
        calls.request = [this](const char* op) {
            asked << QString::fromLatin1(op);
            return QJsonObject();
        };
        calls.configure = [this](const QByteArray& text) {
            configured << text;
            return QJsonObject();
        };
        calls.account = [account = account] { return *account; };
        controller = std::make_unique<UpdateController>(nullptr, calls);
    }
    QStringList rows(QComboBox* box) const {
        QStringList out;
        for (int row = 0; row < box->count(); ++row) {
            out << box->itemText(row);
        }
        return out;
    }

    QTemporaryDir settingsFolder;
    std::unique_ptr<UpdateController> controller;
    QStringList asked;
    QList<QByteArray> configured;
    // Shared with the thread that asks the account, which can outlive the test.
    std::shared_ptr<QJsonObject> account =
        std::make_shared<QJsonObject>(statusOf(R"({"id": "d"})"));
};

TEST_F(SettingsDialog, TheStatusLineTellsWhatTheUpdaterFound) {
    QCoreApplication::setApplicationVersion("1.0.0");
    UpdatesSettingsDialog dialog(controller.get(), nullptr);
    QLabel* status = withProperty(dialog, "updateStatus");
    QLabel* version = withProperty(dialog, "updateVersion");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "Not checked yet.");
    EXPECT_EQ(version->text(), "Tandra Studio 1.0.0");
    QLabel* last = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().startsWith("Last checked")) {
            last = label;
        }
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), "Last checked never.");

    struct Row {
        QByteArray status;
        QString line;
        bool checkable;
        const char* style;
    };
    const std::vector<Row> rows = {
        {R"({"state": "checking"})", "Checking for updates…", false, "Muted"},
        {R"({"state": "available", "version": "2.0", "install_pending": true})",
         "2.0 will download when Studio is free.", true, "Muted"},
        {R"({"state": "available", "version": "2.0"})", "Version 2.0 is available.", true, "Muted"},
        {R"({"state": "downloading", "version": "2.0", "progress": 0.456})", "Downloading 2.0… 46%",
         false, "Muted"},
        {R"({"state": "ready", "version": "2.0"})", "2.0 is downloaded and verified: restart to update.",
         true, "Muted"},
        {R"({"state": "error", "error_kind": "no_channel"})", "Up to date: no Beta release yet.", true,
         "Muted"},
        {R"({"state": "error", "error": "Tandra's downloads answered with status 500"})",
         "Tandra's downloads answered with status 500", true, "ErrorText"},
        {R"({"state": "idle", "latest": "1.0.0"})", "Up to date.", true, "Muted"},
        {R"({"state": "idle", "last_checked_ms": 5})", "Up to date: no Beta build is offered right now.",
         true, "Muted"},
        {R"({"state": "idle", "current_version": "1.1.0"})", "Not checked yet.", true, "Muted"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status.toStdString());
        dialog.showStatus(statusOf(row.status));
        EXPECT_EQ(status->text(), row.line);
        EXPECT_EQ(checkNow(dialog)->isEnabled(), row.checkable);
        EXPECT_EQ(status->objectName(), row.style);
    }
    EXPECT_EQ(version->text(), "Tandra Studio 1.1.0");

    // A check stored from an earlier session, none in this status.
    QSettings().setValue("updates/last_checked_ms", 1000);
    dialog.showStatus(statusOf(R"({"state": "idle"})"));
    EXPECT_EQ(status->text(), "Not checked since Studio opened.");
    EXPECT_NE(last->text(), "Last checked never.");

    checkNow(dialog)->click();
    EXPECT_EQ(asked, QStringList{"check"});
}

TEST_F(SettingsDialog, TheChannelListFollowsTheAccountsRight) {
    *account = statusOf(R"({"id": "d", "update_channels": ["internal"]})");
    QSettings().setValue("updates/channel", "internal");
    UpdatesSettingsDialog dialog(controller.get(), nullptr);
    auto* box = dialog.findChild<QComboBox*>();
    QLabel* note = withProperty(dialog, "channelNote");
    // Until the account answers: two rows, Beta followed, the note says why.
    EXPECT_EQ(rows(box), (QStringList{"Stable", "Beta"}));
    EXPECT_EQ(box->currentText(), "Beta");
    EXPECT_TRUE(note->text().startsWith("This Studio was set to Internal")) << note->text().toStdString();
    ASSERT_TRUE(eventually([&] { return box->count() == 3; })) << "the answer adds the team row";
    EXPECT_EQ(rows(box), (QStringList{"Stable", "Beta", "Internal (team builds)"}));
    EXPECT_EQ(box->currentText(), "Internal (team builds)");
    EXPECT_TRUE(note->text().startsWith("You're on the Tandra team")) << note->text().toStdString();
    EXPECT_EQ(static_cast<QStandardItemModel*>(box->model())->item(0)->data(Qt::UserRole + 1).toString(),
              "stable");
    EXPECT_EQ(box->itemData(0, Qt::ToolTipRole).toString(), "Finished releases. What everyone gets.");

    // Choosing Stable hands it to the controller, which checks on it.
    emit box->activated(0);
    EXPECT_EQ(QSettings().value("updates/channel").toString(), "stable");
    EXPECT_EQ(box->currentText(), "Stable");
    EXPECT_EQ(asked, QStringList{"check"});
    EXPECT_EQ(note->text(),
              "You're a Tandra tester: Beta releases come to you first and may have rough edges. "
              "Thank you!");

    // A channel from the environment outside the list: the first row shows.
    qputenv("TANDRA_UPDATE_CHANNEL", "nightly");
    dialog.refreshChannels();
    EXPECT_EQ(box->currentIndex(), 0);
    qunsetenv("TANDRA_UPDATE_CHANNEL");

    auto* automatic = dialog.findChild<QCheckBox*>();
    EXPECT_TRUE(automatic->isChecked());
    automatic->setChecked(false);
    EXPECT_FALSE(controller->automatic());
}

TEST_F(SettingsDialog, ANarrowDialogGrowsToFitItsTexts) {
    UpdatesSettingsDialog dialog(controller.get(), nullptr);
    dialog.show();
    ASSERT_TRUE(testing_support::exposed(&dialog));
    dialog.showStatus(statusOf(R"({"state": "error", "error": "A very long failure sentence that
        wraps over several lines when the dialog is narrow, and more, and more, and more."})"));
    dialog.resize(520, 100);
    ASSERT_TRUE(eventually([&] { return dialog.height() > 100; }));
    const int wide = dialog.height();
    EXPECT_GE(dialog.minimumHeight(), dialog.layout()->totalMinimumSize().height());
    EXPECT_GE(wide, dialog.layout()->totalHeightForWidth(520) - 1);
}

}  // namespace
}  // namespace tandra
