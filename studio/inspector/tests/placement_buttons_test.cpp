// The inspector's Center and Fit to canvas buttons over the real core: a freely placed layer moves
// as the layer menu would move it, as one undo step, and the buttons grey with a lock.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QPushButton>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "panels/layer_transforms.h"

namespace tandra {
namespace {

const QString freeLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0f1");

QJsonObject transformOf(const CoreClient& client, const QString& scene) {
    return testing_support::layerOf(client, scene, freeLayer)
        .value("placement")
        .toObject()
        .value("transform")
        .toObject();
}

TEST(PlacementButtons, CenterAndFitMoveTheLayerAsOneStep) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, freeLayer,
                                              testing_support::redSource, 3, {0.1, 0.2}, 0.5));
    InspectorPanel panel(client);
    panel.showItem(freeLayer);
    auto* center = panel.findChild<QPushButton*>("CenterLayer");
    auto* fit = panel.findChild<QPushButton*>("FitLayer");
    ASSERT_NE(center, nullptr);
    ASSERT_NE(fit, nullptr);
    const QJsonObject before = transformOf(client, ids.one);
    const QJsonObject centred =
        centerTransform(client.readers(), client.readers().editScene(),
                        testing_support::layerOf(client, ids.one, freeLayer));
    center->click();
    EXPECT_EQ(client.undoLabel(), "Center layer");
    EXPECT_EQ(transformOf(client, ids.one).value("pos"), centred.value("pos"));
    EXPECT_NE(transformOf(client, ids.one).value("pos"), before.value("pos"));
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(transformOf(client, ids.one), before);

    panel.findChild<QPushButton*>("FitLayer")->click();
    EXPECT_EQ(client.undoLabel(), "Fit layer to canvas");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(transformOf(client, ids.one), before);

    ASSERT_TRUE(client.transact(
        "Lock", QJsonArray{QJsonObject{
                    {"cmd", "set_item_locked"}, {"item", freeLayer}, {"locked", true}}}));
    EXPECT_FALSE(panel.findChild<QPushButton*>("CenterLayer")->isEnabled());
}

}  // namespace
}  // namespace tandra
