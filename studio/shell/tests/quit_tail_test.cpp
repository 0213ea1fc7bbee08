// The end of a quit the application was told to make: a waiting save first (only when one may
// wait), then live output, then the last step; and the save steps against a real collection.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "diagnostics/shutdown.h"
#include "shell/quit_tail.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

QStringList* loggedLines = nullptr;
void keepLogLine(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (loggedLines != nullptr) {
        loggedLines->append(text);
    }
}

struct LogCapture {
    QStringList lines;
    QtMessageHandler before = nullptr;
    LogCapture() {
        loggedLines = &lines;
        before = qInstallMessageHandler(keepLogLine);
    }
    ~LogCapture() {
        qInstallMessageHandler(before);
        loggedLines = nullptr;
    }
};

TEST(QuitTail, WaitsForAWaitingSaveThenEndsLiveOutputThenRecordsTheLastStep) {
    const struct {
        bool pending;
        bool saved;
        QStringList calls;
    } cases[] = {
        {true, true, {"pending", "flush 10000", "end live"}},
        // A save that can't finish is left to the core; the outputs still end.
        {true, false, {"pending", "flush 10000", "end live"}},
        {false, true, {"pending", "end live"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calls.join(", ").toStdString());
        QStringList calls;
        const QuitTailSteps steps{[&] {
                                      calls << "pending";
                                      return c.pending;
                                  },
                                  [&](int ms) {
                                      calls << QStringLiteral("flush %1").arg(ms);
                                      return c.saved;
                                  },
                                  [&] {
                                      calls << "end live";
                                      // Live output ends before the last step is told.
                                      EXPECT_NE(shutdown::currentStep(),
                                                "closing the window, its sources and the renderer");
                                  }};
        shutdown::step(QStringLiteral("finishing the event loop"));
        runQuitTail(steps);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(shutdown::currentStep(), "closing the window, its sources and the renderer");
    }
}

TEST(QuitTail, FlushSaveWritesTheLatestEditOfTheOpenCollectionAndSaysWhenItCant) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.filePath("settings"));
    {
        CoreClient client;
        QString error;
        ASSERT_TRUE(client.open(folder.filePath("collection"), &error)) << error.toStdString();
        ASSERT_TRUE(client.transact("Scene", QJsonArray{QJsonObject{
                                                 {"cmd", "create_scene"}, {"id", CoreClient::newId()},
                                                 {"name", "Written at the quit"}}}));
        EXPECT_TRUE(shutdown::savePending());
        LogCapture log;
        EXPECT_TRUE(shutdown::flushSave(kQuitTailSaveMs));
        EXPECT_TRUE(log.lines.contains("shutdown: saving the collection…")) << log.lines.join("\n").toStdString();
        QFile saved(QDir(folder.filePath("collection")).filePath("collection.json"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().contains("Written at the quit"));
    }
    // With the collection closed there is nothing to wait for.
    EXPECT_FALSE(shutdown::savePending());

    shutdown::setSaver([](int) { return false; });
    {
        LogCapture log;
        EXPECT_FALSE(shutdown::flushSave(kQuitTailSaveMs));
        EXPECT_TRUE(log.lines.contains(
            "shutdown: the collection couldn't be saved now; it's saved again as the core closes"))
            << log.lines.join("\n").toStdString();
    }
    shutdown::setSaver({});
}

}  // namespace
}  // namespace tandra
