// The Help menu's log entries in a scratch data folder: what "Show Log Files" opens, what the
// upload entries say when there is no log or nothing to send it to, and where a fresh log is
// announced.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QSysInfo>
#include <QTemporaryDir>

#include <mutex>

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

// What the log service answers, as the core hands it over, and what the user is shown for it.
class LogUploadTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        QFile file(log());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("12:00:00.000: Tandra Studio log, started\n");
    }
    void TearDown() override { setUploadServices({}); }
    QString log() const { return scratch_.filePath("2026-12-30 12-00-00.txt"); }

    // Installs a service that answers `reply` and keeps what it was handed.
    void answer(const QJsonObject& reply) {
        UploadServices services;
        services.send = [this, reply](const QByteArray& path, const QByteArray& kind,
                                      const QByteArray& version, const QByteArray& system) {
            const std::lock_guard lock(sentMutex_);
            sent_ = {QString::fromUtf8(path), QString::fromUtf8(kind), QString::fromUtf8(version),
                     QString::fromUtf8(system)};
            return reply;
        };
        setUploadServices(services);
    }
    QStringList sent() {
        const std::lock_guard lock(sentMutex_);
        return sent_;
    }
    // The dialog the upload ends with, found once it shows.
    static QDialog* uploadedDialog() {
        QDialog* found = nullptr;
        testing_support::eventually([&found] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->windowTitle() == "Log Uploaded" && widget->isVisible()) {
                    found = qobject_cast<QDialog*>(widget);
                }
            }
            return found != nullptr;
        });
        return found;
    }

    QTemporaryDir scratch_;
    std::mutex sentMutex_;
    QStringList sent_;
};

TEST_F(LogUploadTest, TheLinkIsShownToCopyOrOpenWithTheDayItWorksUntil) {
    const struct {
        const char* expires;
        bool untilShown;
    } cases[] = {
        {"2027-01-06T12:00:00Z", true},
        {"", false},
        {"next Tuesday", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expires);
        answer({{"url", "https://logs.example/l/7f3a"}, {"expires_at", c.expires}});
        QWidget parent;
        uploadFile(&parent, log(), true);
        QDialog* dialog = uploadedDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(sent(), QStringList({log(), "previous", QCoreApplication::applicationVersion(),
                                       QSysInfo::prettyProductName() + " " +
                                           QSysInfo::currentCpuArchitecture()}));
        EXPECT_EQ(dialog->parentWidget(), &parent);
        const auto* link = dialog->findChild<QLineEdit*>();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), "https://logs.example/l/7f3a");
        EXPECT_TRUE(link->isReadOnly());
        const auto* until = dialog->findChild<QLabel*>("Muted");
        EXPECT_EQ(until != nullptr, c.untilShown);
        if (until != nullptr) {
            const QDate day = QDateTime::fromString(c.expires, Qt::ISODate).toLocalTime().date();
            EXPECT_EQ(until->text(),
                      "The link works until " + QLocale().toString(day, QLocale::LongFormat) + ".");
        }
        QPushButton* copy = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Copy") {
                copy = button;
            }
        }
        ASSERT_NE(copy, nullptr);
        copy->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://logs.example/l/7f3a");
        EXPECT_EQ(copy->text(), "Copied");
        EXPECT_TRUE(testing_support::eventually([copy] { return copy->text() == "Copy"; }));
        QPointer<QDialog> closing(dialog);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
        EXPECT_TRUE(testing_support::eventually([&] { return closing.isNull(); }))
            << "deleted when closed";
    }
}

TEST_F(LogUploadTest, AFailureIsToldInAWarning) {
    const struct {
        QJsonObject reply;
        const char* text;
    } cases[] = {
        {{{"error", "The log service answered 503"}},
         "Couldn't upload the log: The log service answered 503"},
        {{}, "Couldn't upload the log: The upload didn't finish."},
        {{{"url", ""}, {"error", 7}}, "Couldn't upload the log: The upload didn't finish."},
    };
    for (const auto& c : cases) {
        answer(c.reply);
        QString text;
        testing_support::whenModal([&text](QDialog* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                text = box->text();
            }
            dialog->accept();
        });
        uploadFile(nullptr, log(), false);
        EXPECT_TRUE(testing_support::eventually([&text] { return !text.isEmpty(); }));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(sent().value(1), "current");
    }
}

}  // namespace
}  // namespace tandra::logupload
