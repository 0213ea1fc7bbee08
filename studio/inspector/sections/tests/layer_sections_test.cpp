// The inspector builds the corners and border section for the shown layer, or for several picked
// layers, and refreshes it after each change; a rebuild waits while the section holds itself.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/look_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "looks/fill_editor.h"
#include "testing/qt_eventually.h"
#include "widgets/modal_hold.h"

namespace tandra {
namespace {

using testing_support::redLayer;
using testing_support::textLayer;

TEST(LayerSections, TheShownLayerGetsItsLookSectionRefreshedByThePanel) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    QPointer<LookSection> look = panel.sections().look();
    ASSERT_FALSE(look.isNull());
    EXPECT_TRUE(look->borderBox()->isHidden());
    look->borderCheck()->click();
    EXPECT_EQ(client.undoLabel(), "Add border");
    EXPECT_FALSE(look->borderBox()->isHidden());
    EXPECT_EQ(panel.sections().look(), look.data());
}

TEST(LayerSections, SeveralPickedLayersShareOneSection) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    QPointer<LookSection> single = panel.sections().look();
    client.setLayerSelection({redLayer, textLayer});
    ASSERT_TRUE(testing_support::eventually([&] {
        return panel.sections().look() != nullptr && panel.sections().look() != single.data();
    }));
    panel.sections().look()->borderCheck()->click();
    EXPECT_EQ(client.undoLabel(), "Add border (2 layers)");
}

// A change that asks for a rebuild while the section holds itself (its dialog is open, then the
// edit it sends) rebuilds only after: the section is still there when its handler returns.
TEST(LayerSections, ARebuildWaitsForTheSectionsHold) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    QPointer<LookSection> look = panel.sections().look();
    ASSERT_FALSE(look.isNull());
    const int before = panel.rebuildCount();
    {
        ModalHold hold(look);
        panel.showItem(textLayer);
        QTest::qWait(30);
        EXPECT_FALSE(look.isNull());
        EXPECT_EQ(panel.rebuildCount(), before);
    }
    ASSERT_TRUE(testing_support::eventually([&] { return panel.rebuildCount() > before; }));
    ASSERT_TRUE(testing_support::eventually([&] { return look.isNull(); }));
    EXPECT_NE(panel.sections().look(), nullptr);
}

TEST(LayerSections, AColourLayerGetsItsFillRowUnderItsColour) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(redLayer);
    QPointer<FillEditor> fill = panel.sections().fill();
    ASSERT_FALSE(fill.isNull());
    auto* form = qobject_cast<QFormLayout*>(fill->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    auto* label = qobject_cast<QLabel*>(form->labelForField(fill));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Fill");
    int row = -1;
    QFormLayout::ItemRole role{};
    form->getWidgetPosition(fill, &row, &role);
    ASSERT_GT(row, 0);
    EXPECT_EQ(qobject_cast<QLabel*>(form->itemAt(row - 1, QFormLayout::LabelRole)->widget())->text(),
              "Color");
    EXPECT_TRUE(fill->gradientBox()->isHidden());
    const int linear = fill->kindCombo()->findData("linear");
    fill->kindCombo()->setCurrentIndex(linear);
    emit fill->kindCombo()->activated(linear);
    EXPECT_EQ(fill->fill().value("kind").toString(), "linear");
    EXPECT_EQ(panel.sections().fill(), fill.data());
    EXPECT_FALSE(fill->gradientBox()->isHidden());
    panel.showItem(textLayer);
    EXPECT_NE(panel.sections().fill(), nullptr);
}

TEST(LayerSections, AVisualizerLayerGetsItsColourAndFillRowsAndNoCopiesOfItsSettings) {
    const QString visualizer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b7");
    const QString visualizerLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b7");
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    ASSERT_TRUE(client.transact(
        "Visualizer",
        QJsonArray{QJsonObject{
            {"cmd", "create_source"},
            {"id", visualizer},
            {"type_id", "tandra.visualizer"},
            {"name", "Bars"},
            {"props", QJsonObject{{"values", QJsonObject{{"shape", typedEnum("radial")}}}}}}}));
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, visualizerLayer, visualizer, 3,
                                              QPointF(0, 0), 1));
    InspectorPanel panel(client);
    panel.showItem(visualizerLayer);
    QPointer<FillEditor> fill = panel.sections().fill();
    ASSERT_FALSE(fill.isNull());
    auto* form = qobject_cast<QFormLayout*>(fill->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    int row = -1;
    QFormLayout::ItemRole role{};
    form->getWidgetPosition(fill, &row, &role);
    ASSERT_GT(row, 0);
    EXPECT_EQ(
        qobject_cast<QLabel*>(form->itemAt(row - 1, QFormLayout::LabelRole)->widget())->text(),
        "Color");
    EXPECT_NE(panel.sourceRow("color"), nullptr);
    EXPECT_EQ(panel.sourceRow("shape"), nullptr) << "the shape is the visualizer section's";
}

}  // namespace
}  // namespace tandra
