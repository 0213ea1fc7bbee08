// The Go live window's words as tables: a row's subtitle from the canvas and the core's encode
// plan, the wording of each stream-key state, and the audio choices' notes and summaries.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "live/destination_audio.h"
#include "live/destination_row_text.h"
#include "live/key_state.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

QJsonObject canvas(int width, int height, int num, int den) {
    return {{"resolution", QJsonArray{width, height}}, {"fps", QJsonObject{{"num", num}, {"den", den}}}};
}

TEST(GoLiveTexts, TheServiceSubtitle) {
    const struct {
        QJsonObject record;
        QString subtitle;
    } rows[] = {
        {{{"user", "ann"}, {"protocol", "quillet"}, {"canvas_info", canvas(1081, 1920, 30000, 1001)}},
         "as @ann over Quillet · 1080p30"},
        {{{"user", "ann"}, {"canvas_info", canvas(1920, 1080, 0, 1)}}, "as @ann · 1080p1"},
        {{{"user", "ann"}, {"canvas_info", canvas(1280, 720, 120, 0)}}, "as @ann · 720p120"},
        {{{"user", "ann"}, {"canvas_info", QJsonObject{{"resolution", QJsonArray{0, 720}}}}}, "as @ann"},
        {{{"user", "ann"}, {"canvas_info", QJsonObject{{"resolution", QJsonArray{1.5, 720}}}}}, "as @ann"},
        {{{"user", "ann"}}, "as @ann"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(golive::serviceSubtitle(row.record), row.subtitle);
    }
}

TEST(GoLiveTexts, ThePlatformSubtitleFromItsPlan) {
    const QJsonObject twitch{{"name", "Twitch"}, {"platform", "twitch"}};
    QJsonObject own = twitch;
    own.insert("encode", QJsonObject{{"kbps", 4500}});
    const struct {
        QJsonObject record;
        QJsonObject plan;
        QString subtitle;
    } rows[] = {
        {twitch, {}, "Sends with Twitch's best settings for your canvas"},
        {twitch, {{"summary", "1080p60 · 6 Mb/s · x264"}}, "Sends 1080p60 — Twitch's best for your canvas"},
        {twitch, {{"summary", "720p30"}, {"manual_kbps", true}, {"video_kbps", 6000}},
         "Sends 720p30 at 6 Mb/s — Twitch, your settings"},
        {own, {{"summary", "1080p60 · more"}, {"video_kbps", 4500}},
         "Sends 1080p60 at 4.5 Mb/s — Twitch, your settings"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(golive::platformSubtitle(row.record, row.plan), row.subtitle);
    }
}

TEST(GoLiveTexts, TheEncodePlanIsAskedOfTheCore) {
    QJsonObject record{{"kind", "platform"}, {"platform", "twitch"}, {"name", "Twitch"},
                       {"canvas", "main"}, {"canvas_info", canvas(1280, 720, 30, 1)}};
    EXPECT_EQ(golive::encodePlanRequest(record),
              QJsonObject({{"platform", "twitch"}, {"canvas", "main"}, {"width", 1280}, {"height", 720}, {"fps", 30}}));
    // A platform record may hold its geometry in "canvas"; without any, 1080p60 is asked.
    EXPECT_EQ(golive::encodePlanRequest({{"platform", "kick"}, {"canvas", canvas(720, 1280, 60, 1)}})
                  .value("width"), 720);
    EXPECT_EQ(golive::encodePlanRequest({{"platform", "kick"}}),
              QJsonObject({{"platform", "kick"}, {"width", 1920}, {"height", 1080}, {"fps", 60}}));
    const QJsonObject plan = golive::encodePlan(record);
    ASSERT_FALSE(plan.value("summary").toString().isEmpty()) << QJsonDocument(plan).toJson().toStdString();
    EXPECT_TRUE(golive::platformSubtitle(record, plan).startsWith("Sends "));
}

TEST(GoLiveTexts, TheWordingOfAKeyState) {
    const struct {
        QJsonObject state;
        bool attention, missing;
        QString label, help;
    } rows[] = {
        {{}, false, false, "ready", ""},
        {{{"missing", true}, {"duplicate_with", QJsonArray{"Kick"}}},
         true,
         true,
         "no stream key · same key as Kick",
         "Mine needs its stream key to go live. Paste it here and it's saved for next time. Mine "
         "and Kick have the same server and stream key, so the platform keeps only one of them. "
         "Paste a different key here."},
        {{{"refused", true}},
         true,
         false,
         "key refused last time",
         "Mine didn't accept the saved key last time. It may have given you a new one: paste it here."},
        {{{"same_as_last", true}},
         true,
         false,
         "same key as last stream",
         "This is the same Mine key as your last stream. Mine usually gives a new one each time: "
         "paste the new key here. You can still go live with this one."},
        // Without a keyring the user is told once that keys last only until the studio closes.
        {{{"lost", true}, {"no_keyring", true}},
         true,
         true,
         "key kept only until Tandra Studio closed",
         "This computer has no keyring, so Mine's stream key was kept only until Tandra Studio "
         "closed. Paste it again to go live with it."},
        {{{"missing", true}, {"no_keyring", true}},
         true,
         true,
         "no stream key",
         "Mine needs its stream key to go live. Paste it here and it's saved for next time. Kept "
         "until Tandra Studio closes: this computer has no keyring."},
        {{{"lost", true}, {"refused", true}, {"no_keyring", true}},
         true,
         true,
         "key kept only until Tandra Studio closed · key refused last time",
         "This computer has no keyring, so Mine's stream key was kept only until Tandra Studio "
         "closed. Paste it again to go live with it. Mine didn't accept the saved key last time. It "
         "may have given you a new one: paste it here."},
    };
    for (const auto& row : rows) {
        const KeyCheck check = describeKeyState(row.state, "Mine");
        EXPECT_EQ(check.attention, row.attention) << row.label.toStdString();
        EXPECT_EQ(check.missing, row.missing) << row.label.toStdString();
        EXPECT_EQ(check.label, row.label);
        EXPECT_EQ(check.help, row.help);
    }
    EXPECT_FALSE(streamKeysNeedAttention({}));
}

TEST(GoLiveTexts, TheAudioNotes) {
    const QString noList = audioSentNote("vod_safe", {}, false, false);
    EXPECT_EQ(noList,
              "Live viewers on this platform won't hear your Live-only sources (music, alerts "
              "you've marked Live only). They're left out to keep them out of this platform's VOD.");
    EXPECT_EQ(audioSentNote("vod_safe", {"Music", "Alerts"}, true, false), noList + " Left out now: Music, Alerts.");
    EXPECT_TRUE(audioSentNote("vod_safe", {}, true, true)
                    .endsWith(" Nothing is marked Live only yet, so this sends the full mix. Mark "
                              "sources Live only in the mixer before you go live."));
    EXPECT_TRUE(audioSentNote("full", {"Music"}, true, true).endsWith("a separate VOD track without them."))
        << "the full mix names no list";

    const struct {
        QJsonObject plan;
        QString value, summary;
    } rows[] = {
        {{}, "auto", "No sources are excluded from the VOD mix. Sending the live mix only; VODs include all live audio."},
        {{{"identical", true}}, "on", "No sources are excluded from the VOD mix. The VOD mix is identical to live."},
        {{{"excluded", QJsonArray{"Music"}}, {"empty", true}},
         "auto",
         "Excluded from the VOD mix: Music. Your Twitch VOD will be silent: the VOD mix is empty."},
        {{{"excluded", QJsonArray{"Music", "Alerts"}}}, "auto", "Excluded from the VOD mix: Music, Alerts."},
        {{{"excluded", QJsonArray{"Music"}}},
         "off",
         "Excluded from the VOD mix: Music. Sending the live mix only; VODs include all live audio."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(vodMixSummary(row.plan, row.value), row.summary);
    }
}

TEST(GoLiveTexts, TheAudioChoicesInRecordsAndSettings) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    QJsonObject record{{"kind", "platform"}, {"platform", "twitch"}, {"dest", "t1"}};
    setAudioMode(record, "full");
    EXPECT_FALSE(record.contains("audio_mix"));
    setAudioMode(record, "vod_safe");
    EXPECT_EQ(audioMode(record), "vod_safe");
    EXPECT_TRUE(isTwitchDestination(record));
    EXPECT_FALSE(hasAudioChoice({{"kind", "orbisk"}}));
    EXPECT_TRUE(hasAudioChoice({{"kind", "whip"}}));
    EXPECT_FALSE(hasAudioChoice({{"kind", "custom"}, {"platform", "orbisk"}}));

    QSettings().setValue("destinations/vod_safe_audio/t1", "off");
    EXPECT_EQ(vodSafeValue(record), "off");
    record.insert("vod_safe_audio", true);
    EXPECT_EQ(vodSafeValue(record), "on") << "the record's own value first";
    EXPECT_EQ(vodSafeValue({}), "auto");
    const std::unique_ptr<QComboBox> vod(makeVodSafeCombo("nonsense"));
    EXPECT_EQ(vod->currentData().toString(), "auto");
    const std::unique_ptr<QComboBox> sent(makeAudioSentCombo("vod_safe"));
    EXPECT_EQ(sent->currentData().toString(), "vod_safe");

    EXPECT_FALSE(saveAudioChoice("platform", "", "vod_safe"));
    QSettings().setValue("destinations/platforms", "not json");
    EXPECT_FALSE(saveAudioChoice("platform", "t1", "vod_safe")) << "an unreadable list stays as it is";
    EXPECT_EQ(QSettings().value("destinations/platforms").toString(), "not json");
    QSettings().setValue("destinations/whip",
                         QJsonDocument(QJsonArray{QJsonObject{{"id", "w1"}, {"name", "W"}}}).toJson());
    EXPECT_TRUE(saveAudioChoice("whip", "w1", "vod_safe"));
    EXPECT_EQ(QJsonDocument::fromJson(QSettings().value("destinations/whip").toByteArray()).array(),
              QJsonArray({QJsonObject{{"id", "w1"}, {"name", "W"}, {"audio_mix", "vod_safe"}}}));
    EXPECT_FALSE(saveAudioChoice("whip", "w2", "vod_safe")) << "no such server";
    QSettings().clear();
}

}  // namespace
}  // namespace tandra
