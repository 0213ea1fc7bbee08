// The timer section over a client in memory: what it shows of a timer, what each control sends,
// and the typed starting time or words that go out before the section does.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/timer_layer_menu.h"
#include "inspector/sections/timer_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "sources/typed_values.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QString clock = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f1");
const QString clockLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0f1");
const QString other = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0f2");
const QString otherLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0f2");

QJsonArray setting(const QString& node, const char* key, const QJsonObject& value) {
    return QJsonArray{
        QJsonObject{{"cmd", "set_property"}, {"node", node}, {"key", key}, {"value", value}}};
}

QJsonArray timerCommand(const QString& source, const char* op, qint64 ms = -1) {
    QJsonObject command{{"cmd", "timer"}, {"source", source}, {"op", op}};
    if (ms >= 0) {
        command.insert("ms", ms);
    }
    return QJsonArray{command};
}

class TimerSectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        for (const QString& id : {clock, other}) {
            ASSERT_TRUE(client.transact(
                "Timer", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                {"id", id},
                                                {"type_id", "tandra.timer"},
                                                {"name", id == clock ? "Clock" : "Other"}}}));
        }
    }
    QJsonValue stored(const QString& id, const char* key) const {
        return client.readers()
            .source(id)
            .value("props")
            .toObject()
            .value("values")
            .toObject()
            .value(key)
            .toObject()
            .value("v");
    }
    CoreClient client;
    testing_support::TwoScenes ids;
};

TEST_F(TimerSectionTest, ANewTimerShowsTheDefaults) {
    TimerSection section(client, clock);
    EXPECT_EQ(section.modeCombo()->currentData().toString(), "countdown");
    EXPECT_EQ(section.formatCombo()->currentData().toString(), "auto");
    EXPECT_EQ(section.startsAtEdit()->text(), "1:00:00");
    EXPECT_EQ(section.zeroTextEdit()->text(), "");
    EXPECT_TRUE(section.keepRunningCheck()->isChecked());
    EXPECT_DOUBLE_EQ(section.amountSpin()->value(), 5.0);
    EXPECT_EQ(section.unitCombo()->currentText(), "minutes");
    EXPECT_DOUBLE_EQ(section.amountSpin()->maximum(), 600000.0);
    EXPECT_EQ(section.amountMs(), 300000);
    EXPECT_TRUE(section.readoutTimer()->isActive());
}

TEST_F(TimerSectionTest, StoredSettingsShow) {
    ASSERT_TRUE(client.transact("Long", setting(clock, "timer_duration_ms", typedInt(5400000))));
    ASSERT_TRUE(client.transact("Words", setting(clock, "timer_zero_text", typedText("Over!"))));
    ASSERT_TRUE(client.transact("Keep", setting(clock, "timer_keep_running", typedBool(false))));
    ASSERT_TRUE(client.transact("Format", setting(clock, "timer_format", typedEnum("mm_ss"))));
    TimerSection section(client, clock);
    EXPECT_EQ(section.startsAtEdit()->text(), "1:30:00");
    EXPECT_EQ(section.zeroTextEdit()->text(), "Over!");
    EXPECT_FALSE(section.keepRunningCheck()->isChecked());
    EXPECT_EQ(section.formatCombo()->currentData().toString(), "mm_ss");
    ASSERT_TRUE(client.transact("Up", setting(clock, "timer_mode", typedEnum("count_up"))));
    section.refresh();
    EXPECT_EQ(section.modeCombo()->currentData().toString(), "count_up");
    EXPECT_FALSE(section.startsAtEdit()->isEnabled());
    EXPECT_FALSE(section.zeroTextEdit()->isEnabled());
}

TEST_F(TimerSectionTest, TheAmountButtonsSendTimerCommands) {
    TimerSection section(client, clock);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.addButton()->click();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), timerCommand(clock, "add", 300000));
    section.removeButton()->click();
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), timerCommand(clock, "remove", 300000));
    section.resetButton()->click();
    ASSERT_EQ(sent.count(), 3);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), timerCommand(clock, "reset"));
    // The core drives a timer live: its commands make no undo steps of their own.
    EXPECT_EQ(client.undoLabel(), "Timer");

    section.amountSpin()->setValue(0);
    section.addButton()->click();
    section.removeButton()->click();
    EXPECT_EQ(sent.count(), 3);
    section.setButton()->click();
    ASSERT_EQ(sent.count(), 4);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), timerCommand(clock, "set", 0));
}

TEST_F(TimerSectionTest, HoursHoldAtMostTenThousand) {
    TimerSection section(client, clock);
    section.unitCombo()->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(section.amountSpin()->maximum(), 10000.0);
    section.amountSpin()->setValue(20000);
    EXPECT_DOUBLE_EQ(section.amountSpin()->value(), 10000.0);
    EXPECT_EQ(section.amountMs(), 36000000000);
    section.unitCombo()->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(section.amountSpin()->maximum(), 36000000.0);
}

TEST_F(TimerSectionTest, TheStartingTimeIsSentWhenItsEditingEnds) {
    TimerSection section(client, clock);
    QSignalSpy sent(&client, &CoreClient::committed);
    emit section.startsAtEdit()->editingFinished();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              setting(clock, "timer_duration_ms", typedInt(3600000)));
    EXPECT_EQ(client.undoLabel(), "Timer starts at");
    section.startsAtEdit()->setText("1h 30m");
    emit section.startsAtEdit()->editingFinished();
    EXPECT_EQ(stored(clock, "timer_duration_ms").toInteger(), 5400000);
    section.startsAtEdit()->setText("whenever");
    emit section.startsAtEdit()->editingFinished();
    EXPECT_EQ(sent.count(), 2);
    EXPECT_EQ(section.startsAtEdit()->text(), "1:30:00");
}

TEST_F(TimerSectionTest, WordsAtZeroAreSentOnlyWhenChanged) {
    TimerSection section(client, clock);
    QSignalSpy sent(&client, &CoreClient::committed);
    emit section.zeroTextEdit()->editingFinished();
    EXPECT_EQ(sent.count(), 0);
    section.zeroTextEdit()->setText("Subathon over!");
    emit section.zeroTextEdit()->editingFinished();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              setting(clock, "timer_zero_text", typedText("Subathon over!")));
    EXPECT_EQ(client.undoLabel(), "Timer words at zero");
}

TEST_F(TimerSectionTest, TheChoicesAndTheCheckBoxSend) {
    TimerSection section(client, clock);
    section.modeCombo()->setCurrentIndex(1);
    emit section.modeCombo()->activated(1);
    EXPECT_EQ(stored(clock, "timer_mode").toString(), "count_up");
    EXPECT_EQ(client.undoLabel(), "Timer counts");
    section.formatCombo()->setCurrentIndex(4);
    emit section.formatCombo()->activated(4);
    EXPECT_EQ(stored(clock, "timer_format").toString(), "seconds");
    EXPECT_EQ(client.undoLabel(), "Timer format");
    section.keepRunningCheck()->setChecked(false);
    EXPECT_EQ(stored(clock, "timer_keep_running").toBool(true), false);
    EXPECT_EQ(client.undoLabel(), "Keep running when Studio closes");
    QSignalSpy sent(&client, &CoreClient::committed);
    section.refresh();
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(TimerSectionTest, TheReadoutFollowsTheTimer) {
    TimerSection section(client, clock);
    section.show();
    section.updateReadout();
    EXPECT_EQ(section.timeLabel()->text(), "1:00:00");
    EXPECT_EQ(section.statusLabel()->text(), "Not started");
    EXPECT_EQ(section.playButton()->text(), "Start");
    QSignalSpy sent(&client, &CoreClient::committed);
    section.playButton()->click();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), timerCommand(clock, "start"));
    section.refresh();
    EXPECT_EQ(section.statusLabel()->text(), "Running");
    EXPECT_EQ(section.playButton()->text(), "Pause");
    section.playButton()->click();
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), timerCommand(clock, "pause"));
    section.refresh();
    EXPECT_EQ(section.statusLabel()->text(), "Paused");
    EXPECT_EQ(section.playButton()->text(), "Resume");
}

TEST_F(TimerSectionTest, ATypedStartingTimeGoesOutWhenFlushed) {
    TimerSection section(client, clock);
    section.startsAtEdit()->selectAll();
    QTest::keyClicks(section.startsAtEdit(), "90m");
    section.zeroTextEdit()->selectAll();
    QTest::keyClicks(section.zeroTextEdit(), "Done!");
    QSignalSpy sent(&client, &CoreClient::committed);
    section.flush();
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent.at(0).at(0).toJsonArray(),
              setting(clock, "timer_duration_ms", typedInt(5400000)));
    EXPECT_EQ(sent.at(1).at(0).toJsonArray(),
              setting(clock, "timer_zero_text", typedText("Done!")));
    section.flush();
    EXPECT_EQ(sent.count(), 2);
}

TEST_F(TimerSectionTest, ATypedStartingTimeGoesOutWhenTheSectionGoes) {
    auto section = std::make_unique<TimerSection>(client, clock);
    section->startsAtEdit()->selectAll();
    QTest::keyClicks(section->startsAtEdit(), "90m");
    section->zeroTextEdit()->selectAll();
    QTest::keyClicks(section->zeroTextEdit(), "Done!");
    section.reset();
    ASSERT_TRUE(eventually([&] { return stored(clock, "timer_zero_text").isString(); }));
    EXPECT_EQ(stored(clock, "timer_duration_ms").toInteger(), 5400000);
    EXPECT_EQ(stored(clock, "timer_zero_text").toString(), "Done!");
}

TEST_F(TimerSectionTest, NothingTypedSendsNothingAtTheEnd) {
    auto section = std::make_unique<TimerSection>(client, clock);
    QSignalSpy sent(&client, &CoreClient::committed);
    section.reset();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sent.count(), 0);
}

TEST_F(TimerSectionTest, ShowingAnotherLayerKeepsWhatWasTypedForTheFirstTimer) {
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, clockLayer, clock, 5, {0, 0}, 1));
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, otherLayer, other, 6, {0, 0}, 1));
    InspectorPanel panel(client);
    panel.showItem(clockLayer);
    TimerSection* first = panel.sections().timer();
    ASSERT_NE(first, nullptr);
    first->startsAtEdit()->selectAll();
    QTest::keyClicks(first->startsAtEdit(), "2h");
    panel.showItem(otherLayer);
    ASSERT_NE(panel.sections().timer(), nullptr);
    EXPECT_NE(panel.sections().timer(), first);
    // Sent before the form went.
    ASSERT_TRUE(stored(clock, "timer_duration_ms").isDouble());
    EXPECT_EQ(stored(clock, "timer_duration_ms").toInteger(), 7200000);
    EXPECT_TRUE(stored(other, "timer_duration_ms").isUndefined());
}

TEST_F(TimerSectionTest, TheLayerMenuDrivesTheTimer) {
    QMenu menu;
    auto context = std::make_unique<QObject>();
    timers::addLayerMenu(&menu, client, clock, context.get());
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu* timer = menu.actions().at(0)->menu();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(menu.actions().at(0)->text(), "Timer");
    QStringList texts;
    for (QAction* action : timer->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts, (QStringList{"Start or pause", "Reset", "-", "Add 1 minute", "Add 5 minutes",
                                  "Add 10 minutes", "Add 1 hour", "Take off 1 minute",
                                  "Take off 5 minutes"}));
    QSignalSpy sent(&client, &CoreClient::committed);
    timer->actions().at(6)->trigger();
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), timerCommand(clock, "add", 3600000));
    timer->actions().at(0)->trigger();
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent.last().at(0).toJsonArray(), timerCommand(clock, "toggle"));
    context.reset();
    timer->actions().at(1)->trigger();
    EXPECT_EQ(sent.count(), 2);
}

}  // namespace
}  // namespace tandra
