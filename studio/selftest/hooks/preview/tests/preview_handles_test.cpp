// Where the checks aim at the preview's resize handles: the preview itself finds the handle
// there, for a turned layer and a cropped one alike.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "preview/widget/preview_widget.h"
#include "selftest/harness/geometry_probes.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

TEST(PreviewHandles, EveryHandleCodeLandsOnThePreviewsOwnHandle) {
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
        double rotation;
        QJsonObject crop;
    } cases[] = {
        {"upright", 0, {}},
        {"turned", 30, {}},
        {"cropped", 0, QJsonObject{{"left", 200}, {"top", 90}, {"right", 300}, {"bottom", 0}}},
    };
    // Edge bits against the preview's handle index: corners 0-3, then the edges' midpoints.
    const struct {
        int code;
        int handle;
    } handles[] = {{3, 0}, {6, 1}, {12, 2}, {9, 3}, {2, 4}, {4, 5}, {8, 6}, {1, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject add = testing_support::fullLayer(ids.one, canvas, layer, testing_support::redSource);
        QJsonObject item = add.value("item").toObject();
        QJsonObject placement = testing_support::freePlacement({0.3, 0.2}, 0.5);
        QJsonObject transform = placement.value("transform").toObject();
        transform.insert("rotation", c.rotation);
        placement.insert("transform", transform);
        item.insert("placement", placement);
        if (!c.crop.isEmpty()) {
            item.insert("crop", c.crop);
        }
        add.insert("item", item);
        ASSERT_TRUE(client.transact("Place", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", layer}}, add}));
        preview.setSelectedItem(QString());
        preview.setSelectedItem(layer);
        for (const auto& h : handles) {
            EXPECT_EQ(preview.resizeHandleAt(handleOnPreview(preview, client, h.code)), h.handle) << h.code;
        }
    }
    preview.setSelectedItem(QString());
    EXPECT_EQ(handleOnPreview(preview, client, 12), QPointF());
}

}  // namespace
}  // namespace tandra::selftest
