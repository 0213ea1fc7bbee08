// The wait for a new picture file over a real folder and an injected clock: the first new "*.png"
// by name is reported once, the time limit ends the wait only past 10000 ms, and a wait whose
// context object goes first never calls back and keeps nothing alive.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "selftest/harness/new_picture.h"
#include "testing/qt_eventually.h"

namespace tandra::selftest {
namespace {

using testing_support::eventually;

// A clock the test sets, counting how often the steps read it.
struct SetClock {
    std::shared_ptr<qint64> now = std::make_shared<qint64>(0);
    std::shared_ptr<int> reads = std::make_shared<int>(0);
    WaitClock clock() const {
        return [now = now, reads = reads] {
            ++*reads;
            return *now;
        };
    }
};

class NewPicture : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    void touch(const QString& name) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QDir folder() const { return QDir(folder_.path()); }
    QTemporaryDir folder_;
    QObject context_;
};

TEST_F(NewPicture, TheFirstNewNameIsReportedOnceAndOldOrOtherFilesNever) {
    touch("a.png");
    touch("d.PNG");
    touch("e.jpg");
    ASSERT_TRUE(QDir(folder_.path()).mkdir("f.png"));
    SetClock clock;
    QStringList heard;
    waitForNewPicture(&context_, folder(), {"a.png"}, [&heard](const QString& name) { heard << name; },
                      clock.clock());
    touch("c.png");
    touch("b.png");
    touch("a.png");  // rewritten during the wait: still one of before
    ASSERT_TRUE(eventually([&] { return !heard.isEmpty(); }));
    const int readsThen = *clock.reads;
    // Further turns of the loop bring no second call: the wait ended with its first answer.
    QTest::qWait(400);
    EXPECT_EQ(heard, QStringList{"b.png"});
    EXPECT_EQ(*clock.reads, readsThen) << "a step ran after the wait ended";
}

TEST_F(NewPicture, ASuffixInCapitalsIsAPictureToo) {
    touch("old.PNG");
    QStringList heard;
    waitForNewPicture(&context_, folder(), listPngFiles(folder()), [&heard](const QString& name) { heard << name; });
    touch("Shot.PNG");
    ASSERT_TRUE(eventually([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QStringList{"Shot.PNG"});
}

TEST_F(NewPicture, OnlyAClockPastTenSecondsEndsTheWaitEmpty) {
    SetClock clock;
    *clock.now = 10000;
    QStringList heard;
    waitForNewPicture(&context_, folder(), {}, [&heard](const QString& name) { heard << name; },
                      clock.clock());
    // Exactly 10000 ms: every step re-arms.
    ASSERT_TRUE(eventually([&] { return *clock.reads >= 3; }));
    EXPECT_TRUE(heard.isEmpty());
    *clock.now = 10001;
    ASSERT_TRUE(eventually([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QStringList{""});
}

TEST_F(NewPicture, AFileThatComesLateIsReportedBeforeTheClock) {
    SetClock clock;
    QStringList heard;
    waitForNewPicture(&context_, folder(), {}, [&heard](const QString& name) { heard << name; },
                      clock.clock());
    ASSERT_TRUE(eventually([&] { return *clock.reads >= 2; }));
    *clock.now = 20000;
    touch("late.png");
    ASSERT_TRUE(eventually([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QStringList{"late.png"}) << "the folder is listed before the clock is read";
}

TEST_F(NewPicture, AWaitWhoseContextGoesFirstNeverCallsBackAndKeepsNothing) {
    SetClock clock;
    auto kept = std::make_shared<int>(0);
    bool called = false;
    {
        QObject context;
        waitForNewPicture(&context, folder(), {}, [kept, &called](const QString&) { called = true; },
                          clock.clock());
        ASSERT_TRUE(eventually([&] { return *clock.reads >= 2; }));
    }
    touch("after.png");
    QTest::qWait(300);
    EXPECT_FALSE(called);
    EXPECT_EQ(kept.use_count(), 1) << "the wait's state outlived its context";
    EXPECT_EQ(clock.reads.use_count(), 1) << "the wait's clock outlived its context";
}

TEST_F(NewPicture, ACallbackThatStartsAnotherWaitGetsItsOwnAnswer) {
    SetClock clock;
    QStringList heard;
    waitForNewPicture(
        &context_, folder(), {},
        [&](const QString& first) {
            heard << first;
            touch("second.png");
            waitForNewPicture(&context_, folder(), listPngFiles(folder()).filter("first"),
                              [&heard](const QString& second) { heard << second; }, clock.clock());
        },
        clock.clock());
    touch("first.png");
    ASSERT_TRUE(eventually([&] { return heard.size() == 2; }));
    QTest::qWait(300);
    EXPECT_EQ(heard, (QStringList{"first.png", "second.png"}));
}

}  // namespace
}  // namespace tandra::selftest
