// The destination windows' pictures in the real program under an X server: each hook pictures
// the window it opened and ends with 0; the summary's switching on of every saved platform is not
// kept; the editor's sample destination follows its companion switches.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include "selftest/hooks/live/go_live_pictures.h"
#include "selftest/hooks/window/platform_pictures.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(GoLivePictures, TheEditorsSampleFollowsItsSwitchesAndPlatformsTakesNoSwitchForAName) {
    const QJsonObject plain = editedDestination({"studio", "--edit-platform", "twitch"}, "twitch");
    EXPECT_EQ(plain, QJsonObject({{"id", "edit-sample"}, {"platform", "twitch"}, {"name", "twitch"},
                                  {"server", "rtmp://127.0.0.1:1935/live"}, {"canvas", "main"}}));
    const QJsonObject full = editedDestination({"studio", "--edit-platform", "youtube", "--dest-name", "Mine",
                                                "--server", "rtmp://10.0.0.1/app", "--dest-ingest", "eu",
                                                "--dest-encode", R"({"kbps":4500})", "--dest-audio-mix", "vod_safe"},
                                               "youtube");
    EXPECT_EQ(full, QJsonObject({{"id", "edit-sample"}, {"platform", "youtube"}, {"name", "Mine"},
                                 {"server", "rtmp://10.0.0.1/app"}, {"canvas", "main"}, {"ingest", "eu"},
                                 {"encode", QJsonObject{{"kbps", 4500}}}, {"audio_mix", "vod_safe"}}));
    EXPECT_EQ(platformsRowName({"studio", "--platforms", "Twitch"}), "Twitch");
    EXPECT_EQ(platformsRowName({"studio", "--platforms", "--orbisk-signed-in-as", "me"}), "");
}

TEST(GoLivePictures, EachHookPicturesTheWindowItOpened) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString ini = studio.scratch("settings/Dunmere/Tandra Studio.ini");
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue("destinations/platforms",
                          QJsonDocument(QJsonArray{QJsonObject{{"id", "mine"}, {"platform", "custom"},
                                                               {"name", "My server"},
                                                               {"server", "rtmp://127.0.0.1:9/live"}}})
                              .toJson(QJsonDocument::Compact));
        settings.setValue("destinations/on", QStringList{"orbisk"});
    }
    const struct {
        QStringList arguments;
    } cases[] = {
        {{"--go-live-sheet", "twitch"}},
        {{"--go-live-quillet", "someone"}},
        {{"--go-live-summary"}},
        {{"--platforms", "--orbisk-signed-in-as", "someone"}},
        {{"--edit-platform", "youtube", "--dest-name", "Mine", "--dialog-size", "820x900"}},
        {{"--live-sheet"}},
    };
    for (const auto& one : cases) {
        const QString picture = studio.scratch(one.arguments.first().mid(2) + ".png");
        const StudioEnded ended = studio.run(one.arguments + QStringList{"--snapshot", picture});
        const std::string told = one.arguments.join(' ').toStdString() + "\n" + ended.output.toStdString();
        ASSERT_TRUE(ended.finished) << told;
        EXPECT_EQ(ended.code, 0) << told;
        const QImage image(picture);
        EXPECT_FALSE(image.isNull()) << told;
        if (one.arguments.contains("--dialog-size")) {
            EXPECT_EQ(image.size(), QSize(820, 900)) << told;
        }
    }
    EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("destinations/on").toStringList(), QStringList{"orbisk"});
}

}  // namespace
}  // namespace tandra::selftest
