// The text section over a client in memory: which rows show for the stored settings, what each
// control sends, the variables menu, and numbers typed and not yet taken when the section goes.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <memory>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/text_section.h"
#include "inspector/sections/text_variables.h"
#include "inspector/tests/inspector_fixture.h"
#include "preview/geometry/scene_geometry.h"
#include "sources/typed_values.h"
#include "testing/qt_eventually.h"
#include "testing/when_modal.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::textLayer;
using testing_support::textSource;

const QString otherText = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0a9");
const QString otherLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0a9");

QJsonArray setting(const QString& node, const char* key, const QJsonValue& value) {
    return QJsonArray{
        QJsonObject{{"cmd", "set_property"}, {"node", node}, {"key", key}, {"value", value}}};
}

class TextSectionTest : public ::testing::Test {
  protected:
    void SetUp() override { ids = testing_support::openWithText(client); }
    void set(const char* key, const QJsonValue& value) {
        ASSERT_TRUE(client.transact("Setting", setting(textSource, key, value)));
    }
    QJsonObject stored(const char* key) const {
        return sourceValues(client.readers().source(textSource), key);
    }
    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST_F(TextSectionTest, PlainWordsShowNoCaptionAndEveryGroupClosed) {
    TextSection section(client, textSource, nullptr);
    EXPECT_TRUE(section.caption()->isHidden());
    EXPECT_FALSE(section.wrapCheck()->isChecked());
    EXPECT_FALSE(section.rowShown(section.fitCheck()));
    EXPECT_FALSE(section.rowShown(section.linesBox()));
    EXPECT_EQ(section.revealCombo()->currentData().toString(), "none");
    EXPECT_FALSE(section.rowShown(section.speedBox()));
    EXPECT_FALSE(section.rowShown(section.cursorCheck()));
    EXPECT_FALSE(section.ledCheck()->isChecked());
    EXPECT_FALSE(section.rowShown(section.letteringCombo()));
    EXPECT_TRUE(section.variablesButton()->property("menuButton").toBool());
    EXPECT_EQ(section.variablesButton()->popupMode(), QToolButton::InstantPopup);
}

TEST_F(TextSectionTest, WordsWithAVariableShowThemFilledIn) {
    set("text", typedText("Now {time}"));
    TextSection section(client, textSource, nullptr);
    EXPECT_FALSE(section.caption()->isHidden());
    EXPECT_TRUE(section.caption()->text().startsWith("Shows: Now "));
    EXPECT_FALSE(section.caption()->text().contains("{time}"));
    // Braces that name no variable are left as they are: no caption.
    set("text", typedText("{not a variable"));
    section.refresh();
    EXPECT_TRUE(section.caption()->isHidden());
}

TEST_F(TextSectionTest, WrappingMeasuresABoxAndTurningItOffClearsIt) {
    set("text", typedText(""));
    TextSection section(client, textSource, nullptr);
    EXPECT_DOUBLE_EQ(section.referenceHeight(), 1080.0);
    section.wrapCheck()->setChecked(true);
    const QJsonObject box = stored("text_box");
    ASSERT_EQ(box.value("t").toString(), "vec2");
    EXPECT_GE(box.value("v").toArray().at(0).toDouble(), 0.24 - 1e-9);
    EXPECT_GE(box.value("v").toArray().at(1).toDouble(), 0.078 - 1e-9);
    EXPECT_EQ(client.undoLabel(), "Text box");
    section.refresh();
    EXPECT_TRUE(section.rowShown(section.fitCheck()));
    EXPECT_TRUE(section.rowShown(section.verticalCombo()));
    section.boxWidth()->setValue(540);
    EXPECT_DOUBLE_EQ(stored("text_box").value("v").toArray().at(0).toDouble(), 0.5);
    EXPECT_EQ(client.undoLabel(), "Resize text box");
    section.wrapCheck()->setChecked(false);
    EXPECT_TRUE(stored("text_box").isEmpty());
    EXPECT_EQ(client.undoLabel(), "No text box");
}

TEST_F(TextSectionTest, ABoxOfAnotherKindIsNoBox) {
    set("text_box", typedFloat(0.5));
    TextSection section(client, textSource, nullptr);
    EXPECT_FALSE(section.wrapCheck()->isChecked());
    EXPECT_FALSE(section.rowShown(section.smallestBox()));
}

TEST_F(TextSectionTest, TheBoxRowsShowTheStoredValuesInPixels) {
    set("text_box", typedVec2(0.5, 0.1));
    set("min_size", typedFloat(0.05));
    set("valign", typedEnum("center"));
    QSignalSpy sent(&client, &CoreClient::committed);
    TextSection section(client, textSource, nullptr);
    EXPECT_DOUBLE_EQ(section.boxWidth()->value(), 540.0);
    EXPECT_DOUBLE_EQ(section.boxHeight()->value(), 108.0);
    EXPECT_TRUE(section.fitCheck()->isChecked());
    EXPECT_TRUE(section.smallestBox()->isEnabled());
    EXPECT_DOUBLE_EQ(section.smallestBox()->value(), 54.0);
    EXPECT_EQ(section.linesBox()->text(), "Any");
    EXPECT_EQ(section.verticalCombo()->currentData().toString(), "top");
    EXPECT_EQ(sent.count(), 0);
    section.smallestBox()->setValue(108);
    EXPECT_DOUBLE_EQ(stored("min_size").value("v").toDouble(), 0.1);
    EXPECT_EQ(client.undoLabel(), "Smallest text size");
    section.fitCheck()->setChecked(false);
    EXPECT_EQ(stored("fit").value("v").toBool(true), false);
    section.linesBox()->setValue(3);
    EXPECT_EQ(stored("max_lines").value("v").toInt(), 3);
    EXPECT_EQ(client.undoLabel(), "Text lines");
}

TEST_F(TextSectionTest, TheRevealRowsFollowTheEffect) {
    TextSection section(client, textSource, nullptr);
    section.revealCombo()->setCurrentIndex(2);
    emit section.revealCombo()->activated(2);
    EXPECT_EQ(stored("reveal").value("v").toString(), "handwriting");
    EXPECT_EQ(client.undoLabel(), "Text reveal");
    section.refresh();
    EXPECT_TRUE(section.rowShown(section.speedBox()));
    EXPECT_TRUE(section.rowShown(section.delayBox()));
    EXPECT_TRUE(section.rowShown(section.playsWhenCombo()));
    EXPECT_FALSE(section.rowShown(section.cursorCheck()));
    EXPECT_DOUBLE_EQ(section.speedBox()->value(), 24.0);
    set("reveal", typedEnum("typewriter"));
    section.refresh();
    EXPECT_TRUE(section.rowShown(section.cursorCheck()));
    section.revealCombo()->setCurrentIndex(0);
    emit section.revealCombo()->activated(0);
    EXPECT_TRUE(stored("reveal").isEmpty());
    EXPECT_EQ(client.undoLabel(), "No reveal");
}

TEST_F(TextSectionTest, ASignLetteringHidesThePitchAndADragOnALampBoxIsOneStep) {
    set("led", typedBool(true));
    set("led_lettering", typedEnum("sign7x9"));
    TextSection section(client, textSource, nullptr);
    EXPECT_TRUE(section.rowShown(section.letteringCombo()));
    EXPECT_FALSE(section.rowShown(section.pitchBox()));
    EXPECT_TRUE(section.rowShown(section.dotBox()));
    EXPECT_TRUE(section.rowShown(section.lampColorCombo()->parentWidget()));
    EXPECT_EQ(section.letteringCombo()->currentData().toString(), "sign7x9");
    EXPECT_DOUBLE_EQ(section.dotBox()->value(), 72.0);
    const QString before = client.undoLabel();
    for (int i = 0; i < 3; ++i) {
        section.dotBox()->stepUp();
    }
    EXPECT_NEAR(stored("led_dot").value("v").toDouble(), 0.75, 1e-9);
    EXPECT_EQ(client.undoLabel(), "Lamp dot size");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(client.undoLabel(), before);
    section.letteringCombo()->setCurrentIndex(0);
    emit section.letteringCombo()->activated(0);
    EXPECT_TRUE(stored("led_lettering").isEmpty());
    EXPECT_EQ(client.undoLabel(), "Smooth lettering");
}

TEST_F(TextSectionTest, ThePitchIsAutoAtZeroAndAFractionAbove) {
    set("led", typedBool(true));
    TextSection section(client, textSource, nullptr);
    EXPECT_EQ(section.pitchBox()->text(), "Auto");
    QSignalSpy sent(&client, &CoreClient::committed);
    section.pitchBox()->setValue(10.8);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_NEAR(stored("led_spacing").value("v").toDouble(), 0.01, 1e-9);
    section.pitchBox()->setValue(0);
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              setting(textSource, "led_spacing", QJsonValue::Null));
    EXPECT_TRUE(stored("led_spacing").isEmpty());
}

TEST_F(TextSectionTest, TheLampColourChoice) {
    set("led", typedBool(true));
    TextSection section(client, textSource, nullptr);
    EXPECT_EQ(section.lampColorCombo()->currentData().toString(), "text");
    EXPECT_EQ(section.lampColorButton()->text(), "#FFFFFF");
    section.lampColorCombo()->setCurrentIndex(1);
    emit section.lampColorCombo()->activated(1);
    EXPECT_EQ(client.undoLabel(), "Lamps take the theme accent");
    section.refresh();
    EXPECT_EQ(section.lampColorCombo()->currentData().toString(), "accent");
    // Custom, cancelled: nothing is sent and the choice shows what is stored.
    QSignalSpy sent(&client, &CoreClient::committed);
    testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
    section.lampColorCombo()->setCurrentIndex(2);
    emit section.lampColorCombo()->activated(2);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(section.lampColorCombo()->currentData().toString(), "accent");
    testing_support::whenModal([](QDialog* dialog) {
        auto* picker = qobject_cast<QColorDialog*>(dialog);
        ASSERT_NE(picker, nullptr);
        picker->setCurrentColor(QColor(255, 0, 0));
        picker->accept();
    });
    section.lampColorButton()->click();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(client.undoLabel(), "Lamp color");
    section.refresh();
    EXPECT_EQ(section.lampColorCombo()->currentData().toString(), "custom");
    EXPECT_EQ(section.lampColorButton()->text(), "#FF0000");
    section.lampColorCombo()->setCurrentIndex(0);
    emit section.lampColorCombo()->activated(0);
    EXPECT_TRUE(stored("led_color").isEmpty());
}

TEST_F(TextSectionTest, TheVariablesMenuInsertsTheTokenAtTheCursor) {
    QPlainTextEdit words("Hello ");
    words.moveCursor(QTextCursor::End);
    TextSection section(client, textSource, &words);
    emit section.variablesMenu()->aboutToShow();
    const QList<QAction*> actions = section.variablesMenu()->actions();
    ASSERT_FALSE(actions.isEmpty());
    ASSERT_NE(actions.at(0)->menu(), nullptr);
    EXPECT_EQ(actions.at(0)->text(), "Date");
    EXPECT_EQ(actions.at(0)->menu()->actions().size(), 7);
    EXPECT_EQ(actions.at(1)->menu()->actions().size(), 3);
    QAction* title = nullptr;
    for (QAction* action : actions) {
        if (action->toolTip() == "{title}") {
            title = action;
        }
    }
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->text().startsWith("Stream title"));
    EXPECT_FALSE(actions.last()->isEnabled());
    title->trigger();
    EXPECT_EQ(words.toPlainText(), "Hello {title}");
}

TEST(TextVariables, MenuTextsShowAmpersandsLiterally) {
    EXPECT_EQ(text_variables::itemText("Tags", ""), "Tags");
    EXPECT_EQ(text_variables::itemText("Game or category", "Dungeons & Dragons"),
              "Game or category  ·  Dungeons && Dragons");
    const auto dates = text_variables::dateItems();
    ASSERT_EQ(dates.size(), 7);
    EXPECT_EQ(dates.at(0).token, "{date}");
    EXPECT_EQ(dates.at(6).token, "{date:%A}");
    const auto times = text_variables::timeItems();
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(times.at(2).token, "{time:24h}");
    EXPECT_EQ(text_variables::expand("plain"), "plain");
}

TEST_F(TextSectionTest, ANumberTypedAndNotYetTakenGoesOutWhenFlushed) {
    set("led", typedBool(true));
    TextSection section(client, textSource, nullptr);
    section.glowBox()->selectAll();
    QTest::keyClicks(section.glowBox(), "80");
    QSignalSpy sent(&client, &CoreClient::committed);
    section.flush();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), setting(textSource, "led_glow", typedFloat(0.8)));
    section.flush();
    EXPECT_EQ(sent.count(), 1);
}

TEST_F(TextSectionTest, ANumberTypedAndNotYetTakenGoesOutWhenTheSectionGoes) {
    set("led", typedBool(true));
    auto section = std::make_unique<TextSection>(client, textSource, nullptr);
    section->glowBox()->selectAll();
    QTest::keyClicks(section->glowBox(), "80");
    section.reset();
    ASSERT_TRUE(eventually([&] { return stored("led_glow").contains("v"); }));
    EXPECT_DOUBLE_EQ(stored("led_glow").value("v").toDouble(), 0.8);
}

TEST_F(TextSectionTest, NothingTypedSendsNothingAtTheEnd) {
    set("led", typedBool(true));
    set("text_box", typedVec2(0.5, 0.1));
    auto section = std::make_unique<TextSection>(client, textSource, nullptr);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.reset();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(TextSectionTest, TheInspectorBuildsItWithItsBoxOfTheWords) {
    set("led", typedBool(true));
    ASSERT_TRUE(client.transact("Other", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                {"id", otherText},
                                                                {"type_id", "tandra.text"},
                                                                {"name", "Other"}}}));
    ASSERT_TRUE(
        testing_support::addFreeLayer(client, ids.one, otherLayer, otherText, 7, {0, 0}, 1));
    InspectorPanel panel(client);
    panel.showItem(textLayer);
    TextSection* section = panel.sections().text();
    ASSERT_NE(section, nullptr);
    section->glowBox()->selectAll();
    QTest::keyClicks(section->glowBox(), "90");
    panel.showItem(otherLayer);
    ASSERT_NE(panel.sections().text(), nullptr);
    // Sent before the form went.
    ASSERT_TRUE(stored("led_glow").contains("v"));
    EXPECT_DOUBLE_EQ(stored("led_glow").value("v").toDouble(), 0.9);
    EXPECT_TRUE(sourceValues(client.readers().source(otherText), "led_glow").isEmpty());
}

}  // namespace
}  // namespace tandra
