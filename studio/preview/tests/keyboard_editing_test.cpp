// The preview's keys over a client in memory.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

struct Fixture {
    Fixture() {
        const QString canvas = client.readers().mainCanvas().value("id").toString();
        QJsonObject add = testing_support::fullLayer(ids.one, canvas, testing_support::redLayer,
                                                     testing_support::redSource);
        QJsonObject item = add.value("item").toObject();
        item.insert("placement", testing_support::freePlacement(QPointF(0.1, 0.2), 0.5));
        add.insert("item", item);
        client.transact("Free", QJsonArray{QJsonObject{{"cmd", "remove_item"},
                                                       {"item", testing_support::redLayer}},
                                           add});
        preview.resize(640, 360);
    }
    QPointF pos() const {
        for (const QJsonValue& value : client.readers().mainItems(ids.one)) {
            if (value.toObject().value("id") == testing_support::redLayer) {
                const QJsonArray p = value.toObject()
                                         .value("placement")
                                         .toObject()
                                         .value("transform")
                                         .toObject()
                                         .value("pos")
                                         .toArray();
                return {p.at(0).toDouble(), p.at(1).toDouble()};
            }
        }
        return {};
    }
    CoreClient client;
    testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    PreviewWidget preview{client};
};

TEST(KeyboardEditing, ArrowsNudgeByCanvasPixelsAsOneStep) {
    Fixture f;
    f.preview.setSelectedItem(testing_support::redLayer);
    const QPointF start = f.pos();
    const double pixel = 1.0 / 1080;
    QTest::keyClick(&f.preview, Qt::Key_Right);
    EXPECT_NEAR(f.pos().x() - start.x(), pixel, 1e-9);
    EXPECT_EQ(f.client.undoLabel(), "Nudge layer");
    QTest::keyClick(&f.preview, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_NEAR(f.pos().y() - start.y(), 10 * pixel, 1e-9);
    QTest::keyClick(&f.preview, Qt::Key_Left);
    QTest::keyClick(&f.preview, Qt::Key_Up);
    EXPECT_NEAR(f.pos().x(), start.x(), 1e-9);
    // The presses make one undo step.
    ASSERT_TRUE(f.client.undo());
    EXPECT_NEAR(f.pos().x(), start.x(), 1e-9);
    EXPECT_NEAR(f.pos().y(), start.y(), 1e-9);
    EXPECT_EQ(f.client.undoLabel(), "Free");
}

TEST(KeyboardEditing, ALockedLayerStaysAndDeleteRemoves) {
    Fixture f;
    ASSERT_TRUE(f.client.transact(
        "Lock",
        QJsonArray{QJsonObject{
            {"cmd", "set_item_locked"}, {"item", testing_support::redLayer}, {"locked", true}}}));
    f.preview.setSelectedItem(testing_support::redLayer);
    const QPointF start = f.pos();
    QTest::keyClick(&f.preview, Qt::Key_Right);
    EXPECT_EQ(f.pos(), start);
    QTest::keyClick(&f.preview, Qt::Key_Delete);
    EXPECT_EQ(f.client.undoLabel(), "Remove layer");
    EXPECT_TRUE(f.client.readers().mainItems(f.ids.one).isEmpty());
}

TEST(KeyboardEditing, EscapeClearsTheSelection) {
    Fixture f;
    f.preview.setSelectedItem(testing_support::redLayer);
    QTest::keyClick(&f.preview, Qt::Key_Escape);
    EXPECT_EQ(f.preview.selectedItem(), QString());
}

}  // namespace
}  // namespace tandra
