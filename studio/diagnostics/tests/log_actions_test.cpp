// The Help menu's log entries in a scratch data folder: what "Show Log Files" opens, what the
// upload entries say when there is no log or nothing to send it to, and where a fresh log is
// announced.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>

#include "diagnostics/log_actions.h"
#include "diagnostics/session_log.h"
#include "testing/when_modal.h"

namespace tandra::logupload {
namespace {

class LogActionsTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        QCoreApplication::setOrganizationName(QStringLiteral("Dunmere"));
        QCoreApplication::setApplicationName(QStringLiteral("Tandra Studio"));
        qputenv("XDG_DATA_HOME", scratch_.path().toUtf8());
        qunsetenv("TANDRA_LOG_FILE");
    }
    void TearDown() override {
        sessionlog::end();
        qunsetenv("XDG_DATA_HOME");
    }
    // The text of the box `act` opens, which is then closed.
    static QString boxText(const std::function<void()>& act) {
        QString text;
        testing_support::whenModal([&](QDialog* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                text = box->text();
                EXPECT_EQ(box->textFormat(), Qt::PlainText);
            }
            dialog->accept();
        });
        act();
        return text;
    }

    QTemporaryDir scratch_;
};

TEST(LogFilesTarget, IsTheCurrentLogWhileItExistsElseTheFolder) {
    QTemporaryDir folder;
    const QString log = folder.filePath("Tandra Studio 2026-12-21.log");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QString current;
        QString folder;
        QString target;
    } cases[] = {
        {log, folder.path(), log},
        {folder.filePath("deleted.log"), folder.path(), folder.path()},
        {QString(), folder.path(), folder.path()},
        {QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(logFilesTarget(c.current, c.folder), c.target) << c.current.toStdString();
    }
}

TEST_F(LogActionsTest, UploadSaysWhatIsMissingAndNeverClaimsToHaveSent) {
    EXPECT_EQ(boxText([] { upload(nullptr, false); }),
              "Studio isn't keeping a log file this session.");
    ASSERT_TRUE(sessionlog::start());
    // A first session has no earlier log.
    EXPECT_EQ(boxText([] { upload(nullptr, true); }), "There's no log from a previous session.");
    const QString current = boxText([] { upload(nullptr, false); });
    EXPECT_TRUE(current.startsWith("Couldn't upload the log: ")) << current.toStdString();
    EXPECT_TRUE(current.contains(sessionlog::currentPath())) << current.toStdString();
}

TEST_F(LogActionsTest, AFreshLogIsAnnouncedInTheStatusBar) {
    QMainWindow window;
    window.statusBar()->show();
    window.show();
    startFreshLog(&window, nullptr);
    EXPECT_EQ(window.statusBar()->currentMessage(),
              "Couldn't start a fresh log: Studio isn't keeping a log file this session.");
    ASSERT_TRUE(sessionlog::start());
    const QString first = sessionlog::currentPath();
    startFreshLog(&window, nullptr);
    EXPECT_EQ(window.statusBar()->currentMessage(), "Started a fresh log");
    EXPECT_NE(sessionlog::currentPath(), first);
    EXPECT_EQ(sessionlog::previousPath(), first);
}

}  // namespace
}  // namespace tandra::logupload
