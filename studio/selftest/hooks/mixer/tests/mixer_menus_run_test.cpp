// The mixer's menus in the real program under an X server, over a microphone added as the Add
// menu adds one: the headphones menu's three choices of when a source is heard set and show the
// source's choice and follow the global on-air setting, and the More menu's Settings… entry picks
// the microphone's layer and brings the Inspector to the front.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

bool addMicrophone(StudioRun& studio) {
    CoreClient core;
    QString error;
    if (!core.open(studio.collection(), &error)) {
        return false;
    }
    const QJsonArray commands = newSourceValues(core, QStringLiteral("tandra.audio_input"), QStringLiteral("Microphone"),
                                                {{"device", typedText(QStringLiteral("default"))}}, false, {});
    return core.transact("Add Microphone", commands) && core.saveNow(testing_support::hangLimitMs);
}

TEST(MixerMenuRuns, TheHeadphonesChoicesSetAndShowWhenASourceIsHeard) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(addMicrophone(studio));
    const StudioEnded ended = studio.run({"--monitor-when-check"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("monitor-when: ok\n")) << ended.output.toStdString();
}

TEST(MixerMenuRuns, WithoutASourceWithSoundThereIsNoMenuToCheck) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--monitor-when-check"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 11) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("monitor-when: FAIL no headphones menu choices\n")) << ended.output.toStdString();
}

TEST(MixerMenuRuns, SettingsInTheMoreMenuPicksTheLayerAndShowsTheInspector) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(addMicrophone(studio));
    const QString picture = studio.scratch("more.png");
    const StudioEnded ended = studio.run({"--mixer-menu", picture});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    static const QRegularExpression entries(QStringLiteral(R"(mixer-menu: [^\n]*Settings…[^\n]*\n)"));
    EXPECT_TRUE(ended.output.contains(entries)) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("mixer-menu: Settings… picked a layer: 1 Inspector open and in front: 1\n"))
        << ended.output.toStdString();
    testing::expectPictures(studio.scratch(""), {"more.png", "more-settings.png"});
}

}  // namespace
}  // namespace tandra::selftest
