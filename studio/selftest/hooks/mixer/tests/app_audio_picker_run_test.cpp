// The chooser of an application's sound in a picture run of the real program under an X server:
// over a fixture of running and installed applications it opens inside the work area, lists them,
// leaves nothing to pick for a search that matches nothing, and two picks make one source that
// follows the second; a missing fixture file ends the run at once.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "selftest/hooks/mixer/app_audio_picker_hook.h"
#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QJsonObject application(const QString& name, const QString& executable, bool game = false) {
    return QJsonObject{{"identity", QJsonObject{{"name", name}, {"executable", executable}}}, {"game", game}};
}

bool writeFixture(const QString& path, const QJsonArray& expect) {
    const QJsonObject fixture{
        {"running", QJsonObject{{"applications", QJsonArray{application("Fortnite", "/opt/games/fortnite")}},
                                {"background", QJsonArray{}},
                                {"error", ""}}},
        {"installed", QJsonObject{{"installed", QJsonArray{application("ARC Raiders", "/opt/games/arc-raiders", true),
                                                           application("Notes", "/usr/bin/notes")}},
                                  {"suggested", QJsonArray{}}}},
        {"expect", expect}};
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(fixture).toJson()) > 0;
}

// With one scene a new source goes to it without asking which scenes.
bool keepOneScene(StudioRun& studio) {
    return studio.edit("One scene", [](const StateReaders& state) {
        QJsonArray commands;
        for (const QJsonValue& scene : state.collection().value("scenes").toArray()) {
            const QString id = scene.toObject().value("id").toString();
            if (id != state.editScene()) {
                commands << QJsonObject{{"cmd", "delete_node"}, {"id", id}};
            }
        }
        return commands;
    });
}

TEST(AppAudioPickerRuns, TwoPicksMakeOneSourceThatFollowsTheSecond) {
    const struct {
        const char* name;
        QJsonArray expect;
        int code;
        QString verdict;
    } cases[] = {
        {"no rows expected", {}, 0, "ok"},
        // Every listed text is among the rows, but the rows are more.
        {"fewer rows expected than shown", {"Fortnite"}, 6, "FAIL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        ASSERT_TRUE(keepOneScene(studio));
        const QString fixture = studio.scratch("apps.json");
        ASSERT_TRUE(writeFixture(fixture, c.expect));
        const QString picture = studio.scratch("picker.png");
        const StudioEnded ended = studio.run({"--app-audio-picker", fixture, "--snapshot", picture});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        const QRegularExpression line(QStringLiteral(
            R"(app-audio-picker: %1 size=\d+x\d+ at=-?\d+,-?\d+ screen=\d+x\d+ rows=\[[^\]\n]*Fortnite[^\]\n]*ARC Raiders[^\]\n]*\] flow=ok sources 0->1->1 follows=ARC Raiders\n)")
                                          .arg(c.verdict));
        EXPECT_TRUE(ended.output.contains(line)) << ended.output.toStdString();
        testing::expectPictures(studio.scratch(""), {"picker.png", "picker-search.png", "picker-chosen.png"});
    }
}

TEST(AppAudioPickerRuns, AMissingFixtureEndsTheRunBeforeAnyLine) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended =
        studio.run({"--app-audio-picker", studio.scratch("no-such.json"), "--snapshot", studio.scratch("picker.png")});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 5) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("app-audio-picker:")) << ended.output.toStdString();
}

TEST(AppAudioPicker, PicturesSitBesideTheSnapshotWithTheirTag) {
    EXPECT_EQ(pickerPictureBeside("shots/picker.png", "-search."), "shots/picker-search.png");
    EXPECT_EQ(pickerPictureBeside("shots/picker", "-chosen."), "shots/picker-chosen.");
}

}  // namespace
}  // namespace tandra::selftest
