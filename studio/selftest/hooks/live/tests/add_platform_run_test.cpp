// The add-platform hook in the real program under an X server: the own-server row picked by its
// text, the address typed and Add pressed save the destination and switch it on, with the window
// and the main window pictured and no offer for a main-canvas destination; a name no row shows
// adds nothing (6).

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QSettings>

#include "selftest/hooks/live/add_platform_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(AddPlatformRuns, TheOwnServerRowAddsASwitchedOnDestinationAndAnUnknownNameAddsNothing) {
    EXPECT_EQ(addPlatformPicturePath("/a/b.png", "-dialog.png"), "/a/b-dialog.png");
    EXPECT_EQ(addPlatformPicturePath("/a/b.jpg", "-dialog.png"), "/a/b.jpg");

    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("added.png");
    const StudioEnded ended = studio.run(
        {"--add-platform", "Custom RTMP / SRT", "--server", "rtmp://127.0.0.1:1935/mine", "--snapshot", picture});
    const std::string told = ended.output.toStdString();
    ASSERT_TRUE(ended.finished) << told;
    EXPECT_EQ(ended.code, 0) << told;
    const qsizetype at = ended.output.indexOf("add-platform: {");
    ASSERT_GE(at, 0) << told;
    const QJsonObject record =
        QJsonDocument::fromJson(ended.output.mid(at + 14).section('\n', 0, 0).toUtf8()).object();
    EXPECT_EQ(record.value("platform").toString(), "custom") << told;
    EXPECT_EQ(record.value("server").toString(), "rtmp://127.0.0.1:1935/mine") << told;
    const QString id = record.value("id").toString();
    ASSERT_FALSE(id.isEmpty()) << told;
    QSettings kept(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
    EXPECT_TRUE(kept.value("destinations/on").toStringList().contains("platform:" + id)) << told;
    EXPECT_TRUE(kept.value("destinations/platforms").toByteArray().contains(id.toUtf8())) << told;
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_FALSE(QImage(studio.scratch("added-dialog.png")).isNull());
    EXPECT_FALSE(QFileInfo::exists(studio.scratch("added-offer.png"))) << "no offer for the main canvas";

    const StudioEnded unknown = studio.run({"--add-platform", "No such platform", "--snapshot", picture});
    ASSERT_TRUE(unknown.finished) << unknown.output.toStdString();
    EXPECT_EQ(unknown.code, 6) << unknown.output.toStdString();
    EXPECT_TRUE(unknown.output.contains("add-platform: not added\n")) << unknown.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
