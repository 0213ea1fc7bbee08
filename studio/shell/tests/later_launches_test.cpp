// Files that reach the running studio from outside: handed over by a later launch through the
// hand-off socket, or by the system as a file-open event. Each own file reaches the main
// window's `openFile`; other files never do.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QTemporaryDir>
#include <QUuid>

#include <future>

#include "core/core_client.h"
#include "diagnostics/single_instance.h"
#include "shell/later_launches.h"
#include "window/main_window.h"

namespace tandra {
namespace {

class LaterLaunches : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(client_.open(QString(), nullptr));
        window_ = std::make_unique<MainWindow>(client_, "Test", QString());
        window_->setFileOpener([this](const QString& path) {
            opened_ << path;
            return true;
        });
        listenForLaterLaunches(window_.get(), name_);
    }
    void TearDown() override { window_.reset(); }

    // The hand-off from another thread, as a later launch would send it, while this thread's
    // event loop serves the socket.
    single::HandOffStatus handOver(const QStringList& files) {
        auto sent = std::async(std::launch::async, [this, files] {
            return single::sendToRunning(name_, files, 60000).status;
        });
        while (sent.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QCoreApplication::processEvents();
        return sent.get();
    }

    CoreClient client_;
    std::unique_ptr<MainWindow> window_;
    QStringList opened_;
    const QString name_ = "tandra-test-" + QUuid::createUuid().toString(QUuid::Id128).left(16);
};

TEST_F(LaterLaunches, HandedOverFilesReachOpenFileInTheirOrder) {
    window_->showMinimized();
    const QStringList files{"/shows/Friday.tandrascenes", "/shows/Look.tandratheme"};
    EXPECT_EQ(handOver(files), single::HandOffStatus::Answered);
    EXPECT_EQ(opened_, files);
    EXPECT_FALSE(window_->isMinimized());
    // An activation alone opens nothing.
    EXPECT_EQ(handOver({}), single::HandOffStatus::Answered);
    EXPECT_EQ(opened_, files);
}

TEST_F(LaterLaunches, TheSystemsFileOpenEventsOpenOnlyOwnFiles) {
    const struct {
        const char* path;
        bool opens;
    } cases[] = {
        {"/shows/Friday.TandraScenes", true},
        {"/shows/backup.tandrabackup", true},
        {"/shows/notes.txt", false},
        {"/shows/tandrascenes", false},
    };
    for (const auto& c : cases) {
        opened_.clear();
        QFileOpenEvent event{QString::fromUtf8(c.path)};
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
        // Opened on the next turn of the event loop, not inside the event.
        EXPECT_TRUE(opened_.isEmpty()) << c.path;
        QCoreApplication::processEvents();
        EXPECT_EQ(opened_, c.opens ? QStringList{c.path} : QStringList()) << c.path;
    }
}

}  // namespace
}  // namespace tandra
