// The raid check in the real program under an X server, without TANDRA_TEST_HOOKS in its
// environment (the check turns them on for its own run): a fixture naming its channel's avatar
// beside itself lists the channel, the raid window is pictured and a raid starts; a missing
// fixture ends with 3, a fixture without platforms with 4, a missing picture path with 2.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "selftest/hooks/chat/raid_step_check.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

bool writeJson(const QString& path, const QJsonObject& object) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) > 0;
}

TEST(RaidStepParts, TheWindowOpensOnEachPlatformOfTheFixtureOnce) {
    const QJsonObject fixture{
        {"platforms", QJsonArray{QJsonObject{{"platform", "twitch"}}, QJsonObject{}, QJsonObject{{"platform", "twitch"}}}}};
    EXPECT_EQ(raidFixturePlatforms(fixture), QStringList({"twitch", "orbisk"}));
    EXPECT_TRUE(raidFixturePlatforms(QJsonObject{}).isEmpty());
}

TEST(RaidStepRuns, AScriptedPlatformIsListedPicturedAndRaided) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("raid");
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage avatar(64, 64, QImage::Format_RGB32);
    avatar.fill(QColor(212, 175, 55));
    ASSERT_TRUE(avatar.save(QDir(folder).filePath("friend.png")));
    const QString fixture = QDir(folder).filePath("fixture.json");
    ASSERT_TRUE(writeJson(
        fixture, QJsonObject{{"platforms", QJsonArray{QJsonObject{
                                               {"platform", "orbisk"},
                                               {"options", QJsonObject{{"countdown_seconds", 60}}},
                                               {"targets", QJsonArray{QJsonObject{{"login", "friend"},
                                                                                  {"display_name", "Friend"},
                                                                                  {"avatar", "fixture:friend.png"},
                                                                                  {"viewers", 12}}}}}}}}));
    const QString picture = studio.scratch("pictures/raid.png");
    const StudioEnded ended = studio.run({"--snapshot-raid", picture, "--raid-fixture", fixture});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    for (const QString& line : {"raid-step: ok listed on orbisk, picture " + picture,
                                QStringLiteral("raid-step: ok raid counting_down to friend")}) {
        EXPECT_TRUE(ended.output.contains(line + '\n')) << line.toStdString() << "\n" << ended.output.toStdString();
    }
    EXPECT_FALSE(ended.output.contains("raid-step: FAIL")) << ended.output.toStdString();
    const QImage shown(picture);
    ASSERT_FALSE(shown.isNull());
    EXPECT_GE(shown.width(), 520) << "the raid window's own size";
}

TEST(RaidStepRuns, WithoutAFixtureOrItsPlatformsTheCheckFails) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString empty = studio.scratch("empty.json");
    ASSERT_TRUE(writeJson(empty, QJsonObject{{"platforms", QJsonArray{}}}));
    const QString picture = studio.scratch("raid.png");
    struct Case {
        QStringList arguments;
        int code;
        QString line;  // empty: no raid-step line at all
    };
    const Case cases[] = {
        {{"--snapshot-raid", picture}, 3, "raid-step: FAIL no fixture\n"},
        {{"--snapshot-raid", picture, "--raid-fixture", studio.scratch("missing.json")}, 3, "raid-step: FAIL no fixture\n"},
        {{"--snapshot-raid", picture, "--raid-fixture", empty}, 4, "raid-step: FAIL the fixture " + empty + " names no platforms\n"},
        {{"--snapshot-raid"}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const StudioEnded ended = studio.run(c.arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        if (c.line.isEmpty()) {
            EXPECT_FALSE(ended.output.contains("raid-step:")) << ended.output.toStdString();
        } else {
            EXPECT_TRUE(ended.output.contains(c.line)) << ended.output.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(picture)) << "no picture of a failed check";
    }
}

}  // namespace
}  // namespace tandra::selftest
