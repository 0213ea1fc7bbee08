#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

#include "diagnostics/file_watch/file_watch.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::eventually;

// Real files in a scratch folder. Whether a change was not delivered is read after a later
// change of a sentinel file has arrived: the watcher reports changes in the order they happen.
class FileWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        sentinel_ = path("sentinel");
        write(sentinel_, "0");
        ASSERT_TRUE(FileWatch::instance()->watch(&sentinelOwner_, sentinel_,
                                                 [this](const QString&) { ++sentinelSeen_; }));
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    static void write(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

    // Every change made before this call has been delivered when it returns.
    void settle() {
        const int before = sentinelSeen_;
        write(sentinel_, QByteArray::number(before + 1));
        ASSERT_TRUE(eventually([&] { return sentinelSeen_ > before; }));
    }

    QTemporaryDir dir_;
    QString sentinel_;
    QObject sentinelOwner_;
    int sentinelSeen_ = 0;
};

TEST_F(FileWatchTest, TwoOwnersOfOneFileAreBothCalledAndTheLastOneOutStopsTheWatch) {
    const QString file = path("theme.json");
    write(file, "a");
    QObject first;
    QObject second;
    int firstCalls = 0;
    int secondCalls = 0;
    QString seenPath;
    FileWatch* watch = FileWatch::instance();
    EXPECT_TRUE(watch->watch(&first, file, [&](const QString& p) {
        ++firstCalls;
        seenPath = p;
    }));
    EXPECT_TRUE(watch->watch(&second, file, [&](const QString&) { ++secondCalls; }));
    write(file, "b");
    ASSERT_TRUE(eventually([&] { return firstCalls > 0 && secondCalls > 0; }));
    settle();
    EXPECT_EQ(firstCalls, secondCalls);
    EXPECT_EQ(seenPath, file);

    watch->unwatch(&first, file);
    EXPECT_TRUE(watch->isWatched(file));
    watch->unwatch(&second, file);
    EXPECT_FALSE(watch->isWatched(file));
    const int firstBefore = firstCalls;
    write(file, "c");
    settle();
    EXPECT_EQ(firstCalls, firstBefore);
}

TEST_F(FileWatchTest, SubscribingAgainReplacesTheCallback) {
    const QString file = path("again.json");
    write(file, "a");
    QObject owner;
    int older = 0;
    int newer = 0;
    EXPECT_TRUE(FileWatch::instance()->watch(&owner, file, [&](const QString&) { ++older; }));
    EXPECT_TRUE(FileWatch::instance()->watch(&owner, file, [&](const QString&) { ++newer; }));
    write(file, "b");
    ASSERT_TRUE(eventually([&] { return newer > 0; }));
    settle();
    EXPECT_EQ(older, 0);
}

TEST_F(FileWatchTest, ADestroyedOwnerIsNeverCalledAndItsOwnPathsAreDropped) {
    const QString mine = path("mine.json");
    const QString shared = path("shared.json");
    write(mine, "a");
    write(shared, "a");
    int goneCalls = 0;
    int stayingCalls = 0;
    QObject staying;
    {
        auto gone = std::make_unique<QObject>();
        FileWatch::instance()->watch(gone.get(), mine, [&](const QString&) { ++goneCalls; });
        FileWatch::instance()->watch(gone.get(), shared, [&](const QString&) { ++goneCalls; });
        FileWatch::instance()->watch(&staying, shared, [&](const QString&) { ++stayingCalls; });
    }
    EXPECT_FALSE(FileWatch::instance()->isWatched(mine));
    EXPECT_TRUE(FileWatch::instance()->isWatched(shared));
    write(mine, "b");
    write(shared, "b");
    ASSERT_TRUE(eventually([&] { return stayingCalls > 0; }));
    settle();
    EXPECT_EQ(goneCalls, 0);
}

TEST_F(FileWatchTest, ACallbackThatUnsubscribesAnotherOwnerKeepsItFromBeingCalled) {
    const QString file = path("busy.json");
    write(file, "a");
    QObject a;
    QObject b;
    int aCalls = 0;
    int bCalls = 0;
    FileWatch* watch = FileWatch::instance();
    // Whichever of the two is called first takes the other's subscription away.
    watch->watch(&a, file, [&](const QString& p) {
        ++aCalls;
        watch->unwatch(&b, p);
    });
    watch->watch(&b, file, [&](const QString& p) {
        ++bCalls;
        watch->unwatch(&a, p);
    });
    write(file, "b");
    ASSERT_TRUE(eventually([&] { return aCalls + bCalls > 0; }));
    settle();
    EXPECT_TRUE(aCalls == 0 || bCalls == 0) << aCalls << " " << bCalls;
    EXPECT_TRUE(watch->isWatched(file));
}

TEST_F(FileWatchTest, AMissingFileIsFollowedOnlyOnceSubscribedAgainAfterItExists) {
    const QString file = path("later.json");
    QObject owner;
    int calls = 0;
    EXPECT_FALSE(FileWatch::instance()->watch(&owner, file, [&](const QString&) { ++calls; }));
    EXPECT_FALSE(FileWatch::instance()->isWatched(file));
    write(file, "a");
    write(file, "b");
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(FileWatch::instance()->watch(&owner, file, [&](const QString&) { ++calls; }));
    write(file, "c");
    EXPECT_TRUE(eventually([&] { return calls > 0; }));
}

TEST_F(FileWatchTest, AFileReplacedByAnEditorIsDeliveredAndCanBeFollowedAgain) {
    const QString file = path("edited.json");
    write(file, "a");
    QObject owner;
    int calls = 0;
    ASSERT_TRUE(FileWatch::instance()->watch(&owner, file, [&](const QString&) { ++calls; }));
    // The editor writes a new file beside it and renames it over the old one.
    const QString fresh = path("edited.json.new");
    write(fresh, "b");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(fresh, file));
    ASSERT_TRUE(eventually([&] { return calls > 0; }));
    settle();
    if (!FileWatch::instance()->isWatched(file)) {
        EXPECT_TRUE(FileWatch::instance()->watch(&owner, file, [&](const QString&) { ++calls; }));
    }
    EXPECT_TRUE(FileWatch::instance()->isWatched(file));
    const int before = calls;
    write(file, "c");
    EXPECT_TRUE(eventually([&] { return calls > before; }));
}

TEST_F(FileWatchTest, AFolderIsFollowedAndPathsAreComparedAsText) {
    const QString folder = path("themes");
    ASSERT_TRUE(QDir().mkpath(folder));
    QObject owner;
    QStringList seen;
    EXPECT_TRUE(FileWatch::instance()->watch(&owner, folder, [&](const QString& p) { seen << p; }));
    EXPECT_TRUE(FileWatch::instance()->isWatched(folder));
    EXPECT_FALSE(FileWatch::instance()->isWatched(folder + "/"));
    EXPECT_FALSE(FileWatch::instance()->isWatched(folder.toUpper()));
    write(folder + "/new.json", "{}");
    ASSERT_TRUE(eventually([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen.first(), folder);
}

TEST_F(FileWatchTest, UnwatchingEverythingOfOneOwnerLeavesTheOthers) {
    const QString one = path("one.json");
    const QString two = path("two.json");
    write(one, "a");
    write(two, "a");
    QObject leaving;
    QObject other;
    int leavingCalls = 0;
    int otherCalls = 0;
    FileWatch* watch = FileWatch::instance();
    watch->watch(&leaving, one, [&](const QString&) { ++leavingCalls; });
    watch->watch(&leaving, two, [&](const QString&) { ++leavingCalls; });
    watch->watch(&other, two, [&](const QString&) { ++otherCalls; });
    watch->unwatch(&leaving, QString());
    EXPECT_FALSE(watch->isWatched(one));
    EXPECT_TRUE(watch->isWatched(two));
    write(one, "b");
    write(two, "b");
    ASSERT_TRUE(eventually([&] { return otherCalls > 0; }));
    settle();
    EXPECT_EQ(leavingCalls, 0);
    // Unknown owners and paths are no trouble, and a null owner or empty path is refused.
    watch->unwatch(&leaving, one);
    watch->unwatch(nullptr, QString());
    EXPECT_FALSE(watch->watch(nullptr, one, [](const QString&) {}));
    EXPECT_FALSE(watch->watch(&other, QString(), [](const QString&) {}));
    EXPECT_FALSE(watch->isWatched(one));
}

}  // namespace
}  // namespace tandra
