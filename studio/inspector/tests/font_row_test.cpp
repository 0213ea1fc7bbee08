// A text layer's Font row in the inspector over the real core: a font picker showing the stored
// family, a family chosen sent although nothing is stored yet, as one undo step, and the picker
// showing the family then stored.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"


#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "widgets/font_picker.h"

namespace tandra {
namespace {

TEST(FontRow, AFamilyChosenIsStoredAsOneStep) {
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.showItem(testing_support::textLayer);
    FontPicker* font = panel.sourceRow("font_family")->fontPicker();
    ASSERT_NE(font, nullptr);
    // Nothing stored: the picker shows the family text is drawn with by default.
    EXPECT_EQ(font->family(), "Inter");
    emit font->familyChosen("Inter");
    EXPECT_EQ(
        storedText(testing_support::valuesOf(client, testing_support::textSource), "font_family"),
        "Inter");
    EXPECT_EQ(client.undoLabel(), "Font");
    ASSERT_TRUE(client.undo());
    EXPECT_FALSE(
        testing_support::valuesOf(client, testing_support::textSource).contains("font_family"));
    FontPicker* again = panel.sourceRow("font_family")->fontPicker();
    ASSERT_NE(again, nullptr);
    emit again->familyChosen("DejaVu Serif");
    FontPicker* shown = panel.sourceRow("font_family")->fontPicker();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->family(), "DejaVu Serif");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(panel.sourceRow("font_family")->fontPicker()->family(), "Inter");
}

}  // namespace
}  // namespace tandra
