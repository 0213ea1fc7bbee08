// The fill editor over a client in memory: the fill it stores for each action, and its colour
// texts as a table.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

#include "core/core_client.h"
#include "looks/fill_colors.h"
#include "looks/fill_editor.h"
#include "preview/geometry/scene_geometry.h"
#include "testing/studio_fixture.h"
#include "widgets/color_swatch.h"

namespace tandra {
namespace {

using testing_support::redSource;

const QString whiteSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b7");

class FillEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact(
            "White", QJsonArray{testing_support::colourSource(whiteSource, "White", 1, 1, 1)}));
    }
    QJsonObject stored(const QString& id = redSource) const {
        return sourceValues(client.readers().source(id), "fill").value("v").toObject();
    }
    void setFill(const QJsonObject& fill) {
        ASSERT_TRUE(client.transact(
            "Fill", QJsonArray{QJsonObject{{"cmd", "set_property"},
                                           {"node", redSource},
                                           {"key", "fill"},
                                           {"value", QJsonObject{{"t", "opaque"}, {"v", fill}}}}}));
    }
    void choose(FillEditor& editor, int index) {
        editor.kindCombo()->setCurrentIndex(index);
        emit editor.kindCombo()->activated(index);
    }
    CoreClient client;
};

TEST(FillColors, Texts) {
    EXPECT_EQ(fillColorText(QColor(0x12, 0xAB, 0xEF)), "#12abef");
    EXPECT_EQ(fillColorText(QColor(0x11, 0x22, 0x33, 128)), "#11223380");
    EXPECT_EQ(fillColorText(QColor(0, 0, 0, 0)), "#00000000");
    EXPECT_EQ(fillColorFromText(" #11223380 "), QColor(0x11, 0x22, 0x33, 0x80));
    EXPECT_EQ(fillColorFromText("e9b96e"), QColor(0xE9, 0xB9, 0x6E));
    EXPECT_FALSE(fillColorFromText("#nothing").isValid());
    EXPECT_FALSE(fillColorFromText("#zz223380").isValid());
}

TEST_F(FillEditorTest, AGradientChosenOnAPlainColourSeedsTwoColours) {
    FillEditor editor(&client, redSource);
    EXPECT_EQ(editor.kindCombo()->currentData().toString(), "solid");
    EXPECT_TRUE(editor.gradientBox()->isHidden());
    choose(editor, 1);
    const QJsonObject fill = stored();
    EXPECT_EQ(fill.value("kind").toString(), "linear");
    EXPECT_EQ(fill.value("angle").toInt(-1), 0);
    EXPECT_EQ(fill.value("colors").toArray(),
              (QJsonArray{"#ff0000", fillColorText(QColor(255, 0, 0).lighter(170))}));
    EXPECT_EQ(client.undoLabel(), "Linear gradient");
    FillEditor white(&client, whiteSource);
    choose(white, 2);
    EXPECT_EQ(stored(whiteSource).value("colors").toArray(), (QJsonArray{"#ffffff", "#e9b96e"}));
    white.refresh();
    EXPECT_TRUE(white.angleRow()->isHidden());
    EXPECT_FALSE(white.gradientBox()->isHidden());
    choose(editor, 0);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(client.undoLabel(), "Solid fill");
}

TEST_F(FillEditorTest, ChangingTheKindKeepsColoursAngleAndMidpoints) {
    setFill({{"kind", "linear"},
             {"angle", 45},
             {"colors", QJsonArray{"#ff0000", "#0000ff"}},
             {"midpoints", QJsonArray{0.3}},
             {"blend", "oklab"}});
    FillEditor editor(&client, redSource);
    EXPECT_EQ(editor.angleSpin()->value(), 45);
    EXPECT_EQ(editor.swatches().size(), 2);
    EXPECT_FALSE(editor.swatches().at(0)->removable());
    choose(editor, 3);
    const QJsonObject fill = stored();
    EXPECT_EQ(fill.value("kind").toString(), "conic");
    EXPECT_EQ(fill.value("angle").toInt(), 45);
    EXPECT_EQ(fill.value("midpoints").toArray(), QJsonArray{0.3});
    EXPECT_EQ(fill.value("blend").toString(), "oklab");
}

TEST_F(FillEditorTest, RemovingAColourDropsTheMidpointsAndTwoStay) {
    setFill({{"colors", QJsonArray{"#ff0000", "#00ff00", "#0000ff"}},
             {"midpoints", QJsonArray{0.3, 0.6}}});
    FillEditor editor(&client, redSource);
    EXPECT_EQ(editor.kindCombo()->currentData().toString(), "linear");
    EXPECT_FALSE(editor.angleRow()->isHidden());
    ASSERT_EQ(editor.swatches().size(), 3);
    EXPECT_TRUE(editor.swatches().at(1)->removable());
    emit editor.swatches().at(1)->removeRequested();
    EXPECT_EQ(stored().value("colors").toArray(), (QJsonArray{"#ff0000", "#0000ff"}));
    EXPECT_FALSE(stored().contains("midpoints"));
    EXPECT_EQ(client.undoLabel(), "Remove fill color");
    editor.refresh();
    QSignalSpy sent(&client, &CoreClient::committed);
    editor.removeColor(0);
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(FillEditorTest, EightColoursDisableAdding) {
    QJsonArray eight;
    for (int i = 0; i < 8; ++i) {
        eight.append(fillColorText(QColor(i * 30, 0, 0)));
    }
    setFill({{"kind", "radial"}, {"colors", eight}});
    FillEditor editor(&client, redSource);
    EXPECT_FALSE(editor.addButton()->isEnabled());
    QSignalSpy sent(&client, &CoreClient::committed);
    editor.addColor();
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(FillEditorTest, AngleStepsAreOneUndoStep) {
    setFill({{"kind", "linear"}, {"colors", QJsonArray{"#ff0000", "#0000ff"}}});
    FillEditor editor(&client, redSource);
    QSignalSpy sent(&client, &CoreClient::committed);
    for (int i = 0; i < 3; ++i) {
        editor.angleSpin()->stepUp();
    }
    ASSERT_EQ(sent.count(), 3);
    EXPECT_EQ(stored().value("angle").toInt(), 3);
    EXPECT_EQ(client.undoLabel(), "Fill angle");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(client.undoLabel(), "Fill");
}

TEST_F(FillEditorTest, ASwatchStaysWhileItsColourStays) {
    setFill({{"kind", "linear"}, {"colors", QJsonArray{"#ff0000", "#0000ff"}}});
    FillEditor editor(&client, redSource);
    const QPointer<ColorSwatch> first = editor.swatches().at(0);
    editor.angleSpin()->stepUp();
    editor.refresh();
    EXPECT_EQ(editor.swatches().at(0), first.data());
}

}  // namespace
}  // namespace tandra
