// The aurora section over a client in memory: what it shows of the stored values, what each
// control sends, the palette's edits, the sounds it moves with, its live slider drags, its status
// from the probe, its looks, and the inspector building it.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

#include <cmath>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/aurora/aurora_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "looks/aurora_looks.h"
#include "looks/tests/config_folder.h"
#include "sources/typed_values.h"
#include "testing/qt_eventually.h"
#include "testing/when_modal.h"
#include "widgets/band_strip.h"
#include "widgets/color_swatch.h"
#include "widgets/swatch_row.h"
#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

using testing_support::redSource;

const QString glow = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b2");
const QString glowLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b2");
const QString mic = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b3");

QJsonObject setCommand(const QString& key, const QJsonObject& value) {
    return {{"cmd", "set_property"}, {"node", glow}, {"key", key}, {"value", value}};
}

QJsonObject paletteOf(const QStringList& colors) {
    return typedOpaque(QJsonArray::fromStringList(colors));
}

class AuroraTest : public testing_support::ConfigFolder {
  protected:
    void SetUp() override {
        ConfigFolder::SetUp();
        ids = testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact("Glow", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                   {"id", glow},
                                                                   {"type_id", "tandra.aurora"},
                                                                   {"name", "Glow"}}}));
    }
    void store(const QString& key, const QJsonObject& value) {
        ASSERT_TRUE(client.transact("Set", QJsonArray{setCommand(key, value)}));
    }
    QJsonValue stored(const char* key) const {
        return testing_support::valuesOf(client, glow).value(key).toObject().value("v");
    }
    static QAction* action(QMenu* menu, const QString& text) {
        for (QAction* entry : menu->actions()) {
            if (entry->text() == text) {
                return entry;
            }
        }
        return nullptr;
    }
    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST_F(AuroraTest, ANewAuroraShowsTheDefaultsAndWaitsToBeDrawn) {
    AuroraSection section(client, glow, {});
    EXPECT_EQ(section.colorsCombo()->currentData().toString(), "follow");
    EXPECT_EQ(section.edgesCombo()->currentData().toString(), "bottom");
    EXPECT_DOUBLE_EQ(section.easeSpin()->value(), 2.0);
    EXPECT_EQ(section.slider("points")->value(), 8);
    EXPECT_EQ(section.sliderText("points")->text(), "8 per edge");
    EXPECT_EQ(section.slider("intensity")->value(), 85);
    EXPECT_EQ(section.sliderText("intensity")->text(), "85%");
    EXPECT_EQ(section.slider("softness")->value(), 60);
    EXPECT_EQ(section.slider("reach")->value(), 50);
    EXPECT_EQ(section.slider("drift")->value(), 30);
    EXPECT_EQ(section.slider("react_amount")->value(), 60);
    EXPECT_EQ(section.followsButton()->text(), "Choose sources or scenes…");
    EXPECT_TRUE(section.isRowShown(section.followsButton()));
    EXPECT_FALSE(section.isRowShown(section.mixCombo()));
    EXPECT_FALSE(section.isRowShown(section.listensButton()));
    EXPECT_FALSE(section.isRowShown(section.soundAmountField()));
    EXPECT_EQ(section.palette()->count(), 4);
    EXPECT_EQ(section.palette()->colors().first(), QColor("#d4af37"));
    EXPECT_EQ(section.status()->text(), "Shown once it's drawn");
    ASSERT_EQ(section.bands()->bands().size(), 4);
    EXPECT_DOUBLE_EQ(section.bands()->bands().first().second, 1.0);
    EXPECT_EQ(section.looksButton()->property("menuButton").toBool(), true);
}

TEST_F(AuroraTest, OutOfRangeAndInBetweenNumbersShowWithoutBeingWritten) {
    store("points", typedFloat(8.6));
    store("intensity", typedFloat(1.7));
    store("drift", typedFloat(0));
    store("edges", typedEnum("Everywhere"));
    QSignalSpy sent(&client, &CoreClient::committed);
    AuroraSection section(client, glow, {});
    EXPECT_EQ(section.slider("points")->value(), 9);
    EXPECT_EQ(section.sliderText("points")->text(), "9 per edge");
    EXPECT_EQ(section.sliderText("intensity")->text(), "100%");
    EXPECT_EQ(section.sliderText("drift")->text(), "Still");
    EXPECT_EQ(section.edgesCombo()->currentData().toString(), "bottom");
    section.refresh();
    EXPECT_EQ(sent.count(), 0);
    EXPECT_DOUBLE_EQ(stored("points").toDouble(), 8.6);
}

TEST_F(AuroraTest, PaletteModeHidesWhatItFollowsAndSaysSo) {
    store("colors", typedEnum("palette"));
    store("follow", typedText(redSource + "," + ids.two));
    AuroraSection section(client, glow,
                          [](const QString&, QList<std::pair<QColor, double>>*) { return 0; });
    EXPECT_EQ(section.colorsCombo()->currentData().toString(), "palette");
    EXPECT_FALSE(section.isRowShown(section.followsButton()));
    EXPECT_FALSE(section.isRowShown(section.mixCombo()));
    EXPECT_EQ(section.palette()->swatch(0)->toolTip(), "Click to change this color");
    EXPECT_EQ(section.status()->text(), "Glowing in its palette");
    QSignalSpy sent(&client, &CoreClient::committed);
    emit section.colorsCombo()->activated(1);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("colors", typedEnum("palette"))});
    EXPECT_EQ(client.undoLabel(), "Aurora colors");
}

TEST_F(AuroraTest, TwoFollowedShowHowTheyShareTheGlow) {
    store("follow", typedText(redSource));
    AuroraSection section(client, glow, {});
    EXPECT_FALSE(section.isRowShown(section.mixCombo()));
    store("follow", typedText(redSource + "," + ids.two));
    section.refresh();
    EXPECT_TRUE(section.isRowShown(section.mixCombo()));
    section.mixCombo()->setCurrentIndex(2);
    emit section.mixCombo()->activated(2);
    EXPECT_EQ(stored("mix").toString(), "by_position");
    EXPECT_EQ(client.undoLabel(), "Aurora when it follows more than one");
    section.followsMenu()->aboutToShow();
    QAction* red =
        action(section.followsMenu(), client.readers().source(redSource).value("name").toString());
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(red->isChecked());
    red->setChecked(false);
    EXPECT_EQ(stored("follow").toString(), ids.two);
    EXPECT_EQ(client.undoLabel(), "Aurora follows");
}

TEST_F(AuroraTest, TheStatusFollowsTheProbe) {
    int answer = 1;
    QList<std::pair<QColor, double>> bands{{QColor(Qt::red), 0.5}};
    AuroraSection section(client, glow,
                          [&](const QString& id, QList<std::pair<QColor, double>>* out) {
                              EXPECT_EQ(id, glow);
                              *out = bands;
                              return answer;
                          });
    EXPECT_EQ(section.status()->text(), "Glowing in its palette: it follows nothing yet");
    store("follow", typedText(redSource));
    section.refresh();
    EXPECT_EQ(section.status()->text(),
              "Glowing with " + client.readers().source(redSource).value("name").toString());
    EXPECT_EQ(section.bands()->bands(), bands);
    answer = 0;
    section.updateStatus();
    EXPECT_EQ(section.status()->text(), "Resting on its palette: nothing it follows has a picture");
    bands.clear();
    section.updateStatus();
    EXPECT_EQ(section.status()->text(), "Waiting for its first look at what it follows");
    answer = -1;
    section.updateStatus();
    EXPECT_EQ(section.status()->text(), "Shown once it's drawn");
    EXPECT_EQ(section.bands()->bands().size(), 4);
}

TEST_F(AuroraTest, ABrokenPaletteShowsTheDefaultsAndItsFirstEditWritesThem) {
    store("palette", paletteOf({"#ff0000", "not a colour"}));
    AuroraSection section(client, glow, {});
    EXPECT_EQ(section.palette()->count(), 4);
    section.removeColor(0);
    EXPECT_EQ(stored("palette").toArray(),
              QJsonArray::fromStringList({"#3cf2a0", "#19c9c0", "#2f86ff"}));
    EXPECT_EQ(client.undoLabel(), "Remove aurora color");
}

TEST_F(AuroraTest, TwoColoursCannotLoseOneAndEightCannotGainOne) {
    store("palette", paletteOf({"#102030", "#405060"}));
    AuroraSection section(client, glow, {});
    EXPECT_FALSE(section.palette()->swatch(0)->removable());
    QSignalSpy sent(&client, &CoreClient::committed);
    section.removeColor(1);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_TRUE(section.addColorButton()->isEnabled());
    store("palette", paletteOf({"#010101", "#020202", "#030303", "#040404", "#050505", "#060606",
                                "#070707", "#080808", "#090909"}));
    section.refresh();
    EXPECT_EQ(section.palette()->count(), 8);
    EXPECT_FALSE(section.addColorButton()->isEnabled());
}

TEST_F(AuroraTest, AColourChosenInTheDialogReplacesThatSwatch) {
    store("palette", paletteOf({"#102030", "#405060", "#708090"}));
    AuroraSection section(client, glow, {});
    testing_support::whenModal([](QDialog* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->windowTitle(), "Aurora color");
        colours->setCurrentColor(QColor("#abcdef"));
        colours->accept();
    });
    section.changeColor(1);
    EXPECT_EQ(stored("palette").toArray(),
              QJsonArray::fromStringList({"#102030", "#abcdef", "#708090"}));
    EXPECT_EQ(client.undoLabel(), "Aurora color");
    testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
    QSignalSpy sent(&client, &CoreClient::committed);
    section.addColor();
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(AuroraTest, MovingWithSoundShowsWhatItListensTo) {
    ASSERT_TRUE(client.transact(
        "Mic", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                      {"id", mic},
                                      {"type_id", "tandra.audio_input"},
                                      {"name", "Mic"},
                                      {"props", QJsonObject{{"values", QJsonObject{}}}}},
                          QJsonObject{{"cmd", "add_audio"}, {"source", mic}}}));
    AuroraSection section(client, glow, {});
    section.reactCheck()->click();
    EXPECT_EQ(stored("react").toBool(), true);
    EXPECT_EQ(client.undoLabel(), "Aurora moves with sound");
    section.refresh();
    EXPECT_TRUE(section.isRowShown(section.listensButton()));
    EXPECT_TRUE(section.isRowShown(section.soundAmountField()));
    EXPECT_EQ(section.listensButton()->text(), "Choose a sound…");
    section.fillAudioMenu();
    action(section.listensMenu(), "Everything on air (what viewers hear)")->setChecked(true);
    EXPECT_EQ(stored("audio_list").toString(), "stream_mix");
    section.fillAudioMenu();
    action(section.listensMenu(), "Mic")->setChecked(true);
    EXPECT_EQ(stored("audio_list").toString(), "stream_mix," + mic);
    EXPECT_EQ(client.undoLabel(), "Aurora listens to");
    store("audio_list", typedText("stream_mix, gone"));
    section.refresh();
    EXPECT_EQ(section.listensButton()->text(), "Everything on air, (deleted source)");
}

TEST_F(AuroraTest, ADragGoesOutLiveAndTheReleaseSettlesOneUndoStep) {
    AuroraSection section(client, glow, {});
    QSignalSpy sent(&client, &CoreClient::committed);
    QSlider* intensity = section.slider("intensity");
    intensity->setSliderDown(true);
    intensity->setValue(40);
    intensity->setValue(45);
    intensity->setValue(50);
    EXPECT_EQ(sent.count(), 0);
    EXPECT_TRUE(stored("intensity").isUndefined());
    // The flush a moment later sends the newest value live, without pulling the snapshot: a
    // settle of the client's own shows the core has it.
    ASSERT_TRUE(testing_support::eventually([this] {
        client.settle();
        return std::abs(stored("intensity").toDouble() - 0.5) < 1e-9;
    }));
    EXPECT_EQ(sent.count(), 0);
    section.refresh();
    EXPECT_EQ(intensity->value(), 50);
    intensity->setValue(55);
    intensity->setSliderDown(false);
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("intensity", typedFloat(55 * 0.01))});
    EXPECT_DOUBLE_EQ(stored("intensity").toDouble(), 0.55);
    EXPECT_EQ(client.undoLabel(), "Intensity");
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(stored("intensity").isUndefined());
    section.slider("reach")->setValue(70);
    EXPECT_DOUBLE_EQ(stored("reach").toDouble(), 0.7);
    EXPECT_EQ(client.undoLabel(), "Reach");
}

TEST_F(AuroraTest, EaseIsOneStepPerChangeUnderItsOwnKey) {
    AuroraSection section(client, glow, {});
    section.easeSpin()->stepUp();
    section.easeSpin()->stepUp();
    EXPECT_DOUBLE_EQ(stored("ease").toDouble(), 3.0);
    EXPECT_EQ(client.undoLabel(), "Aurora ease");
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(stored("ease").isUndefined());
}

TEST_F(AuroraTest, ALookAppliesInOneStepAndIsTickedWhileItMatches) {
    AuroraSection section(client, glow, {});
    section.fillLooksMenu(section.looksMenu());
    QAction* manage = action(section.looksMenu(), "Manage…");
    ASSERT_NE(manage, nullptr);
    EXPECT_FALSE(manage->isEnabled());
    EXPECT_TRUE(action(section.looksMenu(), "Default")->isChecked());
    action(section.looksMenu(), "Warm sunrise")->trigger();
    EXPECT_EQ(client.undoLabel(), "Aurora look: Warm sunrise");
    EXPECT_DOUBLE_EQ(stored("ease").toDouble(), 4.0);
    section.fillLooksMenu(section.looksMenu());
    EXPECT_TRUE(action(section.looksMenu(), "Warm sunrise")->isChecked());
    EXPECT_FALSE(action(section.looksMenu(), "Default")->isChecked());
    QSignalSpy sent(&client, &CoreClient::committed);
    action(section.looksMenu(), "Warm sunrise")->trigger();
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(AuroraTest, ASavedLookIsNotedAndABuiltInNameIsRefused) {
    AuroraSection section(client, glow, {});
    store("drift", typedFloat(0.9));
    QSignalSpy notices(&client, &CoreClient::notice);
    testing_support::whenModal([](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        input->setTextValue("  Dusk & dawn ");
        input->accept();
    });
    section.saveLook();
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.first().at(0).toString(), "Saved Aurora look “Dusk & dawn”");
    ASSERT_TRUE(auroralooks::savedExists("Dusk & dawn"));
    section.fillLooksMenu(section.looksMenu());
    EXPECT_NE(action(section.looksMenu(), "Dusk && dawn"), nullptr);
    EXPECT_TRUE(action(section.looksMenu(), "Manage…")->isEnabled());
    testing_support::whenModal([](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        input->setTextValue("default");
        testing_support::whenModal([](QDialog* box) { box->accept(); });
        input->accept();
    });
    section.saveLook();
    EXPECT_EQ(notices.count(), 1);
}

TEST_F(AuroraTest, ALookThatCouldNotBeSavedSaysSo) {
    AuroraSection section(client, glow, {});
    blockFile(auroralooks::filePath());
    QSignalSpy notices(&client, &CoreClient::notice);
    QString warned;
    testing_support::whenModal([&warned](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        input->setTextValue("Mine");
        testing_support::whenModal([&warned](QDialog* box) {
            warned = box->windowTitle();
            box->accept();
        });
        input->accept();
    });
    section.saveLook();
    EXPECT_EQ(notices.count(), 0);
    EXPECT_EQ(warned, "Save Aurora look");
}

TEST_F(AuroraTest, TheInspectorBuildsItForAnAuroraLayerWithItsProbe) {
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, glowLayer, glow, 5, {0, 0}, 1));
    InspectorPanel panel(client);
    panel.sections().setAuroraProbe([](const QString&, QList<std::pair<QColor, double>>* out) {
        out->append({QColor(Qt::green), 1.0});
        return 0;
    });
    panel.showItem(glowLayer);
    ASSERT_NE(panel.sections().aurora(), nullptr);
    EXPECT_EQ(panel.sections().aurora()->status()->text(),
              "Glowing in its palette: it follows nothing yet");
    panel.sections().aurora()->slider("softness")->setValue(20);
    EXPECT_DOUBLE_EQ(stored("softness").toDouble(), 0.2);
    ASSERT_NE(panel.sections().aurora(), nullptr);
    EXPECT_EQ(panel.sections().aurora()->sliderText("softness")->text(), "20%");
}

}  // namespace
}  // namespace tandra
