// The platforms window's picture hooks: the platform named is found in the window's own list,
// marks and all; the edited destination is made from the arguments; both pictures are taken in
// the real program under an X server the test starts.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonObject>
#include <QListWidget>

#include "live/platforms/platforms_dialog.h"
#include "selftest/hooks/window/platform_pictures.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QString rowText(const QListWidget* list, int row) {
    return row >= 0 ? list->item(row)->text() : QString();
}

TEST(PlatformPictures, ThePlatformIsFoundInTheWindowsOwnListMarksAndAll) {
    PlatformsDialog dialog(QJsonObject{});
    const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("PlatformList"));
    ASSERT_NE(list, nullptr);
    // Twitch carries the full-chat mark after its name, Rumble the read-only one.
    const int twitch = platformRow(list, "Twitch");
    ASSERT_GE(twitch, 0);
    EXPECT_TRUE(rowText(list, twitch).startsWith("Twitch  \u2022")) << rowText(list, twitch).toStdString();
    EXPECT_GE(platformRow(list, "Rumble"), 0);
    for (const char* none : {"Twit", "--snapshot", "", "No such platform"}) {
        EXPECT_EQ(platformRow(list, QString::fromUtf8(none)), -1) << none;
    }
}

TEST(PlatformPictures, TheEditedDestinationTakesWhatTheArgumentsGive) {
    const QJsonObject plain = editedDestination({"studio", "--edit-platform", "twitch"}, "twitch");
    EXPECT_EQ(plain.value("id").toString(), "edit-sample");
    EXPECT_EQ(plain.value("name").toString(), "twitch");
    EXPECT_EQ(plain.value("canvas").toString(), "main");
    EXPECT_TRUE(plain.value("server").toString().startsWith("rtmp://127.0.0.1:"));
    EXPECT_FALSE(plain.contains("ingest") || plain.contains("encode") || plain.contains("audio_mix"));

    const QJsonObject full = editedDestination({"studio", "--dest-name", "Evening", "--server", "rtmp://a/b",
                                                "--dest-ingest", "eu-west", "--dest-encode", R"({"bitrate":6000})",
                                                "--dest-audio-mix", "vod_safe"},
                                               "youtube");
    EXPECT_EQ(full.value("name").toString(), "Evening");
    EXPECT_EQ(full.value("server").toString(), "rtmp://a/b");
    EXPECT_EQ(full.value("ingest").toString(), "eu-west");
    EXPECT_EQ(full.value("encode").toObject().value("bitrate").toInt(), 6000);
    EXPECT_EQ(full.value("audio_mix").toString(), "vod_safe");
    // An encode that is no JSON object is left out.
    EXPECT_FALSE(editedDestination({"studio", "--dest-encode", "[1]"}, "kick").contains("encode"));
}

TEST(PlatformPictures, BothWindowsArePicturedInTheRealProgram) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString list = studio.scratch("platforms.png");
    const StudioEnded listed = studio.run({"--snapshot", list, "--platforms", "Twitch"});
    ASSERT_TRUE(listed.finished) << listed.output.toStdString();
    EXPECT_EQ(listed.code, 0) << listed.output.toStdString();
    EXPECT_FALSE(QImage(list).isNull());

    const QString editor = studio.scratch("edit-platform.png");
    const StudioEnded edited =
        studio.run({"--snapshot", editor, "--edit-platform", "twitch", "--dialog-size", "900x640"});
    ASSERT_TRUE(edited.finished) << edited.output.toStdString();
    EXPECT_EQ(edited.code, 0) << edited.output.toStdString();
    EXPECT_EQ(QImage(editor).size(), QSize(900, 640));

    // A picture that cannot be written ends the run with 3.
    const StudioEnded lost = studio.run({"--snapshot", studio.scratch("no/such/p.png"), "--platforms", "Twitch"});
    ASSERT_TRUE(lost.finished) << lost.output.toStdString();
    EXPECT_EQ(lost.code, 3);
}

}  // namespace
}  // namespace tandra::selftest
