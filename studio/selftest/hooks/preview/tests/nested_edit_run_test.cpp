// A layer inside a nested scene edited on the preview of the real program under an X server: its
// outline where the quarter-turned, halved scene layer puts it, a drag that moves it in the nested
// scene's own pixels, undo, Esc out to the scene layer and Alt+click back in. A collection without
// the layer and a picture that cannot be written end with their own codes.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <cstring>
#include <limits>

#include "core/core_client.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/hooks/preview/nested_edit_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(NestedEditRun, TheNestingTurnsAndHalvesAndTheMissIsTheWorstEdge) {
    EXPECT_EQ(nestedCanvasPoint(0, 0), QPointF(1500, 150));
    EXPECT_EQ(nestedCanvasPoint(100, 300), QPointF(1350, 200));
    EXPECT_EQ(nestedCanvasPoint(500, 100), QPointF(1450, 400));
    EXPECT_DOUBLE_EQ(edgeMiss(QRectF(10, 10, 20, 20), QRectF(10, 10, 20, 20)), 0);
    EXPECT_DOUBLE_EQ(edgeMiss(QRectF(10, 10, 20, 20), QRectF(9, 10, 23, 20)), 2);
    EXPECT_DOUBLE_EQ(edgeMiss(QRectF(10, 10, 20, 20), QRectF(10, 13, 20, 20)), 3);
}

// The edited scene shows a scene of its own ("Nest of <name>") turned a quarter and halved with its origin at canvas pixel
// (1500, 150); that scene holds a layer of that name, 400 x 200 at (100, 100).
bool buildNestedCollection(const QString& collection, const QString& innerName) {
    CoreClient core;
    QString error;
    if (!core.open(collection, &error)) {
        return false;
    }
    const double h = editedCanvasHeight(core);
    const PlaceInto top = editedSceneOnMainCanvas(core);
    const QString scene = CoreClient::newId();
    core.transact("Add scene", QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", scene}, {"name", "Nest of " + innerName}}});
    const QString inner = addColorSource(core, h, innerName, QColor(46, 134, 193), 400, 200);
    QJsonArray commands = core.ensureLayoutCommand(scene);
    commands.append(addItemCommand({scene, top.canvas}, inner, 100 / h, 100 / h, true));
    core.transact("Place", commands);
    core.transact("Nest", QJsonArray{QJsonObject{{"cmd", "add_item"},
                                                 {"scene", top.scene},
                                                 {"canvas", top.canvas},
                                                 {"item", itemJson("scene", scene, 1500 / h, 150 / h, 0.5, 90)}}});
    return core.saveNow(testing_support::hangLimitMs);
}

// The number after `mark` on the line that starts with `line`; infinite without one.
double numberAfter(const QString& output, const char* line, const char* mark) {
    const qsizetype start = output.indexOf(QLatin1String(line));
    if (start < 0) {
        return std::numeric_limits<double>::infinity();
    }
    const QString rest = output.mid(start, output.indexOf('\n', start) - start);
    const qsizetype at = rest.lastIndexOf(QLatin1String(mark));
    bool read = false;
    const double value =
        at < 0 ? 0 : rest.mid(at + qsizetype(std::strlen(mark))).section(' ', 0, 0).toDouble(&read);
    return read ? value : std::numeric_limits<double>::infinity();
}

TEST(NestedEditRun, TheInnerLayerIsEditedInItsOwnScenesPixels) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(buildNestedCollection(studio.collection(), "Inner"));
    const QString picture = studio.scratch("nested.png");
    const StudioEnded ended = studio.run({"--snapshot", picture, "--nested-edit"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const std::string output = ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << output;
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_TRUE(ended.output.contains("nested-edit: path QList(")) << output;
    EXPECT_LE(numberAfter(ended.output, "nested-edit: path", " miss "), 1.5) << output;
    EXPECT_LE(numberAfter(ended.output, "nested-edit: moved", " miss "), 1.5) << output;
    EXPECT_LE(numberAfter(ended.output, "nested-edit: after undo off by", " by "), 0.01) << output;
    EXPECT_TRUE(ended.output.contains("nested-edit: Esc backs out true Alt+click goes in true")) << output;
}

TEST(NestedEditRun, AMissingLayerOrPictureEndsWithItsCode) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(buildNestedCollection(studio.collection(), "Other"));
    const StudioEnded missing = studio.run({"--snapshot", studio.scratch("none.png"), "--nested-edit"});
    ASSERT_TRUE(missing.finished) << missing.output.toStdString();
    EXPECT_EQ(missing.code, 4) << missing.output.toStdString();
    EXPECT_FALSE(missing.output.contains("nested-edit: path")) << missing.output.toStdString();

    ASSERT_TRUE(buildNestedCollection(studio.collection(), "Inner"));
    const StudioEnded unwritten =
        studio.run({"--snapshot", studio.scratch("no/such/nested.png"), "--nested-edit"});
    ASSERT_TRUE(unwritten.finished) << unwritten.output.toStdString();
    EXPECT_EQ(unwritten.code, 3) << unwritten.output.toStdString();
    EXPECT_TRUE(unwritten.output.contains("nested-edit: Esc backs out")) << unwritten.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
