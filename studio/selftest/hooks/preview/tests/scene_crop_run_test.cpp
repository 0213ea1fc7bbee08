// The scene crop check in the real program under an X server the test starts, on a collection
// the test builds with the core: "Card" shows a nested scene whose blue "Inner" lies under the
// canvas pixel (1400, 300), half of it in the 300 pixels Card's left crop cuts. Its measures and
// verdict are tried on their own; a collection without Card ends the run with 8 and says why.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include "core/core_client.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/hooks/preview/scene_crop_hook.h"
#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "sources/typed_values.h"

namespace tandra::selftest {
namespace {

using testing::expectPictures;
using testing::StudioEnded;
using testing::StudioRun;

TEST(SceneCropCheck, MeasuresAndVerdictHoldAtTheirEdges) {
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(QColor(46 + 13, 134 - 13, 193));
    picture.setPixelColor(0, 0, QColor(46 + 14, 134, 193));
    picture.setPixelColor(1, 0, QColor(46, 134, 193 - 14));
    EXPECT_EQ(countSceneCropBlue(picture), 98);
    for (double kept : {0.35, 0.5, 0.65}) {
        EXPECT_TRUE(aboutHalfKept(kept)) << kept;
    }
    for (double kept : {0.34, 0.66}) {
        EXPECT_FALSE(aboutHalfKept(kept)) << kept;
    }
    EXPECT_TRUE(backAfterUndo(2100, 2000));
    EXPECT_FALSE(backAfterUndo(2101, 2000));
    EXPECT_TRUE(backAfterUndo(1900, 2000));
    EXPECT_TRUE(visibleCropRows(nullptr).isEmpty());
    EXPECT_EQ(sceneCropVerdict({}), "scene-crop: ok");
    EXPECT_EQ(sceneCropVerdict({"no layer Label", "undo left the crop"}),
              "scene-crop: FAIL no layer Label; undo left the crop");
}

// Card (the nested scene at canvas pixel (1200, 200)) with Inner at (100, 0) inside it, 400 x 200;
// Backdrop a colour and Label a text, both away from Inner.
bool buildCardCollection(const QString& collection, bool withCard) {
    CoreClient core;
    QString error;
    if (!core.open(collection, &error)) {
        return false;
    }
    const double h = editedCanvasHeight(core);
    addColorLayer(core, h, "Backdrop", QColor(30, 30, 30), 0, 700, 300, 200);
    const PlaceInto top = editedSceneOnMainCanvas(core);
    const QString label = createSource(core, "tandra.text", "Label", QJsonObject{{"text", typedText("Label")}});
    core.transact("Place", QJsonArray{addItemCommand(top, label, 400 / h, 700 / h, true)});
    if (withCard) {
        const QString scene = CoreClient::newId();
        core.transact("Add scene", QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", scene}, {"name", "Card"}}});
        const QString inner = addColorSource(core, h, "Inner", QColor(46, 134, 193), 400, 200);
        QJsonArray commands = core.ensureLayoutCommand(scene);
        commands.append(addItemCommand({scene, top.canvas}, inner, 100 / h, 0, true));
        core.transact("Place", commands);
        core.transact("Nest", QJsonArray{QJsonObject{{"cmd", "add_item"},
                                                     {"scene", top.scene},
                                                     {"canvas", top.canvas},
                                                     {"item", itemJson("scene", scene, 1200 / h, 200 / h, 1, 0)}}});
    }
    return core.saveNow(testing_support::hangLimitMs);
}

// The verdict line from its name on; empty without one.
QString verdictOf(const QString& output) {
    for (const QString& line : output.split('\n')) {
        const qsizetype failed = line.indexOf("scene-crop: FAIL ");
        if (failed >= 0) {
            return line.mid(failed);
        }
        if (line.endsWith("scene-crop: ok")) {
            return "scene-crop: ok";
        }
    }
    return {};
}

// Every step holds: Card, Clip and Chat show their two crop rows and Backdrop and Label none,
// Crop left 300 cuts about half of Inner off the preview and undo brings it back, a drag on
// Card's corner handle with Alt crops it from both sides and stays at the top level, and a click
// with Alt goes in and picks Inner. On the software preview the tests run with, and on the default
// one, whose canvas the graphics card presents into a window of its own: Inner's pixels are
// counted in what the screen shows.
TEST(SceneCropCheck, TheAltGesturesOnANestedSceneCropItOrGoIntoIt) {
    for (const bool software : {true, false}) {
        SCOPED_TRACE(software ? "software preview" : "default preview");
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        ASSERT_TRUE(buildCardCollection(studio.collection(), true));
        const QString folder = studio.scratch("pictures/crop");
        QProcessEnvironment env = studio.environment();
        if (!software) {
            env.remove("TANDRA_PREVIEW");
        }
        const StudioEnded ended = studio.run({"--scene-crop-check", folder}, env);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        const std::string output = ended.output.toStdString();
        for (const char* line : {"scene-crop: Card shows 2 crop rows", "scene-crop: Clip shows 2 crop rows",
                                 "scene-crop: Chat shows 2 crop rows", "scene-crop: Backdrop shows 0 crop rows",
                                 "scene-crop: Label shows 0 crop rows",
                                 "scene-crop: Alt+click inside Card picked Inner path QList(",
                                 "scene-crop: Inner "}) {
            EXPECT_TRUE(ended.output.contains(line)) << line << "\n" << output;
        }
        const qsizetype drag = ended.output.indexOf("scene-crop: Alt+drag on Card's corner: {");
        ASSERT_GE(drag, 0) << output;
        const QString dragLine = ended.output.mid(drag, ended.output.indexOf('\n', drag) - drag);
        EXPECT_TRUE(dragLine.endsWith("} layer Card path QList()")) << dragLine.toStdString();
        EXPECT_EQ(verdictOf(ended.output), "scene-crop: ok") << output;
        EXPECT_EQ(ended.code, 0) << output;
        expectPictures(folder, {"inspector-card.png", "cropped.png", "alt-click.png"});
    }
}

TEST(SceneCropCheck, ACollectionWithoutCardEndsWithTheFailure) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(buildCardCollection(studio.collection(), false));
    const StudioEnded ended = studio.run({"--scene-crop-check", studio.scratch("pictures/none")});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 8) << ended.output.toStdString();
    const QString verdict = verdictOf(ended.output);
    EXPECT_TRUE(verdict.startsWith("scene-crop: FAIL no layer Card; ")) << verdict.toStdString();
    EXPECT_TRUE(verdict.endsWith("; no Card layer")) << verdict.toStdString();
    EXPECT_TRUE(ended.output.contains("scene-crop: Label shows 0 crop rows")) << ended.output.toStdString();

    const StudioEnded bare = studio.run({"--scene-crop-check"});
    ASSERT_TRUE(bare.finished) << bare.output.toStdString();
    EXPECT_EQ(bare.code, 2);
}

}  // namespace
}  // namespace tandra::selftest
