// The quit-while-live hook's decisions: what counts as having gone live, when its poll quits,
// waits or gives up, and that it never arms without the test ingest.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "selftest/hooks/live/quit_while_live_hook.h"
#include "selftest/registry.h"

namespace tandra::selftest {
namespace {

TEST(QuitWhileLive, TheStartCountsWhenItOrOneOfItsResultsIsOk) {
    const QJsonObject okResult{{"ok", true}};
    const QJsonObject failedResult{{"ok", false}, {"error", "refused"}};
    struct Case {
        QJsonObject reply;
        bool started;
    };
    for (const Case& c : {Case{QJsonObject{{"ok", true}}, true},
                          Case{QJsonObject{{"results", QJsonArray{failedResult, okResult}}}, true},
                          Case{QJsonObject{{"results", QJsonArray{failedResult}}}, false},
                          Case{QJsonObject{{"error", "no destination"}}, false}, Case{QJsonObject{}, false}}) {
        EXPECT_EQ(startedLive(c.reply), c.started) << QJsonValue(c.reply).toVariant().toString().toStdString();
    }
}

TEST(QuitWhileLive, ThePollQuitsOnceMoreThanThirtyFramesAreOutAndGivesUpAfterThirtySeconds) {
    struct Case {
        QJsonObject status;
        qint64 elapsedMs;
        LivePoll step;
    };
    const QJsonObject live31{{"state", "live"}, {"frames_published", 31}};
    const QJsonObject live30{{"state", "live"}, {"frames_published", 30}};
    const QJsonObject connecting{{"state", "connecting"}, {"frames_published", 90}};
    const QJsonObject unknownFrames{{"state", "live"}, {"frames_published", QJsonValue()}};
    for (const Case& c : {Case{live31, 0, LivePoll::Quit}, Case{live31, 40000, LivePoll::Quit},
                          Case{live30, 1000, LivePoll::Wait}, Case{live30, 30000, LivePoll::Wait},
                          Case{live30, 30001, LivePoll::GiveUp}, Case{connecting, 5000, LivePoll::Wait},
                          Case{unknownFrames, 5000, LivePoll::Wait}, Case{QJsonObject{}, 30001, LivePoll::GiveUp}}) {
        SCOPED_TRACE(c.elapsedMs);
        EXPECT_EQ(livePollStep(c.status, c.elapsedMs), c.step);
    }
}

TEST(QuitWhileLive, WithoutTheTestIngestItEndsTheLaunchWithTwoAndNoLine) {
    const QByteArray saved = qgetenv("TANDRA_TEST_QUILLET_INGEST");
    const bool wasSet = qEnvironmentVariableIsSet("TANDRA_TEST_QUILLET_INGEST");
    QStringList lines;
    const Launch launch{{"studio", "--quit-while-live-after", "5000"}, true, true,
                        [&lines](const QString& line) { lines << line; }, {}};
    qunsetenv("TANDRA_TEST_QUILLET_INGEST");
    EXPECT_EQ(startEarly(registry(), launch), 2);
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
    qputenv("TANDRA_TEST_QUILLET_INGEST", "https://127.0.0.1:4433/live pin");
    EXPECT_EQ(startEarly(registry(), launch), std::nullopt) << "with both it arms in the normal run";
    if (wasSet) {
        qputenv("TANDRA_TEST_QUILLET_INGEST", saved);
    } else {
        qunsetenv("TANDRA_TEST_QUILLET_INGEST");
    }
}

}  // namespace
}  // namespace tandra::selftest
