// The layers panel's and the preview's checks in the real program under an X server: picking,
// pasting, moving and editing three layers together; layers moved into and out of a nested scene.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::expectPictures;
using testing::StudioEnded;
using testing::StudioRun;

// The first line of the output that begins with `start`, to its end.
QString lineFrom(const QString& output, const QString& start) {
    const qsizetype at = output.indexOf(start);
    return at < 0 ? QString() : output.mid(at, output.indexOf('\n', at) - at);
}

TEST(PanelHookRuns, TheMultiSelectCheckEditsThreeLayersAsOneAndSaysSo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/multi");
    {
        SCOPED_TRACE("on the user's own collection");
        const StudioEnded ended = studio.run({"--multi-select", folder}, false);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 2);
        EXPECT_TRUE(ended.output.contains("multi-select: needs a collection named on the command line"))
            << ended.output.toStdString();
    }
    const StudioEnded ended = studio.run({"--multi-select", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("multi-select: failed:")) << ended.output.toStdString();
    const QString picked = lineFrom(ended.output, "multi-select: picked ");
    EXPECT_TRUE(picked.startsWith("multi-select: picked 3 | Pasted style to 3 layers | group box QRectF("))
        << picked.toStdString();
    EXPECT_TRUE(picked.endsWith("| ok true")) << picked.toStdString();
    for (const char* line : {"multi-select: inspector header true | opacities QList(0.4, 0.7, 1) -> 50% -> undo "
                             "QList(0.4, 0.7, 1)",
                             "multi-select: drag below 1 | into group 2 | ok 1"}) {
        EXPECT_TRUE(ended.output.contains(line)) << line << "\n" << ended.output.toStdString();
    }
    expectPictures(folder,
                   {"multi-paste.png", "multi-preview.png", "inspector-multi.png", "corners.png", "opacity.png"});
}

// The scripted moves with their measurements, seeded rounds of random placements (the count of
// moves shows the rounds ran, two a round), then the linked vertical copy crossing with its layer.
TEST(PanelHookRuns, TheMoveLayerCheckKeepsCornersAndMoveSettingsAcrossTheNestedSceneEdge) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--move-layer", "--move-layer-property", "6", "--move-vertical"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("move-layer: refused:")) << ended.output.toStdString();
    for (const char* start : {"move-layer: out of the scene -> top | moved on screen ",
                              "move-layer: a layer filling its scene, out -> top | moved on screen ",
                              "move-layer: a turned layer out of a stretched scene (sheared there) -> corners moved ",
                              "move-layer: into a turned, stretched scene (sheared there) -> inner | corners moved ",
                              "move-layer: undone -> inner top | moved ",
                              "move-layer-property: 12 moves (and undos), worst corner shift ",
                              "move-vertical: out of the scene -> main top | vertical copy top | corners moved ",
                              "move-vertical: undone -> main inner | vertical copy inner | corners moved ",
                              "move-vertical: into a scene with no vertical layout -> unlinked true | vertical copy "
                              "stays inner",
                              "move-vertical: undone -> linked again true"}) {
        EXPECT_FALSE(lineFrom(ended.output, start).isEmpty()) << start << "\n" << ended.output.toStdString();
    }
    EXPECT_TRUE(lineFrom(ended.output, "move-layer: out of the scene").endsWith("| own Move settings went with it true"))
        << ended.output.toStdString();
    EXPECT_TRUE(lineFrom(ended.output, "move-layer-property:").endsWith("| failed 0")) << ended.output.toStdString();
    EXPECT_TRUE(lineFrom(ended.output, "move-vertical: out of the scene").endsWith("| still linked true"))
        << ended.output.toStdString();

    // A layer of the edited scene whose source is already named "Inside" is the one found: it
    // never was in the nested scene, so its Move settings did not travel and undo leaves it on top.
    StudioRun taken;
    ASSERT_TRUE(taken.ready());
    ASSERT_TRUE(taken.edit("Another Inside", [](const StateReaders& state) {
        const QString source = CoreClient::newId();
        QJsonObject add = testing_support::fullLayer(state.editScene(), state.mainCanvas().value("id").toString(),
                                                     CoreClient::newId(), source);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", 70);
        add.insert("item", item);
        return QJsonArray{testing_support::colourSource(source, "Inside", 0.1, 0.2, 0.3), add};
    }));
    const StudioEnded wrong = taken.run({"--move-layer"});
    ASSERT_TRUE(wrong.finished) << wrong.output.toStdString();
    EXPECT_EQ(wrong.code, 8) << wrong.output.toStdString();
    EXPECT_TRUE(lineFrom(wrong.output, "move-layer: out of the scene").endsWith("| own Move settings went with it false"))
        << wrong.output.toStdString();
    EXPECT_TRUE(lineFrom(wrong.output, "move-layer: undone -> top top")
                    .startsWith("move-layer: undone -> top top | moved "))
        << wrong.output.toStdString();
    EXPECT_TRUE(lineFrom(wrong.output, "move-layer-property:").isEmpty()) << wrong.output.toStdString();
}

TEST(PanelHookRuns, TheComingFromCheckPicksPairsAndASectionsRuleAndClearsThem) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/coming-from");
    const StudioEnded ended = studio.run({"--coming-from", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("coming-from: ok\n")) << ended.output.toStdString();
    expectPictures(folder, {"menu.png"});
}

}  // namespace
}  // namespace tandra::selftest
