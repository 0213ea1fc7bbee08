// A layer's Freeze row in the inspector over the real core: one undo step that the core keeps on
// the layer.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"

namespace tandra {
namespace {

TEST(FreezeRow, FreezingOnAirIsKeptOnTheLayerAsOneStep) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(testing_support::textLayer);
    FieldRow* row = panel.layerRow("freeze_on_air");
    ASSERT_NE(row, nullptr);
    QCheckBox* freeze = row->toggle();
    EXPECT_FALSE(freeze->isChecked());
    freeze->click();
    EXPECT_TRUE(testing_support::layerOf(client, ids.one, testing_support::textLayer)
                    .value("freeze_on_air")
                    .toBool(false));
    EXPECT_EQ(client.undoLabel(), "Freeze when the scene comes on air");
    ASSERT_TRUE(client.undo());
    EXPECT_FALSE(testing_support::layerOf(client, ids.one, testing_support::textLayer)
                     .value("freeze_on_air")
                     .toBool(false));
    EXPECT_FALSE(freeze->isChecked());
}

}  // namespace
}  // namespace tandra
