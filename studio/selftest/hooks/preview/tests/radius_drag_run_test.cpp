// A corner-radius drag left under way in the real program under an X server, and the handle its
// press aims at: where the preview itself finds each corner's radius handle.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include "preview/widget/preview_widget.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/hooks/preview/radius_drag_hook.h"
#include "selftest/tests/studio_run.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

constexpr double kRadiusBefore = 40;

double radiusNow(const QString& collection, const QString& layer) {
    CoreClient core;
    QString error;
    if (!core.open(collection, &error)) {
        ADD_FAILURE() << error.toStdString();
        return -1;
    }
    return itemById(core.readers(), layer).value("look").toObject().value("radius").toDouble(-1);
}

TEST(RadiusDragRun, TheDragUnderWayIsPicturedBeforeAnythingOfItIsKept) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(studio.edit("Rounded card", [&](const StateReaders& state) {
        const QString source = CoreClient::newId();
        QJsonObject add = testing_support::fullLayer(state.programScene(), state.mainCanvas().value("id").toString(),
                                                     layer, source);
        QJsonObject item = add.value("item").toObject();
        item.insert("placement", testing_support::freePlacement(QPointF(0.2, 0.2), 0.5));
        add.insert("item", item);
        return QJsonArray{testing_support::colourSource(source, "Card", 0.9, 0.4, 0.1), add,
                          QJsonObject{{"cmd", "set_item_look"},
                                      {"item", layer},
                                      {"look", QJsonObject{{"shape", "rounded"}, {"radius", kRadiusBefore}}}}};
    }));
    ASSERT_DOUBLE_EQ(radiusNow(studio.collection(), layer), kRadiusBefore);
    const QString picture = studio.scratch("radius.png");
    const StudioEnded ended = studio.run({"--snapshot", picture, "--select", "Card", "--radius-drag", "60"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QImage shot(picture);
    EXPECT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 100);
    // The drag is still under way: nothing of it is kept yet.
    EXPECT_DOUBLE_EQ(radiusNow(studio.collection(), layer), kRadiusBefore) << ended.output.toStdString();

    const StudioEnded unwritten =
        studio.run({"--snapshot", studio.scratch("no/such/radius.png"), "--select", "Card", "--radius-drag", "60"});
    ASSERT_TRUE(unwritten.finished) << unwritten.output.toStdString();
    EXPECT_EQ(unwritten.code, 3) << unwritten.output.toStdString();
}

TEST(RadiusDragRun, TheHandlePointIsWhereThePreviewFindsEachCornersHandle) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    PreviewWidget preview(client);
    preview.resize(800, 470);
    preview.show();
    ASSERT_TRUE(testing_support::exposed(&preview));
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString layer = testing_support::redLayer;
    const struct {
        const char* name;
        QPointF pos;
        double scale;
        QJsonObject look;
    } cases[] = {
        {"one radius", {0.3, 0.2}, 0.5, QJsonObject{{"shape", "rounded"}, {"radius", 120}}},
        {"square corners", {0.1, 0.1}, 0.4, QJsonObject{{"shape", "rounded"}, {"radius", 0}}},
        {"four radii", {0.2, 0.3}, 0.6,
         QJsonObject{{"shape", "rounded"}, {"radius", 9}, {"radii", QJsonArray{0, 60, 120, 180}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject add = testing_support::fullLayer(ids.one, canvas, layer, testing_support::redSource);
        QJsonObject item = add.value("item").toObject();
        item.insert("placement", testing_support::freePlacement(c.pos, c.scale));
        item.insert("look", c.look);
        add.insert("item", item);
        ASSERT_TRUE(client.transact("Place", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", layer}}, add}));
        preview.setSelectedItem(QString());
        preview.setSelectedItem(layer);
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(preview.radiusHandleAt(radiusHandleOnPreview(preview, client, corner)), corner) << corner;
        }
    }
    preview.setSelectedItem(QString());
    EXPECT_EQ(radiusHandleOnPreview(preview, client, 0), QPointF());
}

}  // namespace
}  // namespace tandra::selftest
