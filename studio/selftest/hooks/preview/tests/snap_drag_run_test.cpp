// A layer dragged on the preview of the real program under an X server, pictured before the
// release, and where its box ended up against the canvas.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include "selftest/harness/collection_readers.h"
#include "selftest/hooks/preview/snap_drag_hook.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(SnapDragRun, TheValueGivesTheOffsetAndOnlyFreeHoldsControl) {
    struct Case {
        const char* value;
        QPointF offset;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{"120", {120, 0}, Qt::NoModifier}, Case{":40:free", {0, 40}, Qt::ControlModifier},
                          Case{"10:0:Free", {10, 0}, Qt::NoModifier}, Case{"a:-7.5", {0, -7.5}, Qt::NoModifier},
                          Case{"", {0, 0}, Qt::NoModifier}}) {
        const SnapDrag drag = snapDragOf(c.value);
        EXPECT_EQ(drag.offset, c.offset) << c.value;
        EXPECT_EQ(drag.modifiers, c.modifiers) << c.value;
    }
}

QPointF positionOf(const QString& collection, const QString& layer) {
    CoreClient core;
    QString error;
    if (!core.open(collection, &error)) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    const QJsonArray pos =
        itemById(core.readers(), layer).value("placement").toObject().value("transform").toObject().value("pos").toArray();
    return {pos.at(0).toDouble(), pos.at(1).toDouble()};
}

TEST(SnapDragRun, TheDraggedLayersBoxIsReportedAgainstTheCanvas) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(studio.edit("Card", [&](const StateReaders& state) {
        const QString source = CoreClient::newId();
        QJsonObject add = testing_support::fullLayer(state.programScene(), state.mainCanvas().value("id").toString(),
                                                     layer, source);
        QJsonObject item = add.value("item").toObject();
        item.insert("placement", testing_support::freePlacement(QPointF(0.1, 0.1), 0.3));
        add.insert("item", item);
        return QJsonArray{testing_support::colourSource(source, "Card", 0.2, 0.6, 0.9), add};
    }));
    const QPointF before = positionOf(studio.collection(), layer);
    const QString picture = studio.scratch("drag.png");
    // Control held: no snapping, so the layer moves right by the drag and not down at all.
    const StudioEnded ended = studio.run({"--snapshot", picture, "--select", "Card", "--snap-drag", "60:0:free"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_TRUE(ended.output.contains(QStringLiteral("snap-drag: layer %1 box QRectF(").arg(layer)))
        << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains(") canvas QRectF(")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("snap-drag: center off canvas center by ")) << ended.output.toStdString();
    const QPointF after = positionOf(studio.collection(), layer);
    EXPECT_GT(after.x(), before.x() + 0.01);
    EXPECT_DOUBLE_EQ(after.y(), before.y());

    const StudioEnded unwritten =
        studio.run({"--snapshot", studio.scratch("no/such/drag.png"), "--select", "Card", "--snap-drag", "20:20"});
    ASSERT_TRUE(unwritten.finished) << unwritten.output.toStdString();
    EXPECT_EQ(unwritten.code, 3) << unwritten.output.toStdString();
    EXPECT_TRUE(unwritten.output.contains("snap-drag: center off canvas center by ")) << unwritten.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
