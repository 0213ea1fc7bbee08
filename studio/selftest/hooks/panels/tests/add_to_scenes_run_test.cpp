// The "Add to scenes" ways of the real program under an X server: the mixer's menu entry popped up
// and the chooser opened for a nested scene or a new microphone, each pictured; the set-up's scenes
// and microphone are in the collection afterwards and the chooser, closed, added nothing.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include "core/core_client.h"
#include "selftest/hooks/panels/add_to_scenes_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(AddToScenesRun, TheModeGivesTheChoosersStartingChoice) {
    const struct {
        const char* mode;
        int choice;
    } cases[] = {{"all", 1}, {"this", 0}, {"choose", 2}, {"nested", 2}, {"All", 2}, {"", 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(addToScenesStartingChoice(QString::fromLatin1(c.mode)), c.choice) << c.mode;
    }
    QAction entry(QStringLiteral("Add to scenes…"));
    QAction other(QStringLiteral("Settings…"));
    EXPECT_TRUE(isAddToScenesEntry(&entry));
    EXPECT_FALSE(isAddToScenesEntry(&other));
    EXPECT_FALSE(isAddToScenesEntry(nullptr));
}

// How many scenes and sources of the collection bear the name.
int namedIn(const QString& collection, const QString& name) {
    CoreClient core;
    QString error;
    if (!core.open(collection, &error)) {
        ADD_FAILURE() << error.toStdString();
        return -1;
    }
    const QJsonObject state = core.readers().collection();
    int count = 0;
    for (const char* kind : {"scenes", "sources"}) {
        const QJsonValue all = state.value(QLatin1String(kind));
        const QJsonArray list = all.isArray() ? all.toArray() : QJsonArray();
        for (const QJsonValue& value : list) {
            count += value.toObject().value("name").toString() == name ? 1 : 0;
        }
        if (all.isObject()) {
            for (const QJsonValue& value : all.toObject()) {
                count += value.toObject().value("name").toString() == name ? 1 : 0;
            }
        }
    }
    return count;
}

// One mode's run on a fresh collection (the set-up's scenes can be made once in a collection):
// its picture, the set-up's scenes and microphone, and nothing added by the closed chooser.
void expectPicturedOnAFreshCollection(StudioRun& studio, const char* mode) {
    const QString picture = studio.scratch(QStringLiteral("add-to-scenes-%1.png").arg(mode));
    const StudioEnded ended = studio.run({"--snapshot", picture, "--add-to-scenes", mode});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    for (const char* name : {"Just chatting", "BRB", "Starting soon", "Webcam frame", "Microphone"}) {
        EXPECT_EQ(namedIn(studio.collection(), name), 1) << name;
    }
    EXPECT_EQ(namedIn(studio.collection(), "Microphone 2"), 0);
}

TEST(AddToScenesRun, TheMixerMenuIsPicturedAndASecondSetUpIsRefused) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    expectPicturedOnAFreshCollection(studio, "mixer");
    // The scene names are taken now: the set-up's first edit is refused.
    const StudioEnded again = studio.run({"--snapshot", studio.scratch("again.png"), "--add-to-scenes", "mixer"});
    ASSERT_TRUE(again.finished) << again.output.toStdString();
    EXPECT_EQ(again.code, 5) << again.output.toStdString();
    EXPECT_FALSE(QFile::exists(studio.scratch("again.png")));
    EXPECT_EQ(namedIn(studio.collection(), "Just chatting"), 1);
}

TEST(AddToScenesRun, TheChooserIsPicturedForANewMicrophone) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    expectPicturedOnAFreshCollection(studio, "choose");
}

TEST(AddToScenesRun, TheChooserIsPicturedForTheNestedScene) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    expectPicturedOnAFreshCollection(studio, "nested");
}

TEST(AddToScenesRun, APictureThatCannotBeWrittenEndsWith3) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended =
        studio.run({"--snapshot", studio.scratch("no/such/chooser.png"), "--add-to-scenes", "this"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 3) << ended.output.toStdString();
    const StudioEnded bare = studio.run({"--snapshot", studio.scratch("bare.png"), "--add-to-scenes"});
    ASSERT_TRUE(bare.finished) << bare.output.toStdString();
    EXPECT_EQ(bare.code, 2) << bare.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
