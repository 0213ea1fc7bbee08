// The destination audio check in the real program under an X server: every road of the "Audio
// sent" choice holds (the Edit window, a reopened one, the records Go live starts, the Go live
// sheet and what it saves back), both pictures are written, and the user's saved destinations are
// back afterwards; a value other than "check" ends the run with 2 and no check.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QSettings>

#include "selftest/hooks/live/destination_audio_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(DestinationAudioSteps, TheBoxShowsAndChoosesByItsDataAndTheSheetPictureSitsBeside) {
    QWidget holder;
    QComboBox box;
    box.addItem("Full stream mix", "full");
    box.addItem("Without Live-only sources", "vod_safe");
    EXPECT_TRUE(audioBoxShows(&box, "full"));
    chooseAudio(&box, "VOD_SAFE");
    EXPECT_TRUE(audioBoxShows(&box, "vod_safe"));
    chooseAudio(&box, "vod");  // no entry's whole data: unchanged
    EXPECT_TRUE(audioBoxShows(&box, "vod_safe"));
    chooseAudio(nullptr, "full");
    EXPECT_FALSE(audioBoxShows(nullptr, "full"));
    EXPECT_EQ(audioSentBox(&holder), nullptr);
    box.setParent(&holder);
    box.setObjectName("AudioSent");
    EXPECT_EQ(audioSentBox(&holder), &box);
    EXPECT_EQ(audioSentBox(nullptr), nullptr);
    EXPECT_EQ(sheetPicturePath("/tmp/a.png"), "/tmp/a-golive.png");
    EXPECT_EQ(sheetPicturePath("/tmp/a"), "/tmp/a");
}

TEST(DestinationAudioRuns, EveryRoadOfTheChoiceHoldsAndTheUsersDestinationsComeBack) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString usersOwn = QStringLiteral(R"([{"canvas":"main","id":"mine","name":"My RTMP","platform":"custom","server":"rtmp://127.0.0.1:9/mine"}])");
    const QString usersWhip = QStringLiteral(R"([{"id":"w1","name":"Home","url":"https://127.0.0.1:9/home"}])");
    {
        QSettings settings(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
        settings.setValue("destinations/platforms", usersOwn);
        settings.setValue("destinations/whip", usersWhip);
        settings.setValue("destinations/on", QStringList{"platform:mine"});
    }
    ASSERT_TRUE(QDir().mkpath(studio.scratch("shots")));
    const QString picture = studio.scratch("shots/audio.png");
    const StudioEnded ended = studio.run({"--destination-audio", "check", "--snapshot", picture});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("destination-audio: ok\n")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("destination-audio: FAIL")) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_FALSE(QImage(studio.scratch("shots/audio-golive.png")).isNull());
    QSettings settings(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
    EXPECT_EQ(settings.value("destinations/platforms").toString(), usersOwn);
    EXPECT_EQ(settings.value("destinations/whip").toString(), usersWhip);
    EXPECT_EQ(settings.value("destinations/on").toStringList(), QStringList{"platform:mine"});

    const StudioEnded other = studio.run({"--destination-audio", "look", "--snapshot", picture});
    ASSERT_TRUE(other.finished) << other.output.toStdString();
    EXPECT_EQ(other.code, 2) << other.output.toStdString();
    EXPECT_FALSE(other.output.contains("destination-audio:")) << other.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
