// What the production controls send and say, without a window: the encoder options from the
// recording settings, the replay memory line, the recording's length, encoder name, file name and
// summary, and the destination records, labels and ids.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "testing/scratch_settings.h"
#include "window/live/destinations.h"
#include "window/live/encoder_options.h"
#include "window/live/recording_text.h"

namespace tandra {
namespace {

class LiveTexts : public testing::Test {
  protected:
    void SetUp() override { testing_support::keepSettingsIn(settings_.path()); }
    void TearDown() override { QSettings().clear(); }

    QTemporaryDir settings_;
};

TEST_F(LiveTexts, EncoderOptionsCarryOnlyWhatTheStoreHolds) {
    EXPECT_EQ(encoderOptions(), QJsonObject());
    QSettings settings;
    settings.setValue("recording/encoder", "X264");
    EXPECT_EQ(encoderOptions(), QJsonObject()) << "another case is no choice of x264";
    settings.setValue("recording/encoder", "x264");
    settings.setValue("recording/x264/tune", "");
    settings.setValue("recording/x264/rate_control", "cbr");
    settings.setValue("recording/x264/crf", 21.5);
    settings.setValue("recording/x264/bframes", 2);
    const QJsonObject options = encoderOptions();
    EXPECT_EQ(options.value("encoder").toString(), "x264");
    const QJsonObject x264 = options.value("x264").toObject();
    EXPECT_FALSE(x264.contains("tune")) << "None stores an empty text";
    EXPECT_EQ(x264.value("rate_control").toString(), "cbr");
    EXPECT_DOUBLE_EQ(x264.value("crf").toDouble(), 21.5) << "sent whatever the rate control";
    EXPECT_EQ(x264.value("bframes").toInt(), 2);
    EXPECT_FALSE(x264.contains("preset"));
}

TEST_F(LiveTexts, TheReplayMemoryLineRoundsTheEstimate) {
    EXPECT_EQ(replayEstimateText(QJsonObject{{"bytes", 183400000},
                                             {"kbps", 6200},
                                             {"width", 1920},
                                             {"height", 1080},
                                             {"canvas", "main"}}),
              "About 183 MB (6.2 Mb/s at 1920×1080)");
    EXPECT_EQ(replayEstimateText(QJsonObject{{"bytes", 183400000}, {"kbps", 6200}, {"canvas", "both"}}),
              "About 183 MB (6.2 Mb/s; both canvases)");
    EXPECT_EQ(replayEstimateText(QJsonObject{{"error", "no encoder"}}), "no encoder");
}

TEST_F(LiveTexts, TheRecordingsLengthNameAndSummary) {
    const QJsonObject thirty{{"fps", QJsonObject{{"num", 30}, {"den", 1}}}};
    EXPECT_EQ(recordingtext::length(recordingtext::seconds(7500, recordingtext::frameRate(thirty, {}))),
              "4:10");
    EXPECT_EQ(recordingtext::length(recordingtext::seconds(7485, 30)), "4:10");
    EXPECT_EQ(recordingtext::length(125), "2:05");
    EXPECT_NEAR(recordingtext::frameRate(QJsonObject{{"fps", QJsonObject{{"num", 30000}, {"den", 1001}}}}, {}),
                29.97, 0.01);
    EXPECT_DOUBLE_EQ(recordingtext::frameRate({}, {}), 60);
    EXPECT_EQ(recordingtext::encoderLabel("h264_amf"), "AMF");
    EXPECT_EQ(recordingtext::encoderLabel("libx264"), "x264 (software)");
    EXPECT_EQ(recordingtext::recordingPath("/media", QDateTime(QDate(2025, 3, 5), QTime(14, 3, 7))),
              "/media/Tandra 2025-03-05 14-03-07.mp4");
    EXPECT_EQ(recordingtext::stopSummary(QJsonObject{{"written_frames", 90},
                                                     {"dropped", 12},
                                                     {"audio_dropped", 3}},
                                         "/media/a.mp4", 30),
              "Saved /media/a.mp4 (0:03) (12 frames dropped: the encoder couldn't keep up) (30 ms "
              "of sound dropped: the recorder fell behind)");
    EXPECT_EQ(recordingtext::stopSummary(QJsonObject{{"error", "disk full"},
                                                     {"frames", 10},
                                                     {"dropped", 12},
                                                     {"audio_dropped", 3}},
                                         "/media/a.mp4", 30),
              "The recording stopped early: disk full. What was recorded is in /media/a.mp4 (30 ms "
              "of sound dropped: the recorder fell behind)");
    // Frames the program didn't draw in time are told apart from the encoder's, with the rate
    // the canvas reached.
    struct Case {
        QJsonObject stopped;
        QString said;
    };
    const Case cases[] = {
        {{{"written_frames", 90}, {"lost", 20}, {"not_drawn", 15}, {"canvas_fps", 21.5}, {"dropped", 5}},
         " (5 frames dropped: the encoder couldn't keep up) (15 frames missing: the canvas drew only "
         "21.5 of 60 fps)"},
        {{{"written_frames", 90}, {"lost", 15}, {"not_drawn", 15}, {"canvas_fps", 14}, {"dropped", 0}},
         " (15 frames missing: the canvas drew only 14 of 60 fps)"},
        {{{"written_frames", 90}, {"lost", 15}, {"not_drawn", 15}, {"canvas_fps", QJsonValue()}},
         " (15 frames missing: the canvas wasn't drawn in time)"},
        {{{"written_frames", 90}, {"lost", 4}, {"not_drawn", 0}, {"dropped", 4}},
         " (4 frames dropped: the encoder couldn't keep up)"},
        // The sound the mixer filled with silence for a late source, beside the frames.
        {{{"written_frames", 90}, {"lost", 15}, {"not_drawn", 15}, {"canvas_fps", 14}, {"audio_filled", 37}},
         " (15 frames missing: the canvas drew only 14 of 60 fps) (370 ms of sound missing: a source's "
         "sound came too late)"},
        {{{"written_frames", 90}, {"audio_filled", 0}}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recordingtext::stopSummary(c.stopped, "/media/a.mp4", 60), "Saved /media/a.mp4 (0:02)" + c.said)
            << c.said.toStdString();
    }
}

// The frames a summary counts, over all its clauses.
qint64 framesCounted(const QString& summary) {
    qint64 total = 0;
    static const QRegularExpression counted(QStringLiteral("\\((\\d+) frames "));
    for (const QRegularExpressionMatch& one : counted.globalMatch(summary)) {
        total += one.captured(1).toLongLong();
    }
    return total;
}

// A stream's summary counts each frame its server lacks once, under one cause: its canvas didn't
// draw it, its encoder couldn't keep up, or it was dropped on the way to the server; frames whose
// place the held picture took reached the server and are not counted, but the canvas's rate is
// said. Read from live statuses as the core writes them, merged over the run.
TEST_F(LiveTexts, AStreamsSummaryCountsEachFrameTheServerLacksOnce) {
    struct Case {
        const char* name;
        QJsonArray entries;
        qint64 missing;  // the frames the servers lack
        QString said;
    };
    const Case cases[] = {
        {"a slow link while the canvas was slow too",
         {QJsonObject{{"canvas", "main"},
                      {"lost_frames", 4233},
                      {"frames_dropped", 4233},
                      {"encoder_lost", 0},
                      {"not_drawn", 0},
                      {"not_drawn_held", 2835},
                      {"canvas_fps", 34.8},
                      {"encoder_fps", 60}}},
         4233,
         "Stream ended. (the canvas drew only 34.8 of 60 fps; the held picture stood in) (4233 "
         "frames dropped on the way to the server)"},
        {"a starved stream",
         {QJsonObject{{"canvas", "main"},
                      {"lost_frames", 12548},
                      {"frames_dropped", 0},
                      {"encoder_lost", 12548},
                      {"not_drawn", 11497},
                      {"not_drawn_held", 2211},
                      {"canvas_fps", 16.2},
                      {"encoder_fps", 60}}},
         12548,
         "Stream ended. (1051 frames dropped: the encoder couldn't keep up) (11497 frames missing: "
         "the canvas drew only 16.2 of 60 fps)"},
        {"all three causes",
         {QJsonObject{{"canvas", "main"},
                      {"lost_frames", 50},
                      {"frames_dropped", 20},
                      {"encoder_lost", 30},
                      {"not_drawn", 10},
                      {"not_drawn_held", 5},
                      {"canvas_fps", 27},
                      {"encoder_fps", 30}}},
         50,
         "Stream ended. (20 frames dropped: the encoder couldn't keep up) (10 frames missing: the "
         "canvas drew only 27 of 30 fps) (20 frames dropped on the way to the server)"},
        {"two destinations of one canvas, which share its encode",
         {QJsonObject{{"destination_id", "a"},
                      {"canvas", "main"},
                      {"lost_frames", 25},
                      {"encoder_lost", 20},
                      {"not_drawn", 15},
                      {"canvas_fps", 20},
                      {"encoder_fps", 30}},
          QJsonObject{{"destination_id", "b"},
                      {"canvas", "main"},
                      {"lost_frames", 22},
                      {"encoder_lost", 20},
                      {"not_drawn", 15},
                      {"canvas_fps", 20},
                      {"encoder_fps", 30}}},
         20 + 5 + 2,
         "Stream ended. (5 frames dropped: the encoder couldn't keep up) (15 frames missing: the "
         "canvas drew only 20 of 30 fps) (7 frames dropped on the way to the server)"},
        {"only held frames, from an older core without the encode's rate",
         {QJsonObject{{"canvas", "main"}, {"lost_frames", 0}, {"not_drawn_held", 9}, {"canvas_fps", 12}}},
         0,
         "Stream ended. (the canvas drew only 12 fps; the held picture stood in)"},
        {"a late source's sound, told once for the two canvases that carry the one mix",
         {QJsonObject{{"canvas", "main"}, {"lost_frames", 0}, {"audio_filled", 51}},
          QJsonObject{{"canvas", "vertical"}, {"lost_frames", 0}, {"audio_filled", 50}}},
         0,
         "Stream ended. (510 ms of sound missing: a source's sound came too late)"},
        {"nothing lost", {QJsonObject{{"canvas", "main"}, {"lost_frames", 0}}}, 0, "Stream ended."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every status read counts, so a later, smaller one (a destination's final status) loses
        // nothing.
        QJsonArray smaller;
        for (const QJsonValue& one : c.entries) {
            QJsonObject entry = one.toObject();
            for (const char* key : {"lost_frames", "encoder_lost", "not_drawn", "not_drawn_held", "audio_filled"}) {
                entry.insert(QLatin1String(key), entry.value(QLatin1String(key)).toInteger() / 2);
            }
            smaller.append(entry);
        }
        const QJsonObject merged = recordingtext::withRunLosses(
            QJsonObject{{"canvases", c.entries}}, QJsonObject{{"canvases", smaller}});
        const QString said = recordingtext::streamEndSummary(merged);
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(framesCounted(said), c.missing) << said.toStdString();
    }
}

TEST_F(LiveTexts, TheSwitchedOnListIsMadeOnceFromTheOlderKeys) {
    QSettings settings;
    settings.setValue("destinations/selectedVertical", "platform:tt");
    EXPECT_EQ(destinations::on(), QStringList({"orbisk", "platform:tt"}));
    EXPECT_EQ(settings.value("destinations/on").toStringList(), QStringList({"orbisk", "platform:tt"}));
    settings.remove("destinations/on");
    settings.setValue("destinations/selected", "platform:tt");
    EXPECT_EQ(destinations::on(), QStringList({"platform:tt"}));
    destinations::setOn("orbisk", true);
    destinations::setOn("platform:tt", true);
    EXPECT_EQ(destinations::on(), QStringList({"orbisk", "platform:tt"}));
    destinations::setOn("orbisk", false);
    EXPECT_EQ(destinations::on(), QStringList({"platform:tt"}));
}

TEST_F(LiveTexts, RecordsFollowTheirSavedEntries) {
    QSettings settings;
    const QJsonArray platforms{
        QJsonObject{{"id", "yt"}, {"platform", "youtube"}, {"name", "YouTube & co"},
                    {"server", "rtmp://a"}, {"canvas", "main"}, {"youtube_mode", "own_key"},
                    {"own_server", "rtmp://own"}, {"audio_mix", "vod_safe"}},
        QJsonObject{{"id", "tt"}, {"platform", "tiktok"}, {"name", "TikTok"}, {"canvas", "vertical"},
                    {"youtube_mode", "auto"}}};
    settings.setValue("destinations/platforms", QJsonDocument(platforms).toJson());
    settings.setValue("destinations/whip",
                      QJsonDocument(QJsonArray{QJsonObject{{"id", ""}, {"name", "Mine"}, {"url", "https://w/x"}}})
                          .toJson());
    const destinations::Context signedOut{{}, QJsonObject{{"width", 1920}}, {}};
    EXPECT_EQ(destinations::record("orbisk", signedOut), QJsonObject());
    settings.setValue("destinations/orbisk/quillet_layers", 9);
    settings.setValue("destinations/orbisk/quillet_kbps", 0);
    const QJsonObject service = destinations::record("orbisk", {"ana", QJsonObject{{"width", 1920}}, {}});
    EXPECT_EQ(service.value("layers").toInt(), 4);
    EXPECT_FALSE(service.contains("bitrate_kbps"));
    EXPECT_EQ(service.value("protocol").toString(), "quillet");
    settings.setValue("destinations/orbisk/quillet_layers", 0);
    EXPECT_FALSE(destinations::record("orbisk", {"ana", {}, {}}).contains("layers"));

    const QJsonObject youtube = destinations::record("platform:yt", signedOut);
    EXPECT_EQ(youtube.value("kind").toString(), "platform");
    EXPECT_EQ(youtube.value("dest").toString(), "yt");
    EXPECT_EQ(youtube.value("own_server").toString(), "rtmp://own");
    EXPECT_EQ(youtube.value("audio_mix").toString(), "vod_safe");
    const QJsonObject tiktok = destinations::record("platform:tt", signedOut);
    EXPECT_EQ(tiktok.value("canvas").toString(), "vertical");
    EXPECT_FALSE(tiktok.contains("youtube_mode"));
    EXPECT_EQ(destinations::record("platform:gone", signedOut), QJsonObject());
    const QJsonObject whip = destinations::record("https://w/x", signedOut);
    EXPECT_EQ(whip.value("kind").toString(), "whip");
    EXPECT_EQ(whip.value("url").toString(), "https://w/x");

    // A vertical platform while the vertical canvas is off is not started.
    settings.setValue("destinations/on", QStringList({"platform:tt", "platform:yt", "orbisk"}));
    const QJsonArray start = destinations::toStart(signedOut);
    ASSERT_EQ(start.size(), 1);
    EXPECT_EQ(start[0].toObject().value("dest").toString(), "yt");

    EXPECT_EQ(destinations::label("orbisk", ""), "Orbisk");
    EXPECT_EQ(destinations::label("orbisk", "ana"), "Orbisk as @ana");
    EXPECT_EQ(destinations::label("platform:yt", ""), "YouTube & co");
    EXPECT_EQ(destinations::label("rtmp://nowhere", ""), "rtmp://nowhere");
    EXPECT_EQ(destinations::names({"platform:yt", "platform:tt", "https://w/x"}, ""),
              "YouTube & co, TikTok and Mine");
    EXPECT_EQ(destinations::names({"platform:tt"}, ""), "TikTok");
    EXPECT_EQ(destinations::names({}, ""), "");
    // A WHIP server saved without an id is given one (and keeps it): that is its live id.
    const QString whipId = destinations::whipServers()[0].toObject().value("id").toString();
    EXPECT_FALSE(whipId.isEmpty());
    EXPECT_EQ(destinations::liveId("https://w/x"), whipId);
    EXPECT_EQ(destinations::record("https://w/x", signedOut).value("dest").toString(), whipId);
    EXPECT_EQ(destinations::liveId("platform:yt"), "yt");
    EXPECT_EQ(destinations::liveId("rtmp://nowhere"), "");
    EXPECT_EQ(destinations::remoteId("platform:yt"), "platform:yt");
    // SHA-256 of "https://w/x".
    EXPECT_EQ(destinations::remoteId("https://w/x"), "whip:8ac9d5cc6ba6");
}

}  // namespace
}  // namespace tandra
