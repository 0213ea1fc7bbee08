// CoreClient against the real core library, on collections in memory or in scratch folders.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "diagnostics/session_log.h"
#include "diagnostics/shutdown.h"
#include "ffi/tandra_core.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

QJsonObject createScene(const QString& id, const QString& name) {
    return {{"cmd", "create_scene"}, {"id", id}, {"name", name}};
}

TEST(CoreClient, SendsABatchAndPullsBeforeItSaysCommitted) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    QStringList order;
    QObject::connect(&client, &CoreClient::changed, [&] { order << "changed"; });
    QJsonArray seen;
    QObject::connect(&client, &CoreClient::committed, [&](const QJsonArray& commands) {
        order << "committed";
        seen = commands;
    });
    const QJsonArray commands{createScene(CoreClient::newId(), "Two")};
    EXPECT_TRUE(client.transact("Add Two", commands));
    EXPECT_EQ(order, (QStringList{"changed", "committed"}));
    EXPECT_EQ(seen, commands);
    EXPECT_EQ(client.undoLabel(), "Add Two");
    EXPECT_EQ(client.readers().revision(), 1);
}

TEST(CoreClient, ReportsARefusalAndSendsNothingWithoutACore) {
    CoreClient client;
    QSignalSpy rejected(&client, &CoreClient::commitRejected);
    EXPECT_FALSE(client.transact("x", QJsonArray{}));
    EXPECT_FALSE(client.undo());
    EXPECT_EQ(rejected.count(), 0);
    QString error;
    ASSERT_TRUE(client.open(QString(), &error));
    // A rename to an empty name is refused by the core with a sentence for the user.
    const QString scene = client.readers().programScene();
    EXPECT_FALSE(client.transact(
        "Rename", QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", scene}, {"name", ""}}}));
    ASSERT_EQ(rejected.count(), 1);
    EXPECT_FALSE(rejected.at(0).at(0).toString().isEmpty());
}

TEST(CoreClient, HandsCoreEventsToTheGuiThread) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error));
    QThread* gui = QThread::currentThread();
    QThread* seenOn = nullptr;
    QObject::connect(&client, &CoreClient::changed, [&] { seenOn = QThread::currentThread(); });
    // An edit from another origin than this client: only the event tells the client about it.
    char* answer = core_apply_transaction(
        client.handle(),
        R"({"label":"Remote","origin":{"kind":"ui"},"commands":[{"cmd":"create_scene",)"
        R"("id":"0192f3a0-7a5e-7000-8000-000000000042","name":"Remote"}]})");
    core_free_string(answer);
    QSignalSpy changed(&client, &CoreClient::changed);
    ASSERT_TRUE(changed.wait(testing_support::hangLimitMs));
    EXPECT_EQ(seenOn, gui);
    EXPECT_EQ(client.readers().revision(), 1);
    EXPECT_EQ(client.readers().scene("0192f3a0-7a5e-7000-8000-000000000042").value("name"),
              "Remote");
}

TEST(CoreClient, PullsOnlyForNewerRevisions) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error));
    ASSERT_TRUE(client.transact("Add", QJsonArray{createScene(CoreClient::newId(), "A")}));
    QCoreApplication::processEvents();  // the commit's own event, already shown
    const struct {
        const char* message;
        int pulls;
    } cases[] = {
        {R"({"kind":"events","rev":1,"events":[]})", 0},
        {R"({"kind":"events","rev":2,"events":[]})", 1},
        {R"({"kind":"resync","rev":1})", 1},
        {R"({"kind":"something new"})", 1},
        {"not json", 1},
        {R"({"kind":"save_failed","error":"disk full"})", 0},
    };
    for (const auto& c : cases) {
        QSignalSpy changed(&client, &CoreClient::changed);
        QSignalSpy failed(&client, &CoreClient::saveFailed);
        CoreClient::onCoreEvent(&client, c.message);
        QCoreApplication::processEvents();
        EXPECT_EQ(changed.count(), c.pulls) << c.message;
        if (QByteArray(c.message).contains("save_failed")) {
            ASSERT_EQ(failed.count(), 1);
            EXPECT_EQ(failed.at(0).at(0).toString(), "disk full");
        }
    }
}

// What the core's state pull gives now, read as a whole.
QJsonObject coreState(CoreClient& client) {
    char* text = core_state(client.handle());
    const QJsonObject state = QJsonDocument::fromJson(QByteArray(text)).object();
    core_free_string(text);
    return state;
}

// The state without the time it was written at, which differs between any two pulls.
QJsonObject withoutTime(QJsonObject state) {
    QJsonObject collection = state.value("collection").toObject();
    collection.remove("saved_at");
    state.insert("collection", collection);
    return state;
}

QJsonObject switchTo(CoreClient& client, const QString& scene) {
    return {{"cmd", "set_program"},
            {"canvas", client.readers().mainCanvas().value("id")},
            {"scene", scene}};
}

// A change that only puts another scene on air is followed in the held state, which then equals
// the core's own; any other change is pulled whole.
TEST(CoreClient, AProgramSwitchIsFollowedWithoutAPull) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const auto remote = [&](const QJsonArray& commands) {
        const QJsonObject batch{
            {"label", "Remote"}, {"origin", QJsonObject{{"kind", "ui"}}}, {"commands", commands}};
        core_free_string(core_apply_transaction(
            client.handle(), QJsonDocument(batch).toJson(QJsonDocument::Compact).constData()));
        QSignalSpy changed(&client, &CoreClient::changed);
        return changed.wait(testing_support::hangLimitMs);
    };
    const auto rename = [&](const QString& name) {
        return QJsonObject{{"cmd", "rename"}, {"id", ids.two}, {"name", name}};
    };
    const struct {
        const char* road;
        std::function<bool()> run;
        QString program;
        int pulls;
    } cases[] = {
        {"the client's switch", [&] { return client.transact("Switch", {switchTo(client, ids.two)}); },
         ids.two, 0},
        {"its undo", [&] { return client.undo(); }, ids.one, 0},
        {"its redo", [&] { return client.redo(); }, ids.two, 0},
        {"a switch made elsewhere", [&] { return remote({switchTo(client, ids.one)}); }, ids.one, 0},
        {"a switch with a rename",
         [&] { return client.transact("Both", {switchTo(client, ids.two), rename("Renamed")}); },
         ids.two, 1},
        {"a rename made elsewhere", [&] { return remote({rename("Again")}); }, ids.two, 1},
        {"a switch after a live edit",
         [&] {
             return client.transactLive("Live", {rename("Live")}, "live") &&
                    client.transact("Switch", {switchTo(client, ids.one)});
         },
         ids.one, 1},
    };
    for (const auto& c : cases) {
        const int before = client.fullPulls();
        QSignalSpy changed(&client, &CoreClient::changed);
        ASSERT_TRUE(c.run()) << c.road;
        EXPECT_GE(changed.count(), 1) << c.road;
        EXPECT_EQ(client.fullPulls() - before, c.pulls) << c.road;
        EXPECT_EQ(client.readers().programScene(), c.program) << c.road;
        EXPECT_EQ(withoutTime(client.state()), withoutTime(coreState(client))) << c.road;
        // The commit's own notice, arriving later, asks for nothing more.
        QCoreApplication::processEvents();
        EXPECT_EQ(client.fullPulls() - before, c.pulls) << c.road;
    }
    EXPECT_EQ(client.undoLabel(), "Switch");
}

TEST(CoreClient, NoticesQueuedInOneTurnPullOnce) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error));
    ASSERT_TRUE(client.transact("Add", QJsonArray{createScene(CoreClient::newId(), "A")}));
    QCoreApplication::processEvents();  // the commit's own event, already shown
    QSignalSpy changed(&client, &CoreClient::changed);
    QSignalSpy failed(&client, &CoreClient::saveFailed);
    for (int rev = 2; rev <= 12; ++rev) {
        CoreClient::onCoreEvent(&client, QStringLiteral(R"({"kind":"events","rev":%1,"events":[]})")
                                             .arg(rev)
                                             .toUtf8()
                                             .constData());
    }
    CoreClient::onCoreEvent(&client, R"({"kind":"resync","rev":1})");
    CoreClient::onCoreEvent(&client, R"({"kind":"save_failed","error":"disk full"})");
    EXPECT_EQ(changed.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "disk full");
    // The next turn's notice is pulled for again.
    CoreClient::onCoreEvent(&client, R"({"kind":"resync","rev":1})");
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 2);
}

TEST(CoreClient, NoticesFromTheCoresThreadsArePulledForOnTheGuiThread) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error));
    QThread* gui = QThread::currentThread();
    QList<QThread*> seenOn;
    QObject::connect(&client, &CoreClient::changed,
                     [&] { seenOn.append(QThread::currentThread()); });
    std::unique_ptr<QThread> sender(QThread::create([&] {
        for (int i = 0; i < 20; ++i) {
            CoreClient::onCoreEvent(&client, R"({"kind":"resync","rev":1})");
        }
    }));
    sender->start();
    ASSERT_TRUE(sender->wait(testing_support::hangLimitMs));
    ASSERT_TRUE(testing_support::eventually([&] { return !seenOn.isEmpty(); }));
    QCoreApplication::processEvents();
    for (QThread* thread : seenOn) {
        EXPECT_EQ(thread, gui);
    }
}

TEST(CoreClient, LiveEditsWaitForSettle) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error));
    const QString scene = client.readers().programScene();
    QSignalSpy changed(&client, &CoreClient::changed);
    ASSERT_TRUE(client.transactLive(
        "Rename", QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", scene}, {"name", "Live"}}},
        "rename:" + scene));
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);
    client.settle();
    client.settle();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(client.readers().displayName(scene), "Live");
}

TEST(CoreClient, SelectionDropsEmptiesAndRepeats) {
    CoreClient client;
    QSignalSpy spy(&client, &CoreClient::layerSelectionChanged);
    client.setLayerSelection({"a", "", "b", "a"});
    EXPECT_EQ(client.layerSelection(), (QStringList{"a", "b"}));
    client.setLayerSelection({"a", "b"});
    client.setLayerSelection({"b", "a"});
    EXPECT_EQ(spy.count(), 2);
    QSignalSpy changed(&client, &CoreClient::changed);
    client.setEditingVertical(false);
    EXPECT_EQ(changed.count(), 0);
}

TEST(CoreClient, NamesAnInterfaceMismatch) {
    EXPECT_EQ(CoreClient::abiMismatchText(2), "core ABI 2, app expects 1");
}

TEST(CoreClient, ReopenSavesTheOpenCollectionFirstAndKeepsItWhenThatFails) {
    auto first = std::make_unique<QTemporaryDir>();
    QTemporaryDir second;
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(first->path(), &error)) << error.toStdString();
    const QString firstPath = first->path();
    ASSERT_TRUE(client.transact("Add", QJsonArray{createScene(CoreClient::newId(), "Kept")}));
    // A plain file takes the folder's place under the open collection: the next edit's save
    // cannot finish.
    first.reset();
    QFile blocker(firstPath);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(client.transact("Add", QJsonArray{createScene(CoreClient::newId(), "Unsaved")}));
    EXPECT_FALSE(client.reopen(second.path(), &error));
    EXPECT_EQ(error, "The open collection couldn't be saved, so it stays open.");
    EXPECT_EQ(client.folder(), firstPath);
    EXPECT_NE(client.handle(), nullptr);
    ASSERT_TRUE(QFile::remove(firstPath));
    ASSERT_TRUE(QDir().mkpath(firstPath));
    ASSERT_TRUE(client.reopen(second.path(), &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(firstPath).filePath("collection.json")));
    EXPECT_EQ(client.folder(), second.path());
    QDir(firstPath).removeRecursively();
}

// The info lines logged while it lives.
class LoggedLines {
  public:
    LoggedLines() : previous_(qInstallMessageHandler(&LoggedLines::keep)) { lines().clear(); }
    ~LoggedLines() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList kept;
        return kept;
    }

  private:
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtInfoMsg) {
            lines().append(text);
        }
    }
    QtMessageHandler previous_;
};

TEST(CoreClient, EveryCollectionOpenedIsSummedUpInTheLog) {
    QTemporaryDir first;
    QTemporaryDir second;
    CoreClient client;
    QString error;
    LoggedLines logged;
    ASSERT_TRUE(client.open(first.path(), &error)) << error.toStdString();
    const QStringList opened =
        sessionlog::collectionSummary(first.path(), client.readers().collection());
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(logged.lines().mid(logged.lines().size() - opened.size()), opened);
    ASSERT_TRUE(client.transact("Add", QJsonArray{createScene(CoreClient::newId(), "Kept")}));
    logged.lines().clear();
    ASSERT_TRUE(client.reopen(second.path(), &error)) << error.toStdString();
    const QStringList reopened =
        sessionlog::collectionSummary(second.path(), client.readers().collection());
    EXPECT_EQ(logged.lines().mid(logged.lines().size() - reopened.size()), reopened);
    EXPECT_TRUE(reopened.first().contains(second.path())) << reopened.first().toStdString();
}

TEST(CoreClient, RegistersTheQuitSaverWhileOpen) {
    {
        CoreClient client;
        QString error;
        ASSERT_TRUE(client.open(QString(), &error));
        EXPECT_TRUE(shutdown::hasSaver());
        CoreClient other;  // never opened: leaves the saver alone
    }
    EXPECT_FALSE(shutdown::hasSaver());
}

TEST(CoreClient, ClosingWaitsForTheJobsOnItsHandle) {
    // A pool job and one on its own thread (the quit's stops) alike.
    const std::function<void(TandraCore*, std::function<void()>)> starts[] = {
        [](TandraCore* handle, std::function<void()> work) {
            offThread(nullptr, handle, [work] { work(); return QJsonObject(); }, {});
        },
        [](TandraCore* handle, std::function<void()> work) {
            onOwnThread(handle, "tandra-test-job", work);
        },
    };
    for (const auto& start : starts) {
        std::atomic<bool> finished = false;
        {
            CoreClient client;
            QString error;
            ASSERT_TRUE(client.open(QString(), &error));
            start(client.handle(), [&finished, handle = client.handle()] {
                QThread::msleep(200);
                // Still open: the close waits for this job.
                char* state = core_state(handle);
                core_free_string(state);
                finished = true;
            });
        }
        EXPECT_TRUE(finished);
    }
}

TEST(CoreClient, AGuardDestroyedWhileItsJobEndsGetsNothing) {
    // Each guard goes while its job is finishing: the answer must never reach it.
    std::atomic<int> ran = 0;
    std::atomic<int> handed = 0;
    for (int i = 0; i < 300; ++i) {
        auto* guard = new QObject;
        offThread(guard, nullptr,
                  [&ran] {
                      ++ran;
                      return QJsonObject();
                  },
                  [&handed](const QJsonObject&) { ++handed; });
        if (i % 2 == 0) {
            QThread::yieldCurrentThread();
        }
        delete guard;
    }
    ASSERT_TRUE(testing_support::eventually([&] { return ran.load() == 300; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(handed.load(), 0);
}

TEST(CoreClient, BackgroundJobsRunInABoundedPool) {
    std::atomic<int> running = 0;
    std::atomic<int> most = 0;
    QObject guard;
    for (int i = 0; i < 12; ++i) {
        offThread(&guard, reinterpret_cast<TandraCore*>(&guard),
                  [&] {
                      const int now = ++running;
                      int seen = most.load();
                      while (now > seen && !most.compare_exchange_weak(seen, now)) {
                      }
                      QThread::msleep(20);
                      --running;
                      return QJsonObject();
                  },
                  {});
    }
    waitForCoreJobs(reinterpret_cast<TandraCore*>(&guard));
    EXPECT_LE(most.load(), coreJobThreads());
    EXPECT_EQ(running.load(), 0);
}

}  // namespace
}  // namespace tandra
