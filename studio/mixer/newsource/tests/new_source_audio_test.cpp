// Which noted sources a committed batch asks about, the choice a question starts from, and the
// asking setting.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include "mixer/newsource/new_source_audio.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

const AskContext kAsk{
    .orbiskOn = true, .askEnabled = true, .setupOpen = false, .askingAllowed = true};

QJsonObject created(const QString& id, bool withAudio) {
    QJsonObject command{{"cmd", "create_source"}, {"id", id}};
    if (withAudio) {
        command.insert("audio", QJsonObject{{"gain_db", 0}});
    }
    return command;
}

QJsonObject soundSwitch(const QString& id, bool on) {
    return {{"cmd", "set_capture_sound"}, {"source", id}, {"on", on}};
}

TEST(NewSourceChoice, ReadsTheCurrentPick) {
    struct Row {
        QJsonObject current;
        QString viewers;
        bool inVod;
    };
    const Row rows[] = {
        {{}, "slider", true},
        {{{"viewers", "no_slider"}, {"in_vod", false}}, "no_slider", false},
        {{{"viewers", "not_sent"}}, "not_sent", true},
        {{{"viewers", "own_slider"}, {"in_vod", true}}, "slider", true},
        {{{"viewers", 3}, {"in_vod", "no"}}, "slider", true},
    };
    for (const Row& row : rows) {
        const NewSourceChoice choice = NewSourceChoice::fromCurrent(row.current);
        EXPECT_EQ(choice.viewers, row.viewers);
        EXPECT_EQ(choice.inVod, row.inVod);
    }
    EXPECT_EQ(newSourceViewerKeys(), (QStringList{"slider", "no_slider", "not_sent"}));
}

TEST(NewSourceAudio, ANotedSourceCreatedWithSoundIsAskedAboutOnce) {
    NewSourceAudio tracker;
    tracker.note("a");
    EXPECT_EQ(tracker.take({created("a", true)}, kAsk), QStringList{"a"});
    tracker.note("a");
    EXPECT_TRUE(tracker.take({created("a", true)}, kAsk).isEmpty());
    EXPECT_TRUE(tracker.pendingOrder().isEmpty());
}

TEST(NewSourceAudio, EachReasonNotToAskForgetsTheSource) {
    const AskContext contexts[] = {
        {.orbiskOn = false, .askEnabled = true, .setupOpen = false, .askingAllowed = true},
        {.orbiskOn = true, .askEnabled = false, .setupOpen = false, .askingAllowed = true},
        {.orbiskOn = true, .askEnabled = true, .setupOpen = true, .askingAllowed = true},
        {.orbiskOn = true, .askEnabled = true, .setupOpen = false, .askingAllowed = false},
    };
    for (const AskContext& context : contexts) {
        NewSourceAudio tracker;
        tracker.note("a");
        EXPECT_TRUE(tracker.take({created("a", true)}, context).isEmpty());
        // Not asked now, so never: the same id in a later batch is no longer noted.
        EXPECT_TRUE(tracker.take({created("a", true)}, kAsk).isEmpty());
    }
}

TEST(NewSourceAudio, OnlyNotedSourcesWithSoundAreAsked) {
    NewSourceAudio tracker;
    tracker.note("silent");
    tracker.note("switched");
    tracker.note("off");
    const QJsonArray batch{created("silent", false), created("stranger", true),
                           soundSwitch("switched", true), soundSwitch("off", false),
                           QJsonObject{{"cmd", "rename_source"}, {"id", "off"}}};
    EXPECT_EQ(tracker.take(batch, kAsk), QStringList{"switched"});
    EXPECT_EQ(tracker.pendingOrder(), QStringList{"off"});
}

TEST(NewSourceAudio, TheBatchsOrderIsKept) {
    NewSourceAudio tracker;
    tracker.note("b");
    tracker.note("a");
    EXPECT_EQ(tracker.take({created("a", true), created("b", true)}, kAsk),
              (QStringList{"a", "b"}));
}

TEST(NewSourceAudio, TheSixtyFifthNotedSourcePushesOutTheOldest) {
    NewSourceAudio tracker;
    for (int i = 0; i <= NewSourceAudio::kMostPending; ++i) {
        tracker.note(QString::number(i));
    }
    EXPECT_EQ(tracker.pendingOrder().size(), NewSourceAudio::kMostPending);
    EXPECT_TRUE(tracker.take({created("0", true)}, kAsk).isEmpty());
    EXPECT_EQ(tracker.take({created("1", true)}, kAsk), QStringList{"1"});
}

TEST(NewSourceAudio, AskingIsOnUntilTheSettingSaysOtherwise) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    QSettings settings;
    settings.clear();
    EXPECT_TRUE(askNewSources(settings));
    setAskNewSources(settings, false);
    EXPECT_FALSE(askNewSources(settings));
    EXPECT_EQ(settings.value("mixer/ask_new_sources").toBool(), false);
    setAskNewSources(settings, true);
    EXPECT_TRUE(askNewSources(settings));
    EXPECT_TRUE(newSourceAskingAllowed());
}

}  // namespace
}  // namespace tandra
