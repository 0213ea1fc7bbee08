// The neon sign section over a client in memory: the rows of each colour mode, what each control
// sends, live slider drags, the palette choices with the collection's own, and the inspector
// building it for a text layer.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QColorDialog>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/neon/neon_palettes_dialog.h"
#include "inspector/sections/neon/neon_sign_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/typed_values.h"
#include "testing/when_modal.h"
#include "widgets/color_swatch.h"
#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

using testing_support::textLayer;
using testing_support::textSource;

const QString picture = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0c1");
const QString ownPalette = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e0c1");

QJsonObject setCommand(const QString& key, const QJsonValue& value) {
    return {{"cmd", "set_property"}, {"node", textSource}, {"key", key}, {"value", value}};
}

QStringList itemTexts(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        texts.append(box->itemText(i));
    }
    return texts;
}

class NeonTest : public ::testing::Test {
  protected:
    void SetUp() override { ids = testing_support::openWithText(client); }
    void store(const QString& key, const QJsonObject& value) {
        ASSERT_TRUE(client.transact("Set", QJsonArray{setCommand(key, value)}));
    }
    QJsonValue stored(const char* key, const QString& source = textSource) const {
        return testing_support::valuesOf(client, source).value(key).toObject().value("v");
    }
    void addPalette(const QString& name, const QJsonArray& colors) {
        QJsonArray palettes = NeonPalettesDialog::readPalettes(&client);
        palettes.append(QJsonObject{{"id", ownPalette}, {"name", name}, {"colors", colors}});
        ASSERT_TRUE(client.transact("Palettes", QJsonArray{QJsonObject{{"cmd", "set_neon_palettes"},
                                                                       {"palettes", palettes}}}));
    }
    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST_F(NeonTest, OffShowsOnlyTheLookCheckBox) {
    NeonSignSection section(&client, textSource);
    EXPECT_FALSE(section.lookCheck()->isChecked());
    EXPECT_TRUE(section.isRowShown(section.lookCheck()));
    EXPECT_FALSE(section.isRowShown(section.sliderRow("neon_glow")));
    EXPECT_FALSE(section.isRowShown(section.seedSpin()));
    EXPECT_FALSE(section.isRowShown(section.playRow()));
    EXPECT_FALSE(section.isRowShown(section.caption()));
    EXPECT_EQ(section.colorSwatch("neon_color"), nullptr);
}

TEST_F(NeonTest, TheLookGoesOnAsTrueAndOffAsNothing) {
    NeonSignSection section(&client, textSource);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.lookCheck()->click();
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("neon_sign", typedBool(true))});
    EXPECT_EQ(client.undoLabel(), "Neon sign look");
    section.refresh();
    EXPECT_TRUE(section.isRowShown(section.sliderRow("neon_glow")));
    EXPECT_FALSE(section.isRowShown(section.sliderRow("neon_threshold")));
    EXPECT_FALSE(section.isRowShown(section.lettersCombo()));
    EXPECT_EQ(section.orderCombo()->itemText(0), "In reading order");
    EXPECT_EQ(section.colorsCombo()->itemText(0), "The text's own");
    EXPECT_EQ(section.sliderText("neon_glow")->text(), "80 %");
    EXPECT_EQ(section.sliderText("neon_glow_size")->text(), "28 px");
    EXPECT_EQ(section.sliderText("neon_ignite_ms")->text(), "1.6 s");
    EXPECT_EQ(section.seedSpin()->text(), "This layer's own");
    section.lookCheck()->click();
    EXPECT_EQ(sent.last().at(0).toJsonArray(), QJsonArray{setCommand("neon_sign", QJsonValue())});
    EXPECT_EQ(client.undoLabel(), "No neon sign look");
    EXPECT_TRUE(stored("neon_sign").isUndefined());
}

TEST_F(NeonTest, APictureShowsItsBrightnessAndRegionRows) {
    ASSERT_TRUE(client.transact(
        "Picture",
        QJsonArray{QJsonObject{
            {"cmd", "create_source"},
            {"id", picture},
            {"type_id", "tandra.image"},
            {"name", "Logo"},
            {"props", QJsonObject{{"values", QJsonObject{{"neon_sign", typedBool(true)}}}}}}}));
    NeonSignSection section(&client, picture);
    EXPECT_TRUE(section.isRowShown(section.sliderRow("neon_threshold")));
    EXPECT_TRUE(section.isRowShown(section.lettersCombo()));
    EXPECT_EQ(section.orderCombo()->itemText(0), "Left to right");
    EXPECT_EQ(section.colorsCombo()->itemText(0), "The picture's own");
}

TEST_F(NeonTest, SlidersRoundTheirStoredValuesAndWriteTheirKinds) {
    store("neon_sign", typedBool(true));
    store("neon_ignite_ms", typedInt(1649));
    store("neon_glow", typedFloat(0.804));
    NeonSignSection section(&client, textSource);
    EXPECT_EQ(section.slider("neon_ignite_ms")->value(), 16);
    EXPECT_EQ(section.slider("neon_glow")->value(), 80);
    store("neon_ignite_ms", typedInt(1650));
    section.refresh();
    EXPECT_EQ(section.slider("neon_ignite_ms")->value(), 17);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.slider("neon_ignite_ms")->setValue(16);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("neon_ignite_ms", typedInt(1600))});
    EXPECT_EQ(client.undoLabel(), "Ignite");
    section.slider("neon_glow")->setValue(60);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("neon_glow", typedFloat(60 * 0.01))});
    EXPECT_EQ(client.undoLabel(), "Glow");
}

TEST_F(NeonTest, ADragGoesOutLiveAndSettlesOnceAtRelease) {
    store("neon_sign", typedBool(true));
    NeonSignSection section(&client, textSource);
    QSignalSpy sent(&client, &CoreClient::committed);
    QSlider* flicker = section.slider("neon_flicker");
    flicker->setSliderDown(true);
    flicker->setValue(50);
    flicker->setValue(60);
    section.refresh();
    EXPECT_EQ(flicker->value(), 60);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_TRUE(stored("neon_flicker").isUndefined());
    flicker->setSliderDown(false);
    EXPECT_DOUBLE_EQ(stored("neon_flicker").toDouble(), 0.6);
    EXPECT_EQ(client.undoLabel(), "Flicker");
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(stored("neon_flicker").isUndefined());
}

TEST_F(NeonTest, TheSeedClearsAtItsOwnAndWritesZero) {
    store("neon_sign", typedBool(true));
    store("neon_seed", typedInt(42));
    NeonSignSection section(&client, textSource);
    EXPECT_EQ(section.seedSpin()->value(), 42);
    section.seedSpin()->setValue(0);
    EXPECT_EQ(stored("neon_seed").toInt(), 0);
    EXPECT_TRUE(stored("neon_seed").isDouble());
    section.seedSpin()->setValue(-1);
    EXPECT_TRUE(stored("neon_seed").isUndefined());
    EXPECT_EQ(client.undoLabel(), "Neon seed");
}

TEST_F(NeonTest, LightUpsShowTheirColoursAndTheAccentClearsTheChoice) {
    store("neon_sign", typedBool(true));
    store("neon_colors", typedEnum("light_ups"));
    NeonSignSection section(&client, textSource);
    EXPECT_TRUE(section.isRowShown(section.colorRow("neon_color")));
    EXPECT_TRUE(section.isRowShown(section.colorRow("neon_accent")));
    EXPECT_TRUE(section.isRowShown(section.sliderRow("neon_light_ups")));
    EXPECT_TRUE(section.isRowShown(section.lightUpCombo()));
    EXPECT_TRUE(section.isRowShown(section.palettesButton()));
    EXPECT_FALSE(section.isRowShown(section.paletteCombo()));
    EXPECT_EQ(section.lightUpCombo()->currentData().toString(), "accent");
    EXPECT_EQ(itemTexts(section.lightUpCombo()),
              (QStringList{"The accent color", "Spectrum", "Main and accent", "Synthwave", "Ocean",
                           "Fire"}));
    section.lightUpCombo()->setCurrentIndex(3);
    emit section.lightUpCombo()->activated(3);
    EXPECT_EQ(stored("neon_accents").toString(), "synthwave");
    EXPECT_EQ(client.undoLabel(), "Neon light-up colors");
    section.refresh();
    EXPECT_FALSE(section.isRowShown(section.colorRow("neon_accent")));
    section.lightUpCombo()->setCurrentIndex(0);
    emit section.lightUpCombo()->activated(0);
    EXPECT_TRUE(stored("neon_accents").isUndefined());
}

TEST_F(NeonTest, ACycleThroughMainAndAccentShowsBothColours) {
    store("neon_sign", typedBool(true));
    store("neon_colors", typedEnum("cycle"));
    store("neon_palette", typedEnum("main_accent"));
    NeonSignSection section(&client, textSource);
    EXPECT_TRUE(section.isRowShown(section.paletteCombo()));
    EXPECT_TRUE(section.isRowShown(section.sliderRow("neon_cycle_s")));
    EXPECT_TRUE(section.isRowShown(section.colorRow("neon_color")));
    EXPECT_TRUE(section.isRowShown(section.colorRow("neon_accent")));
    store("neon_palette", typedEnum("synthwave"));
    section.refresh();
    EXPECT_FALSE(section.isRowShown(section.colorRow("neon_color")));
    EXPECT_FALSE(section.isRowShown(section.colorRow("neon_accent")));
    QSignalSpy sent(&client, &CoreClient::committed);
    emit section.paletteCombo()->activated(section.paletteCombo()->currentIndex());
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(client.undoLabel(), "Neon palette");
}

TEST_F(NeonTest, AHolidayShowsTheMainColourOnlyByDate) {
    store("neon_sign", typedBool(true));
    store("neon_colors", typedEnum("holiday"));
    NeonSignSection section(&client, textSource);
    EXPECT_TRUE(section.isRowShown(section.holidayCombo()));
    EXPECT_TRUE(section.isRowShown(section.byDateCheck()));
    EXPECT_TRUE(section.isRowShown(section.sliderRow("neon_cycle_s")));
    EXPECT_FALSE(section.isRowShown(section.colorRow("neon_color")));
    section.byDateCheck()->click();
    EXPECT_EQ(stored("neon_holiday_auto").toBool(), true);
    EXPECT_EQ(client.undoLabel(), "Neon holiday by date");
    section.refresh();
    EXPECT_TRUE(section.isRowShown(section.colorRow("neon_color")));
    section.byDateCheck()->click();
    EXPECT_TRUE(stored("neon_holiday_auto").isUndefined());
}

TEST_F(NeonTest, TheCollectionsOwnPalettesFollowTheBuiltInsAndAGoneOneIsKept) {
    addPalette("Mine", QJsonArray{"#ff0000", "#00ff00", "#0000ff"});
    store("neon_sign", typedBool(true));
    store("neon_colors", typedEnum("cycle"));
    store("neon_palette", typedEnum(ownPalette));
    NeonSignSection section(&client, textSource);
    EXPECT_EQ(section.paletteCombo()->currentText(), "Mine");
    EXPECT_EQ(section.paletteCombo()->currentData().toString(), ownPalette);
    const QImage strip =
        NeonPalettesDialog::strip(QJsonArray{"#ff0000", "#00ff00", "#0000ff"}, QSize(32, 12))
            .toImage();
    EXPECT_EQ(strip.pixelColor(0, 0), QColor("#ff0000"));
    EXPECT_EQ(strip.pixelColor(10, 5), QColor("#00ff00"));
    EXPECT_EQ(strip.pixelColor(21, 5), QColor("#0000ff"));
    EXPECT_EQ(strip.pixelColor(31, 11), QColor("#0000ff"));
    EXPECT_EQ(NeonPalettesDialog::strip({}, QSize(32, 12)).toImage().pixelColor(5, 5).alpha(), 0);
    ASSERT_TRUE(client.transact(
        "Gone", QJsonArray{QJsonObject{{"cmd", "set_neon_palettes"}, {"palettes", QJsonArray{}}}}));
    section.refresh();
    EXPECT_EQ(section.paletteCombo()->currentText(), "(deleted palette)");
    EXPECT_EQ(stored("neon_palette").toString(), ownPalette);
    EXPECT_EQ(itemTexts(section.paletteCombo()).at(4), "Fire");
    store("neon_palette", typedEnum(""));
    section.refresh();
    EXPECT_EQ(section.paletteCombo()->currentText(), "Spectrum");
    EXPECT_EQ(section.paletteCombo()->count(), 5);
}

TEST_F(NeonTest, TheMainColourKeepsItsSwatchUntilItChanges) {
    store("neon_sign", typedBool(true));
    store("neon_colors", typedEnum("single"));
    NeonSignSection section(&client, textSource);
    QPointer<ColorSwatch> first = section.colorSwatch("neon_color");
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->color(), QColor(57, 255, 106));
    section.refresh();
    EXPECT_EQ(section.colorSwatch("neon_color"), first.data());
    testing_support::whenModal([](QDialog* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->windowTitle(), "Main color");
        colours->setCurrentColor(QColor("#123456"));
        colours->accept();
    });
    section.pickColor("neon_color", "Main color", QColor(57, 255, 106));
    EXPECT_EQ(client.undoLabel(), "Neon main color");
    section.refresh();
    EXPECT_NE(section.colorSwatch("neon_color"), first.data());
    EXPECT_EQ(section.colorSwatch("neon_color")->color(), QColor("#123456"));
}

// The core drives playback with these commands and keeps them out of the undo history.
TEST_F(NeonTest, IgniteAndPowerDownPlayWithoutAnUndoStep) {
    store("neon_sign", typedBool(true));
    NeonSignSection section(&client, textSource);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.igniteButton()->click();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(
        sent.last().at(0).toJsonArray(),
        (QJsonArray{QJsonObject{{"cmd", "neon_sign"}, {"source", textSource}, {"op", "ignite"}}}));
    EXPECT_EQ(client.undoLabel(), "Set");
    section.powerDownButton()->click();
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{QJsonObject{
                  {"cmd", "neon_sign"}, {"source", textSource}, {"op", "power_down"}}}));
    EXPECT_EQ(sent.count(), 2);
    EXPECT_EQ(client.undoLabel(), "Set");
}

TEST_F(NeonTest, TheInspectorShowsItForATextLayer) {
    InspectorPanel panel(client);
    panel.showItem(textLayer);
    ASSERT_NE(panel.sections().neon(), nullptr);
    panel.sections().neon()->lookCheck()->click();
    EXPECT_EQ(stored("neon_sign").toBool(), true);
    ASSERT_NE(panel.sections().neon(), nullptr);
    EXPECT_TRUE(panel.sections().neon()->isRowShown(panel.sections().neon()->seedSpin()));
}

}  // namespace
}  // namespace tandra
