// The mixer's rows from the plan and the snapshot: channels in plan order, the transitions'
// channel, the silent list, the plan key and the slider summary; and the capture status line.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "mixer/capture_status.h"
#include "mixer/mixer_rows.h"
#include "mixer/viewer_routes.h"

namespace tandra {
namespace {

QJsonObject route(const QString& source, const QString& kind, bool inVod = true) {
    return {{"source", source},
            {"route", QJsonObject{{"route", kind}}},
            {"in_vod", inVod},
            {"stem", false}};
}

const QJsonObject kCollection{
    {"sources",
     QJsonArray{QJsonObject{{"id", "a"},
                            {"name", "Mic"},
                            {"type_id", "tandra.audio_input"},
                            {"audio", QJsonObject{{"gain_db", -6.0}, {"muted", true}}}},
                QJsonObject{{"id", "b"},
                            {"name", "Clip"},
                            {"type_id", "tandra.media"},
                            {"audio", QJsonObject{}},
                            {"audio_presence", QJsonObject{{"kind", "detected_silent"}}}},
                QJsonObject{{"id", "c"},
                            {"name", "Card"},
                            {"audio", QJsonValue::Null},
                            {"audio_presence", QJsonObject{{"kind", "marked_silent"}}}}}}};

TEST(MixerRows, ChannelsFollowThePlanAndAnUnknownIdIsTheTransitions) {
    const QJsonObject plan{{"routes", QJsonArray{route("t", "no_slider"), route("a", "own_slider")}}};
    const QList<MixerChannel> channels = mixerChannels(plan, kCollection);
    ASSERT_EQ(channels.size(), 2);
    EXPECT_TRUE(channels[0].transitions);
    EXPECT_EQ(channels[0].visibility, "hidden_keep_vod");
    EXPECT_FALSE(channels[1].transitions);
    EXPECT_EQ(channels[1].name, "Mic");
    EXPECT_EQ(channels[1].gainDb, QJsonValue(-6.0));
    EXPECT_TRUE(channels[1].muted);
    EXPECT_EQ(channels[1].visibility, "public");
    EXPECT_TRUE(channels[1].wantsStem);
}

TEST(MixerRows, AMissingGainReadsAsSilence) {
    const QList<MixerChannel> channels =
        mixerChannels(QJsonObject{{"routes", QJsonArray{route("b", "other")}}}, kCollection);
    ASSERT_EQ(channels.size(), 1);
    EXPECT_TRUE(channels[0].gainDb.isNull());
    EXPECT_FALSE(channels[0].muted);
}

TEST(MixerRows, OnlySilentSourcesWithSoundSettingsAreListedAsNoAudio) {
    const QJsonArray silent = silentSources(kCollection);
    ASSERT_EQ(silent.size(), 1);
    EXPECT_EQ(silent[0].toObject().value("id").toString(), "b");
}

TEST(MixerRows, ThePlanKeyIgnoresGainsButNotRoutesOrTheView) {
    const QJsonObject plan{{"routes", QJsonArray{route("a", "own_slider")}}};
    QJsonObject louder = kCollection;
    QJsonArray sources = louder.value("sources").toArray();
    QJsonObject mic = sources[0].toObject();
    mic["audio"] = QJsonObject{{"gain_db", 0.0}};
    sources[0] = mic;
    louder["sources"] = sources;
    EXPECT_EQ(mixerPlanKey(plan, kCollection, "rows"), mixerPlanKey(plan, louder, "rows"));
    EXPECT_NE(mixerPlanKey(plan, kCollection, "rows"), mixerPlanKey(plan, kCollection, "vertical"));
    const QJsonObject moved{{"routes", QJsonArray{route("a", "no_slider")}}};
    EXPECT_NE(mixerPlanKey(plan, kCollection, "rows"), mixerPlanKey(moved, kCollection, "rows"));
}

TEST(MixerRows, TheSummaryCountsOtherAndNotSentAndAlwaysTheStems) {
    const QJsonObject plan{
        {"sliders_used", 5},
        {"stems", 2},
        {"routes", QJsonArray{route("a", "other"), route("b", "other"), route("c", "other"),
                              route("d", "not_sent")}}};
    const QString dot(QChar(0x00B7));
    const QStringList texts = sliderSummary(plan);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "5 of 8 viewer sliders used  " + dot + "  3 in Other  " + dot +
                            "  1 not sent  " + dot + "  2 stems");
    EXPECT_EQ(texts[1], "5/8 sliders " + dot + " 3 in Other " + dot + " 1 not sent " + dot +
                            " 2 stems");
    EXPECT_EQ(texts[2], "5/8 sliders");
    EXPECT_EQ(sliderSummary(QJsonObject())[0], "0 of 8 viewer sliders used  " + dot + "  0 stems");
}

TEST(MixerRows, AMoveRenumbersOnlyTheChannelsWhosePlaceChanges) {
    QJsonObject collection = kCollection;
    QJsonArray sources = collection.value("sources").toArray();
    sources.append(QJsonObject{{"id", "d"}, {"name", "Drums"}, {"audio", QJsonObject{{"sort_order", 3}}}});
    QJsonObject mic = sources[0].toObject();
    QJsonObject micAudio = mic.value("audio").toObject();
    micAudio["sort_order"] = 1;
    mic["audio"] = micAudio;
    sources[0] = mic;
    collection["sources"] = sources;
    const QJsonObject plan{{"routes", QJsonArray{route("a", "own_slider"), route("t", "no_slider"),
                                                 route("b", "own_slider"), route("d", "own_slider")}}};
    // "a" past the end: b takes 1, d 2, a 3.
    const QJsonArray moved = reorderCommands(plan, collection, "a", 99);
    ASSERT_EQ(moved.size(), 3);
    EXPECT_EQ(moved[0].toObject().value("source").toString(), "b");
    EXPECT_EQ(moved[2].toObject().value("source").toString(), "a");
    EXPECT_EQ(moved[2].toObject().value("field").toObject().value("value").toInt(), 3);
    // Moving "b" to the front of a, b, d keeps "d" at 3 and sends nothing for it.
    const QJsonArray front = reorderCommands(plan, collection, "b", 0);
    ASSERT_EQ(front.size(), 2);
    EXPECT_EQ(front[0].toObject().value("source").toString(), "b");
    EXPECT_EQ(front[1].toObject().value("source").toString(), "a");
    EXPECT_TRUE(reorderCommands(plan, collection, "t", 0).isEmpty());  // the stingers' channel
}

TEST(ViewerRoutes, RoutesReadAsTheirCaptionsAndASendNamesItsGroup) {
    const QJsonArray groups{QJsonObject{{"id", "g"}, {"name", "Music"}}};
    QString explanation;
    EXPECT_EQ(viewerRouteText(QJsonObject{{"route", "send"}, {"group", "g"}}, groups, &explanation),
              "in the Music slider");
    EXPECT_EQ(explanation, "Mixed into the \"Music\" slider for viewers.");
    EXPECT_EQ(viewerRouteText(QJsonObject{{"route", "send"}, {"group", "x"}}, groups, nullptr),
              "in the x slider");
    EXPECT_EQ(viewerRouteText(QJsonObject{{"route", "odd"}}, groups, &explanation), "not sent");
    EXPECT_EQ(explanation, "Stays on this computer.");
    EXPECT_EQ(visibilityLabel("hidden_drop_vod"), "No slider, not in VOD");
    EXPECT_EQ(visibilityLabel("nonsense"), "Viewers + VOD");
    EXPECT_EQ(visibilityShortLabel("public_drop_vod"), "Slider, live");
    EXPECT_EQ(visibilityKeys().size(), 5);
}

TEST(CaptureStatus, StatesReadAsOneLine) {
    EXPECT_EQ(applicationAudioStatusText({{"state", "reconnecting"}, {"error", "gone"}}),
              QStringLiteral("Reconnecting…"));
    EXPECT_EQ(applicationAudioStatusText({{"state", "waiting"}}), QStringLiteral("Waiting…"));
    EXPECT_EQ(applicationAudioStatusText({{"state", "waiting"}, {"error", "No game yet"}}),
              "No game yet");
    EXPECT_EQ(applicationAudioStatusText({{"state", "unavailable"}}), "Unavailable");
    EXPECT_EQ(applicationAudioStatusText({{"state", "ok"}}), "");
    EXPECT_EQ(applicationAudioStatusText({{"state", "WAITING"}, {"error", "e"}}), "e");
}

}  // namespace
}  // namespace tandra
