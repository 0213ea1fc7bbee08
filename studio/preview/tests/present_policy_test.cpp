// The present policy over a scratch settings file, one PresentPolicy per run of the program, with
// a clock the test sets: the environment switch, the retry schedule after failures, strikes, the
// crash record and the two drawing modes.

#include "preview/presentation/present_policy.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace tandra {
namespace {

const QString key = QStringLiteral("10de:2684|driver 1|linux debian 12 6.1|xcb");
const QDateTime start = QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);

class Runs : public testing::Test {
  protected:
    void SetUp() override {
        saved = qgetenv("TANDRA_PREVIEW_PRESENT");
        qunsetenv("TANDRA_PREVIEW_PRESENT");
    }
    void TearDown() override { qputenv("TANDRA_PREVIEW_PRESENT", saved); }

    // A new run of the program on the same settings.
    std::unique_ptr<PresentPolicy> run(const QString& version = QStringLiteral("1.0")) {
        const QString file = folder.filePath("settings.ini");
        return std::make_unique<PresentPolicy>(
            [file] { return std::make_unique<QSettings>(file, QSettings::IniFormat); },
            [this] { return now; }, version);
    }
    QVariant stored(const QString& name) {
        return QSettings(folder.filePath("settings.ini"), QSettings::IniFormat).value(name);
    }

    QTemporaryDir folder;
    QDateTime now = start;
    QByteArray saved;
};

TEST_F(Runs, TheEnvironmentSwitchDecidesWhateverTheRecordsSay) {
    run()->recordFallback(key, "it broke");
    struct Row {
        const char* value;
        bool allowed;
        const char* reason;
    };
    const Row rows[] = {{"1", true, ""}, {"0", false, "TANDRA_PREVIEW_PRESENT=0"}};
    for (const Row& row : rows) {
        qputenv("TANDRA_PREVIEW_PRESENT", row.value);
        QString reason = "untouched";
        EXPECT_EQ(run()->allowed(key, &reason), row.allowed) << row.value;
        EXPECT_EQ(reason, row.reason) << row.value;
    }
    qputenv("TANDRA_PREVIEW_PRESENT", "yes");  // anything else is ignored: the record holds
    QString reason;
    EXPECT_FALSE(run()->allowed(key, &reason));
    EXPECT_EQ(reason, "it broke");
}

// Each case: a failure with `strikes` strikes; the card comes back after `launches` counted runs
// or `days` days, and not a run or a second earlier.
TEST_F(Runs, AFailureIsTriedAgainAfterItsLaunchesOrDays) {
    struct Row {
        int strikes;
        int launches;
        int days;
    };
    const Row rows[] = {{1, 5, 3}, {2, 10, 6}, {3, 20, 12}, {4, 40, 24}, {99, 40, 24}};
    for (const Row& row : rows) {
        EXPECT_EQ(PresentPolicy::retryLaunches(row.strikes), row.launches);
        EXPECT_EQ(PresentPolicy::retryDays(row.strikes), row.days);
        QTemporaryDir fresh;
        folder.swap(fresh);
        now = start;
        run()->recordFallback(key, "no picture");
        QSettings(folder.filePath("settings.ini"), QSettings::IniFormat)
            .setValue("previewDrawing/fallback/strikes", row.strikes);
        for (int i = 0; i < row.launches; ++i) {
            ASSERT_FALSE(run()->allowed(key)) << row.strikes << " run " << i;
        }
        EXPECT_TRUE(run()->allowed(key)) << row.strikes;

        QTemporaryDir again;
        folder.swap(again);
        run()->recordFallback(key, "no picture");
        QSettings(folder.filePath("settings.ini"), QSettings::IniFormat)
            .setValue("previewDrawing/fallback/strikes", row.strikes);
        now = start.addSecs(qint64{row.days} * 86400 - 1);
        auto early = run();
        EXPECT_FALSE(early->allowed(key)) << row.strikes;
        EXPECT_EQ(early->noteTitle(), "Preview: compatibility drawing");
        now = start.addSecs(qint64{row.days} * 86400);
        EXPECT_TRUE(run()->allowed(key)) << row.strikes;
    }
}

TEST_F(Runs, ANewVersionOrAnotherCardTriesTheCardAtOnce) {
    run("1.0")->recordFallback(key, "no picture");
    EXPECT_FALSE(run("1.0")->allowed(key));
    EXPECT_TRUE(run("1.1")->allowed(key));
    // The record stays until a clean run forgets it.
    EXPECT_EQ(stored("previewDrawing/fallback/key").toString(), key);
    EXPECT_TRUE(run("1.0")->allowed(key + "-other"));
    EXPECT_FALSE(stored("previewDrawing/fallback/key").isValid());
}

TEST_F(Runs, StrikesGrowOncePerRunAndStartAgainOnAnotherKey) {
    auto first = run();
    first->recordFallback(key, "a");
    first->recordFallback(key, "b");
    EXPECT_EQ(stored("previewDrawing/fallback/strikes").toInt(), 1);
    run()->recordFallback(key, "c");
    EXPECT_EQ(stored("previewDrawing/fallback/strikes").toInt(), 2);
    EXPECT_EQ(stored("previewDrawing/fallback/reason").toString(), "c");
    run()->recordFallback(key + "-other", "d");
    EXPECT_EQ(stored("previewDrawing/fallback/strikes").toInt(), 1);
    // An empty key is never recorded.
    EXPECT_EQ(PresentPolicy::keyFromAdapter(QString()), QString());
    QTemporaryDir fresh;
    folder.swap(fresh);
    run()->recordFallback(QString(), "e");
    EXPECT_FALSE(stored("previewDrawing/fallback/key").isValid());
}

TEST_F(Runs, ARunThatDiesWhileDrawingOnTheCardLeavesThreeCompatibleCleanRuns) {
    run()->markActive(key, true);  // and the program died
    EXPECT_EQ(stored("previewDrawing/active/key").toString(), key);
    for (int i = 0; i < 3; ++i) {
        auto next = run();
        QString reason;
        EXPECT_FALSE(next->allowed(key, &reason)) << i;
        EXPECT_EQ(reason, PresentPolicy::crashReason());
        next->cleanRun();
    }
    auto fourth = run();
    EXPECT_TRUE(fourth->allowed(key));
    fourth->markActive(key, true);
    fourth->markActive(key, false);
    EXPECT_FALSE(stored("previewDrawing/active/key").isValid());
}

TEST_F(Runs, ACleanRunOnTheCardForgetsTheFallback) {
    run("1.0")->recordFallback(key, "no picture");
    auto updated = run("1.1");
    ASSERT_TRUE(updated->allowed(key));
    updated->markActive(key, true);
    updated->cleanRun();
    EXPECT_FALSE(stored("previewDrawing/fallback/key").isValid());
    EXPECT_FALSE(stored("previewDrawing/active/key").isValid());
}

TEST_F(Runs, LegacyKeepsTheRecordsAndAutomaticForgetsThemAndTheNote) {
    auto policy = run();
    policy->recordFallback(key, "no picture");
    EXPECT_FALSE(policy->noteTitle().isEmpty());
    policy->setMode(1);
    QString reason;
    EXPECT_FALSE(policy->allowed(key, &reason));
    EXPECT_EQ(reason, "Preview drawing is set to Legacy");
    EXPECT_EQ(stored("previewDrawing/mode").toString(), "legacy");
    EXPECT_EQ(stored("previewDrawing/fallback/key").toString(), key);
    EXPECT_TRUE(run()->legacyMode());
    policy->setMode(0);
    EXPECT_EQ(stored("previewDrawing/mode").toString(), "automatic");
    EXPECT_FALSE(stored("previewDrawing/fallback/key").isValid());
    EXPECT_TRUE(policy->noteTitle().isEmpty());
    EXPECT_TRUE(policy->allowed(key));
}

}  // namespace
}  // namespace tandra
