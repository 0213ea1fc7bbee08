// The visualizer section over a client in memory: the defaults, the rows each shape shows, what
// each control sends, the list of sounds and its menu, and the inspector building it.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/visualizer_rows.h"
#include "inspector/sections/visualizer_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/typed_values.h"
#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

const QString bars = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f1");
const QString barsLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0f1");
const QString mic = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f2");
const QString music = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f3");

QJsonObject setCommand(const QString& key, const QJsonObject& value) {
    return {{"cmd", "set_property"}, {"node", bars}, {"key", key}, {"value", value}};
}

class VisualizerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        ASSERT_TRUE(client.transact("Bars", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                                   {"id", bars},
                                                                   {"type_id", "tandra.visualizer"},
                                                                   {"name", "Bars"}}}));
    }
    void addSound(const QString& id, const QString& name) {
        ASSERT_TRUE(client.transact(
            "Sound", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                            {"id", id},
                                            {"type_id", "tandra.audio_input"},
                                            {"name", name},
                                            {"props", QJsonObject{{"values", QJsonObject{}}}}},
                                QJsonObject{{"cmd", "add_audio"}, {"source", id}}}));
    }
    void store(const QString& key, const QJsonObject& value) {
        ASSERT_TRUE(client.transact("Set", QJsonArray{setCommand(key, value)}));
    }
    QJsonValue stored(const char* key) const {
        return testing_support::valuesOf(client, bars).value(key).toObject().value("v");
    }
    static QStringList menuTexts(QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
    }
    static QAction* menuAction(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST(VisualizerRows, EachShapeShowsItsRows) {
    const QSet<QString> always{"shape", "channels", "pulse", "hide_on_silence", "normalize"};
    const QSet<QString> analysis{"low_hz",   "high_hz", "log_freq",  "fft_size", "window",
                                 "floor_db", "gravity", "smoothing", "hold",     "reverse"};
    const QSet<QString> barsRows =
        always + analysis + QSet<QString>{"bar_width", "bar_gap", "mirror"};
    const struct {
        visualizer::RowState state;
        QSet<QString> rows;
    } cases[] = {
        {{"bars"}, barsRows},
        {{"curve"}, barsRows},
        {{"anything"}, barsRows},
        {{"Bars"}, barsRows},
        {{"stepped"}, barsRows + QSet<QString>{"step"}},
        {{"bars", false, true}, barsRows + QSet<QString>{"hold_ms"}},
        {{"waveform"}, always + QSet<QString>{"mirror", "thickness", "wave_ms"}},
        {{"waveform", true, true}, always + QSet<QString>{"mirror", "wave_ms"}},
        {{"radial"},
         always + analysis + QSet<QString>{"bar_width", "bar_gap", "inner_radius", "rotation"}},
        {{"radial", false, true, true},
         always + analysis +
             QSet<QString>{"bar_width", "bar_gap", "inner_radius", "rotation", "hold_ms",
                           "gradient_reach"}},
        {{"waveform", false, false, true},
         always + QSet<QString>{"mirror", "thickness", "wave_ms", "gradient_reach"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visualizer::shownRows(c.state), c.rows) << c.state.shape.toStdString();
    }
    EXPECT_EQ(visualizer::rowKeys().size(), 25);
}

TEST_F(VisualizerTest, ANewVisualizerShowsTheDefaults) {
    VisualizerSection section(client, bars);
    EXPECT_EQ(section.combo("shape")->currentText(), "Bars");
    const std::pair<const char*, double> spins[] = {
        {"bar_width", 16},     {"bar_gap", 6},       {"step", 8},       {"thickness", 3},
        {"wave_ms", 30},       {"inner_radius", 30}, {"rotation", 0},   {"low_hz", 30},
        {"high_hz", 16000},    {"floor_db", -60},    {"gravity", 0.65}, {"smoothing", 0},
        {"gradient_reach", 1}, {"hold_ms", 600},
    };
    for (const auto& [key, value] : spins) {
        EXPECT_DOUBLE_EQ(section.spin(key)->value(), value) << key;
    }
    EXPECT_EQ(section.spin("bar_width")->suffix(), " px");
    EXPECT_EQ(section.spin("inner_radius")->suffix(), "%");
    EXPECT_EQ(section.spin("rotation")->suffix(), "°");
    EXPECT_FALSE(section.spin("low_hz")->keyboardTracking());
    EXPECT_EQ(section.combo("channels")->currentText(), "Both, mixed");
    EXPECT_EQ(section.combo("fft_size")->currentText(), "Balanced (2048)");
    EXPECT_EQ(section.combo("window")->currentText(), "Hann (smooth)");
    for (const char* key : {"mirror", "pulse", "hold", "hide_on_silence", "normalize", "reverse"}) {
        EXPECT_FALSE(section.check(key)->isChecked()) << key;
    }
    EXPECT_TRUE(section.check("log_freq")->isChecked());
    for (const char* key : {"step", "thickness", "wave_ms", "inner_radius", "rotation", "hold_ms",
                            "gradient_reach"}) {
        EXPECT_FALSE(section.isRowShown(key)) << key;
    }
    EXPECT_TRUE(section.isRowShown("bar_width"));
    EXPECT_TRUE(section.isRowShown("mirror"));
    EXPECT_EQ(section.sounds()->count(), 0);
    EXPECT_FALSE(section.minusButton()->isEnabled());
    EXPECT_TRUE(section.caption()->text().startsWith("Bars that dance to a sound:"));
    EXPECT_EQ(section.plusButton()->property("menuButton").toBool(), true);
    EXPECT_EQ(section.plusButton()->popupMode(), QToolButton::InstantPopup);
}

TEST_F(VisualizerTest, AWaveformShowsItsLineAndWordsTheMirrorAsAFill) {
    store("shape", typedEnum("waveform"));
    VisualizerSection section(client, bars);
    EXPECT_TRUE(section.isRowShown("wave_ms"));
    EXPECT_TRUE(section.isRowShown("thickness"));
    EXPECT_FALSE(section.isRowShown("bar_width"));
    EXPECT_FALSE(section.isRowShown("low_hz"));
    EXPECT_EQ(section.check("mirror")->words(), "Fill out both ways from the middle");
    section.check("mirror")->click();
    EXPECT_EQ(stored("mirror").toBool(), true);
    EXPECT_EQ(client.undoLabel(), "Visualizer mirror");
    section.refresh();
    EXPECT_FALSE(section.isRowShown("thickness"));
}

TEST_F(VisualizerTest, AStoredChoiceThatMatchesNothingShowsTheFirstAndIsNotSent) {
    store("shape", typedEnum("spiral"));
    store("fft_size", typedInt(300));
    store("window", typedEnum("Hann"));
    store("channels", typedEnum("surround"));
    QSignalSpy sent(&client, &CoreClient::committed);
    VisualizerSection section(client, bars);
    EXPECT_EQ(section.combo("shape")->currentText(), "Bars");
    EXPECT_EQ(section.combo("fft_size")->currentText(), "Quickest (512)");
    EXPECT_EQ(section.combo("window")->currentText(), "Hann (smooth)");
    EXPECT_EQ(section.combo("channels")->currentText(), "Both, mixed");
    section.refresh();
    EXPECT_EQ(sent.count(), 0);
    emit section.combo("shape")->activated(0);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), QJsonArray{setCommand("shape", typedEnum("bars"))});
    EXPECT_EQ(client.undoLabel(), "Visualizer shape");
}

TEST_F(VisualizerTest, EachControlSendsItsKeyAndKind) {
    VisualizerSection section(client, bars);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.combo("fft_size")->setCurrentIndex(4);
    emit section.combo("fft_size")->activated(4);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), QJsonArray{setCommand("fft_size", typedInt(8192))});
    EXPECT_EQ(client.undoLabel(), "Visualizer detail");
    section.combo("window")->setCurrentIndex(3);
    emit section.combo("window")->activated(3);
    EXPECT_EQ(stored("window").toString(), "blackman_harris");
    section.combo("channels")->setCurrentIndex(3);
    emit section.combo("channels")->activated(3);
    EXPECT_EQ(stored("channels").toString(), "stereo");
    section.check("reverse")->click();
    EXPECT_EQ(sent.last().at(0).toJsonArray(), QJsonArray{setCommand("reverse", typedBool(true))});
    EXPECT_EQ(client.undoLabel(), "Visualizer direction");
    section.spin("floor_db")->setValue(-48);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), QJsonArray{setCommand("floor_db", typedFloat(-48))});
    EXPECT_EQ(client.undoLabel(), "Quietest shown");
}

TEST_F(VisualizerTest, TheMiddleShowsPercentAndStoresAFractionInOneUndoStep) {
    store("inner_radius", typedFloat(0.45));
    VisualizerSection section(client, bars);
    EXPECT_DOUBLE_EQ(section.spin("inner_radius")->value(), 45);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.spin("inner_radius")->stepUp();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("inner_radius", typedFloat(0.5))});
    section.spin("inner_radius")->stepUp();
    EXPECT_EQ(client.undoLabel(), "Circle middle");
    ASSERT_TRUE(client.undo());
    EXPECT_DOUBLE_EQ(stored("inner_radius").toDouble(), 0.45);
}

TEST_F(VisualizerTest, AStoredValueOutsideTheRangeShowsClampedAndIsNotSent) {
    store("bar_width", typedFloat(1000));
    store("gravity", typedText("heavy"));
    QSignalSpy sent(&client, &CoreClient::committed);
    VisualizerSection section(client, bars);
    EXPECT_DOUBLE_EQ(section.spin("bar_width")->value(), 400);
    EXPECT_DOUBLE_EQ(section.spin("gravity")->value(), 0.65);
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(VisualizerTest, PeakCapsShowTheirWaitAfterTheRefresh) {
    VisualizerSection section(client, bars);
    section.check("hold")->click();
    EXPECT_EQ(client.undoLabel(), "Visualizer peaks");
    EXPECT_FALSE(section.isRowShown("hold_ms"));
    section.refresh();
    EXPECT_TRUE(section.isRowShown("hold_ms"));
    store("fill", typedOpaque(QJsonObject{{"kind", "linear"}}));
    section.refresh();
    EXPECT_TRUE(section.isRowShown("gradient_reach"));
}

TEST_F(VisualizerTest, OneOldSourceGainsEverythingOnAirAsAList) {
    addSound(mic, "Mic");
    store("audio", typedNodeRef(mic));
    VisualizerSection section(client, bars);
    ASSERT_EQ(section.sounds()->count(), 1);
    EXPECT_EQ(section.sounds()->item(0)->text(), "Mic");
    section.rebuildAddMenu();
    QSignalSpy sent(&client, &CoreClient::committed);
    menuAction(section.addMenu(), "Everything on air (what viewers hear)")->trigger();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{setCommand("audio_list", typedText(mic + ",stream_mix")),
                          setCommand("audio", typedNodeRef(mic))}));
    EXPECT_EQ(client.undoLabel(), "Add everything on air to visualizer");
    section.refresh();
    ASSERT_EQ(section.sounds()->count(), 2);
    EXPECT_EQ(section.sounds()->item(1)->text(), "Everything on air (what viewers hear)");
    EXPECT_TRUE(section.caption()->text().startsWith("Bars that dance to several sounds"));
}

TEST_F(VisualizerTest, TheMenuListsSoundSourcesByNameAndMarksTheListedOnes) {
    VisualizerSection section(client, bars);
    section.rebuildAddMenu();
    EXPECT_EQ(menuTexts(section.addMenu()),
              (QStringList{"Everything on air (what viewers hear)", "-", "No sound sources yet"}));
    EXPECT_FALSE(section.addMenu()->actions().last()->isEnabled());
    addSound(mic, "Mic");
    addSound(music, "Beats & Rhymes");
    store("audio_list", typedText("stream_mix, " + mic));
    section.refresh();
    section.rebuildAddMenu();
    EXPECT_EQ(menuTexts(section.addMenu()),
              (QStringList{"Everything on air (again)", "-", "Beats && Rhymes", "Mic (again)"}));
    QSignalSpy sent(&client, &CoreClient::committed);
    menuAction(section.addMenu(), "Mic (again)")->trigger();
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{setCommand("audio_list", typedText("stream_mix," + mic + "," + mic)),
                          setCommand("audio", typedNodeRef(mic))}));
    EXPECT_EQ(client.undoLabel(), "Add to visualizer");
}

TEST_F(VisualizerTest, RemovingTakesExactlyTheChosenRow) {
    addSound(mic, "Mic");
    store("audio_list", typedText(mic + ",stream_mix,gone," + mic));
    VisualizerSection section(client, bars);
    ASSERT_EQ(section.sounds()->count(), 4);
    EXPECT_EQ(section.sounds()->item(2)->text(), "(deleted source)");
    section.sounds()->setCurrentRow(3);
    EXPECT_TRUE(section.minusButton()->isEnabled());
    section.minusButton()->click();
    EXPECT_EQ(stored("audio_list").toString(), mic + ",stream_mix,gone");
    EXPECT_EQ(client.undoLabel(), "Remove from visualizer");
    section.refresh();
    EXPECT_EQ(section.sounds()->currentRow(), 2);
}

TEST_F(VisualizerTest, OnlyEverythingOnAirOrNothingLeavesNoSourceReference) {
    store("audio_list", typedText("stream_mix,stream_mix"));
    VisualizerSection section(client, bars);
    section.sounds()->setCurrentRow(0);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.minusButton()->click();
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{setCommand("audio_list", typedText("stream_mix")),
                          setCommand("audio", typedNodeRef({}))}));
    section.refresh();
    section.sounds()->setCurrentRow(0);
    section.minusButton()->click();
    EXPECT_EQ(sent.last().at(0).toJsonArray(), (QJsonArray{setCommand("audio_list", typedText("")),
                                                           setCommand("audio", typedNodeRef({}))}));
    store("audio", typedNodeRef(mic));
    section.refresh();
    EXPECT_EQ(section.sounds()->count(), 0);
}

TEST_F(VisualizerTest, TheInspectorBuildsItForAVisualizerLayer) {
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, barsLayer, bars, 5, {0, 0}, 1));
    InspectorPanel panel(client);
    panel.showItem(barsLayer);
    ASSERT_NE(panel.sections().visualizer(), nullptr);
    panel.sections().visualizer()->check("pulse")->click();
    EXPECT_TRUE(panel.sections().visualizer()->check("pulse")->isChecked());
    EXPECT_EQ(stored("pulse").toBool(), true);
}

}  // namespace
}  // namespace tandra
