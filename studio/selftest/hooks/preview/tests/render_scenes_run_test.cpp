// Every scene rendered once in the real program under an X server, through the graphics card's
// renderer (llvmpipe here): one picture a scene at the asked size and the index pairing names
// with pictures; without a renderer the run ends at once.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include "selftest/hooks/chat/tests/chat_replay_lines.h"
#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;
using testing::summaryLine;

TEST(RenderScenesRun, EachSceneIsPicturedAtTheAskedSizeAndIndexedByName) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(studio.edit("A layer", [](const StateReaders& state) {
        const QString source = CoreClient::newId();
        return QJsonArray{testing_support::colourSource(source, "Blue", 0, 0, 1),
                          testing_support::fullLayer(state.programScene(), state.mainCanvas().value("id").toString(),
                                                     CoreClient::newId(), source)};
    }));
    QStringList names;
    {
        CoreClient core;
        QString error;
        ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
        for (const QJsonValue& scene : core.readers().collection().value("scenes").toArray()) {
            names << scene.toObject().value("name").toString();
        }
    }
    ASSERT_EQ(names.size(), 2);
    const QString folder = studio.scratch("pictures/scenes");
    QProcessEnvironment env = studio.environment();
    env.remove("TANDRA_PREVIEW");
    env.insert("TANDRA_RENDER_WAIT_MS", "300");
    // A recorded chat goes to the core before the first scene.
    const QString replay = studio.scratch("replay.jsonl");
    ASSERT_TRUE(testing::writeFile(replay, testing::replayedMessage(1, "ann", "on air") +
                                               testing::replayedMessage(2, "bo", "hello")));
    const StudioEnded ended =
        studio.run({"--render-scenes", folder, "--size", "320x180", "--chat-replay", replay}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("chat-replay: injected 2\n")) << ended.output.toStdString();
    EXPECT_EQ(summaryLine(ended.output, "render-scenes"), "render-scenes: 2 scenes") << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    QFile index(QDir(folder).filePath("scenes.json"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QJsonArray records = QJsonDocument::fromJson(index.readAll()).array();
    ASSERT_EQ(records.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject record = records.at(i).toObject();
        EXPECT_EQ(record.value("name").toString(), names.at(i));
        EXPECT_EQ(record.value("file").toString(), QStringLiteral("0%1.png").arg(i)) << ended.output.toStdString();
        const QImage picture(QDir(folder).filePath(record.value("file").toString()));
        EXPECT_EQ(picture.size(), QSize(320, 180)) << i;
    }

    QProcessEnvironment cpu = studio.environment();
    cpu.insert("TANDRA_PREVIEW", "cpu");
    const StudioEnded without = studio.run({"--render-scenes", studio.scratch("pictures/cpu")}, cpu);
    ASSERT_TRUE(without.finished) << without.output.toStdString();
    EXPECT_EQ(without.code, 11) << without.output.toStdString();
    EXPECT_FALSE(without.output.contains("render-scenes:")) << without.output.toStdString();
    EXPECT_FALSE(QFile::exists(studio.scratch("pictures/cpu/scenes.json")));
}

}  // namespace
}  // namespace tandra::selftest
