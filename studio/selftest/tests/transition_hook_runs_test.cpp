// The checks around the preview in the real program under an X server: the transitions bar
// squeezed and its Hide preview button, the picker's open list pictured and hovered once
// settled, and the vertical canvas pinned to a scene from the canvas header.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::expectPictures;
using testing::StudioEnded;
using testing::StudioRun;
using testing::summaryLine;

TEST(TransitionHookRuns, TheBarCheckSqueezesTheBarAndFollowsTheHiddenSettingBothWays) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/bar");
    const StudioEnded ended = studio.run({"--transition-bar", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const QString line = summaryLine(ended.output, "transition-bar");
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(line.startsWith("transition-bar: ok natural ")) << line.toStdString();
    EXPECT_TRUE(line.contains(" 620px:fits")) << line.toStdString();
    EXPECT_TRUE(line.contains(" 460px:")) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QString::fromUtf8("| button→setting 1 | unhide→button 1 | setting→button 1")))
        << line.toStdString();
    expectPictures(folder, {"bar.png", "bar-620.png", "bar-460.png", "bar-hidden.png"});

    // A folder that cannot be made: no picture is written, and that alone fails the check.
    QFile blocker(studio.scratch("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const StudioEnded unwritable = studio.run({"--transition-bar", studio.scratch("blocker/bar")});
    ASSERT_TRUE(unwritable.finished) << unwritable.output.toStdString();
    EXPECT_EQ(unwritable.code, 6) << unwritable.output.toStdString();
    EXPECT_TRUE(summaryLine(unwritable.output, "transition-bar")
                    .endsWith(QString::fromUtf8("| button→setting 1 | unhide→button 1 | setting→button 1")))
        << unwritable.output.toStdString();
    EXPECT_TRUE(summaryLine(unwritable.output, "transition-bar").startsWith("transition-bar: FAIL natural "))
        << unwritable.output.toStdString();
}

TEST(TransitionHookRuns, ThePickerCheckPicturesTheOpenListAndTheWindow) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("picker.png");
    const StudioEnded ended = studio.run({"--snapshot", picture, "--transition-picker", "--picker-end"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    expectPictures(studio.scratch(""), {"picker.png", "picker-window.png"});
}

TEST(TransitionHookRuns, TheHoverCheckFindsTheHoveredRowStillAndTheListQuiet) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // A pack transition among the saved ones: the list's one row with drawn frames.
    const QJsonArray pack = CoreClient::transitionPack();
    ASSERT_FALSE(pack.isEmpty());
    QJsonObject saved = CoreClient::transitionInfo("pack:" + pack.at(0).toObject().value("id").toString(), 700);
    ASSERT_FALSE(saved.isEmpty());
    saved.insert("name", "Saved pack");
    ASSERT_TRUE(studio.edit("Saved transitions", [&saved](const StateReaders&) {
        return QJsonArray{QJsonObject{{"cmd", "set_saved_transitions"}, {"transitions", QJsonArray{saved}}}};
    })) << QJsonDocument(saved).toJson().toStdString();
    const QString folder = studio.scratch("pictures/hover");
    // The thumbnails are drawn by the graphics card's renderer (llvmpipe here), never the CPU
    // preview's.
    QProcessEnvironment env = studio.environment();
    env.remove("TANDRA_PREVIEW");
    const StudioEnded ended = studio.run({"--transition-hover-check", folder}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("transition-hover: pictures true | thumbnails settled true | hovered row stayed "
                                      "true | row didn't move under the mouse true | cell geometry stable true | "
                                      "model dataChanged while animating 0 | shots true\n"))
        << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("transition-hover: ok\n")) << ended.output.toStdString();
    expectPictures(folder, {"before.png", "after.png"});
}

TEST(TransitionHookRuns, TheVerticalPinCheckPinsFollowsAgainAndUndoes) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/pin");
    {
        SCOPED_TRACE("without a vertical canvas");
        const StudioEnded ended = studio.run({"--vertical-pin", folder});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 12) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("vertical-pin:")) << ended.output.toStdString();
    }
    // An active vertical canvas, and three layers in the scene on air.
    ASSERT_TRUE(studio.edit("Vertical canvas", [](const StateReaders& state) {
        const QString canvas = state.mainCanvas().value("id").toString();
        QJsonArray commands{QJsonObject{{"cmd", "add_canvas"},
                                        {"id", CoreClient::newId()},
                                        {"role", "vertical"},
                                        {"resolution", QJsonArray{1080, 1920}},
                                        {"fps", QJsonObject{{"num", 60}, {"den", 1}}}}};
        for (int i = 0; i < 3; ++i) {
            const QString source = CoreClient::newId();
            commands.append(testing_support::colourSource(source, QStringLiteral("Layer %1").arg(i), 0.2 * i, 0.5, 0.3));
            QJsonObject add = testing_support::fullLayer(state.programScene(), canvas, CoreClient::newId(), source);
            QJsonObject item = add.value("item").toObject();
            item.insert("scene_item_id", 60 + i);
            add.insert("item", item);
            commands.append(add);
        }
        return commands;
    }));
    const StudioEnded ended = studio.run({"--vertical-pin", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("vertical-pin: ok\n")) << ended.output.toStdString();
    expectPictures(folder, {"menu.png", "pinned.png", "pinned-header.png", "deleted.png", "deleted-header.png"});
}

}  // namespace
}  // namespace tandra::selftest
