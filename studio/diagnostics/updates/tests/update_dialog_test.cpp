// The update sheet rebuilt from each status of a scripted updater: its words, what it shows and
// hides, its buttons and what they ask of the controller, and release notes that are drawn only
// when they change.

#include "diagnostics/updates/update_dialog.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "diagnostics/updates/release_notes_view.h"
#include "diagnostics/updates/update_controller.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

QJsonObject object(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

class Sheet : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settingsFolder.isValid());
        testing_support::keepSettingsIn(settingsFolder.path());
        QSettings().clear();
        UpdaterCalls calls;
        calls.request = [this](const char* op) {
            asked << QString::fromLatin1(op);
            return op == QByteArray("apply") ? plan : QJsonObject();
        };
        calls.configure = [](const QByteArray&) { return QJsonObject(); };
        calls.reveal = [](const QString&) {};
        calls.startDetached = [](const QString&) { return false; };
        calls.quit = [] {};
        controller = std::make_unique<UpdateController>(nullptr, calls);
        sheet = new UpdateDialog(controller.get(), nullptr);
    }
    void TearDown() override { delete sheet; }

    QString title() const { return sheet->findChild<QLabel*>("DialogTitle")->text(); }
    QString subtitle() const {
        // The header's muted line is the first "Muted" label made.
        return sheet->findChildren<QLabel*>("Muted").first()->text();
    }
    QLabel* detail() const {
        for (QLabel* label : sheet->findChildren<QLabel*>()) {
            if (label->textInteractionFlags() & Qt::TextSelectableByMouse) {
                return label;
            }
        }
        return nullptr;
    }
    QStringList buttons() const {
        QStringList texts;
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
            if (!button->isHidden()) {
                texts << button->text();
            }
        }
        return texts;
    }
    QPushButton* buttonNamed(const QString& text) const {
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
            if (!button->isHidden() && button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }
    bool shown(const char* name) const {
        QWidget* widget = sheet->findChild<QWidget*>(name);
        return widget != nullptr && !widget->isHidden();
    }
    void show(const QByteArray& status) { sheet->showStatus(object(status)); }

    QTemporaryDir settingsFolder;
    std::unique_ptr<UpdateController> controller;
    UpdateDialog* sheet = nullptr;
    QStringList asked;
    QJsonObject plan;
};

TEST_F(Sheet, EachStateHasItsWordsAndButtons) {
    struct Row {
        QByteArray status;
        QString title;
        QString subtitle;
        QStringList buttons;
    };
    const std::vector<Row> rows = {
        {R"({"state": "checking", "current_version": "1.0.0", "channel": "beta"})",
         "Checking for updates…", "Tandra Studio 1.0.0 · Beta channel", {"Cancel"}},
        {R"({"state": "error", "error_kind": "no_channel", "current_version": "1.0.0", "channel": "beta"})",
         "You're up to date",
         "No Beta release has been published yet, so there's nothing newer than Tandra Studio 1.0.0.",
         {"Close"}},
        {R"({"state": "error", "error": "No network.", "current_version": "1.0.0", "channel": "stable"})",
         "Couldn't check for updates", "Tandra Studio 1.0.0 · Stable channel", {"Close", "Try again"}},
        {R"({"state": "idle", "current_version": "1.0.0", "latest": "1.0.0", "channel": "stable"})",
         "You're up to date", "Tandra Studio 1.0.0 is the newest version on the Stable channel.", {"Done"}},
        {R"({"state": "idle", "current_version": "1.0.0", "latest": "1.2.0", "channel": "beta"})",
         "You're up to date",
         "You have Tandra Studio 1.0.0. The Beta channel's newest is 1.2.0, and there's nothing newer "
         "for this computer.",
         {"Done"}},
        {R"({"state": "idle", "current_version": "1.0.0"})", "You're up to date", "Tandra Studio 1.0.0",
         {"Done"}},
        {R"({"state": "ready", "version": "2.0.0", "package": "tarball"})", "Tandra Studio 2.0.0 is ready",
         "Downloaded and verified. Studio shows you the download: unpack it over your Tandra Studio "
         "folder and start Studio again. Your scenes and settings stay as they are.",
         {"Later", "Show the download"}},
        {R"({"state": "ready", "version": "2.0.0", "package": "appimage"})",
         "Tandra Studio 2.0.0 is ready",
         "Downloaded and verified. Restart Studio to finish updating; your scenes and settings stay as "
         "they are.",
         {"Later", "Restart to update"}},
        {R"({"state": "available", "version": "2.0.0", "current_version": "1.0.0", "date": "soon", "size": 0})",
         "Tandra Studio 2.0.0 is available", "You have 1.0.0  ·  Released soon",
         {"Skip this version", "Remind me later", "Update now"}},
        {R"({"state": "available", "version": "2.0.1", "current_version": "1.0.0", "replaces_withdrawn": true,
             "size": 20971520})",
         "Tandra Studio 2.0.1 replaces this version", "You have 1.0.0  ·  20 MB",
         {"Skip this version", "Remind me later", "Update now"}},
        {R"({"state": "available", "version": "2.0.0", "current_version": "1.0.0", "install_pending": true,
             "busy": "replay buffer"})",
         "Tandra Studio 2.0.0 is available", "You have 1.0.0", {"Don't wait", "OK"}},
        {R"({"state": "downloading", "version": "2.0.0", "current_version": "1.0.0", "size": 5242880,
             "downloaded_bytes": 1048576, "progress": 0.2})",
         "Tandra Studio 2.0.0 is available", "You have 1.0.0  ·  5.0 MB", {"Cancel download", "Hide"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status.toStdString());
        show(row.status);
        EXPECT_EQ(title(), row.title);
        EXPECT_EQ(subtitle(), row.subtitle);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(buttons(), row.buttons);
    }
}

TEST_F(Sheet, TheChipBannerProgressAndDetailFollowTheStatus) {
    show(R"({"state": "idle", "current_version": "1.0.0", "channel": "stable", "last_checked_ms": 0})");
    EXPECT_FALSE(shown("UpdateChannel"));
    EXPECT_TRUE(detail()->isHidden()) << "never checked: no detail line";
    show(R"({"state": "idle", "channel": "nightly", "last_checked_ms": 1000})");
    EXPECT_TRUE(shown("UpdateChannel"));
    EXPECT_EQ(sheet->findChild<QLabel*>("UpdateChannel")->text(), "NIGHTLY");
    EXPECT_FALSE(detail()->isHidden());
    EXPECT_TRUE(detail()->text().startsWith("Checked ")) << detail()->text().toStdString();

    show(R"({"state": "error", "error": "No network."})");
    EXPECT_EQ(detail()->objectName(), "ErrorText");
    EXPECT_EQ(detail()->text(), "No network.");

    show(R"({"state": "downloading", "version": "2", "size": 5242880, "downloaded_bytes": 1048576,
             "progress": 0.2})");
    EXPECT_EQ(detail()->objectName(), "Muted");
    EXPECT_TRUE(detail()->isHidden());
    auto* progress = sheet->findChild<QProgressBar*>("UpdateProgress");
    EXPECT_FALSE(progress->isHidden());
    EXPECT_EQ(progress->maximum(), 1000);
    EXPECT_EQ(progress->value(), 200);
    EXPECT_TRUE(shown("UpdateNotes"));
    EXPECT_FALSE(shown("UpdateBanner"));

    // A busy studio: the offer's install button stays, the ready one waits.
    show(R"({"state": "available", "version": "2", "busy": "live"})");
    EXPECT_TRUE(shown("UpdateBanner"));
    QPushButton* whenFree = buttonNamed("Update when free");
    ASSERT_NE(whenFree, nullptr);
    EXPECT_TRUE(whenFree->isEnabled());
    EXPECT_EQ(whenFree->toolTip(), "You're live. The update will wait until your stream ends.");
    show(R"({"state": "ready", "version": "2", "busy": "recording"})");
    EXPECT_FALSE(buttonNamed("Restart to update")->isEnabled());
    show(R"({"state": "ready", "version": "2"})");
    EXPECT_TRUE(buttonNamed("Restart to update")->isEnabled());
    EXPECT_FALSE(shown("UpdateBanner"));

    // A state it doesn't know keeps the words and buttons, and hides the rest.
    show(R"({"state": "available", "version": "2", "busy": "live", "error": "Disk full."})");
    EXPECT_FALSE(detail()->isHidden());
    show(R"({"state": "installing"})");
    EXPECT_EQ(title(), "Tandra Studio 2 is available");
    EXPECT_FALSE(shown("UpdateBanner"));
    EXPECT_FALSE(shown("UpdateNotes"));
    EXPECT_TRUE(detail()->isHidden());
}

TEST_F(Sheet, ButtonsAskTheController) {
    show(R"({"state": "available", "version": "2.0.0"})");
    buttonNamed("Update now")->click();
    EXPECT_EQ(asked, QStringList{"install"});
    show(R"({"state": "available", "version": "2.0.0"})");
    buttonNamed("Skip this version")->click();
    EXPECT_EQ(QSettings().value("updates/skipped").toString(), "2.0.0");
    show(R"({"state": "error", "error": "x"})");
    buttonNamed("Try again")->click();
    EXPECT_EQ(asked.last(), "check");
    plan = object(R"({"action": "reveal", "path": "/c/Tandra-2.tar.gz"})");
    show(R"({"state": "ready", "version": "2", "package": "tarball"})");
    buttonNamed("Show the download")->click();
    EXPECT_EQ(asked.last(), "apply");
    EXPECT_FALSE(detail()->isHidden());
    EXPECT_TRUE(detail()->text().startsWith("The new version is in the folder that just opened "
                                            "(Tandra-2.tar.gz)."));
}

TEST_F(Sheet, ReleaseNotesAreDrawnOnlyWhenTheyChange) {
    show(R"({"state": "available", "version": "2.0.0", "current_version": "1.0.0", "notes": ""})");
    auto* notes = sheet->findChild<QTextBrowser*>("ReleaseNotes");
    EXPECT_EQ(notes->toPlainText(), "No notes for this release.");
    EXPECT_EQ(sheet->findChild<QLabel*>("SectionLabel")->text(), "WHAT'S NEW");

    const QByteArray history = R"({"state": "downloading", "version": "2.0.0", "current_version": "1.0.0",
        "date": "", "notes": "# Tandra Studio 2.0.0\n\n- Faster *starts*", "earlier_more": 3,
        "earlier": [{"version": "1.5.0", "date": "", "notes": "- Fewer [crashes]"}], "progress": 0.1})";
    show(history);
    EXPECT_EQ(sheet->findChild<QLabel*>("SectionLabel")->text(), "WHAT'S NEW SINCE 1.0.0");
    const QString text = notes->toPlainText();
    EXPECT_TRUE(text.startsWith("Tandra Studio 2.0.0\nFaster starts")) << text.toStdString();
    EXPECT_TRUE(text.contains("Tandra Studio 1.5.0\nFewer [crashes]")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("And 3 earlier updates.")) << text.toStdString();
    EXPECT_EQ(notes->maximumHeight(), 420);

    // The next progress step leaves the document alone.
    const QTextDocument* drawn = notes->document();
    const int revision = drawn->revision();
    QJsonObject step = object(history);
    step.insert("progress", 0.5);
    sheet->showStatus(step);
    EXPECT_EQ(notes->document()->revision(), revision);

    step.insert("earlier_more", 1);
    sheet->showStatus(step);
    EXPECT_TRUE(notes->toPlainText().endsWith("And 1 earlier update."));
    step.insert("earlier_more", 0);
    sheet->showStatus(step);
    EXPECT_TRUE(notes->toPlainText().endsWith("Fewer [crashes]")) << notes->toPlainText().toStdString();
}

TEST(ReleaseNotesText, EscapesAndTheVersionHeading) {
    EXPECT_EQ(escapeMarkdown("a*b_[c](d)#1 - 2.0 <x>|~!+`{}\\"),
              "a\\*b\\_\\[c\\]\\(d\\)\\#1 - 2.0 \\<x\\>\\|\\~\\!\\+\\`\\{\\}\\\\");
    EXPECT_EQ(stripVersionHeading("\n# Tandra Studio 2.0.0\n\n\n- a", "2.0.0"), "- a");
    EXPECT_EQ(stripVersionHeading("# Other\n- a", "2.0.0"), "# Other\n- a");
    EXPECT_EQ(stripVersionHeading("## 2.0.0\n- a", "2.0.0"), "## 2.0.0\n- a");
    EXPECT_EQ(releaseHeading("2.0.0", ""), "Tandra Studio 2.0.0");
    EXPECT_EQ(releaseHeading("2.0.0", "not a date"), "Tandra Studio 2.0.0  ·  not a date");
}

}  // namespace
}  // namespace tandra
