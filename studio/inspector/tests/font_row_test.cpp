// A text layer's Font row in the inspector over the real core: the text engine's families, the
// first one chosen sent although nothing is stored yet, as one undo step.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

TEST(FontRow, AFamilyChosenIsStoredAsOneStep) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(testing_support::textLayer);
    QComboBox* font = panel.sourceRow("font_family")->choiceBox();
    ASSERT_NE(font, nullptr);
    ASSERT_GE(font->count(), 1);
    EXPECT_EQ(font->itemText(0), "Inter");
    emit font->activated(0);
    EXPECT_EQ(
        storedText(testing_support::valuesOf(client, testing_support::textSource), "font_family"),
        "Inter");
    EXPECT_EQ(client.undoLabel(), "Font");
    ASSERT_TRUE(client.undo());
    EXPECT_FALSE(
        testing_support::valuesOf(client, testing_support::textSource).contains("font_family"));
}

}  // namespace
}  // namespace tandra
