// The timer's commands, undo labels and clock texts as tables.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include "inspector/sections/timer_commands.h"

namespace tandra {
namespace {

TEST(TimerCommands, OnlyTheTimeOpsCarryMilliseconds) {
    const QString id = QStringLiteral("t1");
    const struct {
        const char* op;
        bool ms;
        const char* label;
    } rows[] = {{"start", false, "Start timer"},
                {"pause", false, "Pause timer"},
                {"toggle", false, "Start or pause timer"},
                {"reset", false, "Reset timer"},
                {"add", true, "Add time"},
                {"remove", true, "Remove time"},
                {"set", true, "Set time"},
                {"other", false, "Set time"}};
    for (const auto& row : rows) {
        const QJsonObject command = timers::command(id, row.op, 300000);
        EXPECT_EQ(command.value("cmd").toString(), "timer") << row.op;
        EXPECT_EQ(command.value("source").toString(), id) << row.op;
        EXPECT_EQ(command.value("op").toString(), row.op) << row.op;
        EXPECT_EQ(command.contains("ms"), row.ms) << row.op;
        if (row.ms) {
            EXPECT_EQ(command.value("ms").toInteger(), 300000) << row.op;
        }
        EXPECT_EQ(timers::undoLabel(row.op), row.label) << row.op;
    }
}

TEST(TimerCommands, ClockTexts) {
    const struct {
        qint64 ms;
        const char* text;
    } rows[] = {{0, "0:00"},
                {-5, "0:00"},
                {59999, "0:59"},
                {300000, "5:00"},
                {3600000, "1:00:00"},
                {5400000, "1:30:00"},
                {129600000, "36:00:00"},
                {3723999, "1:02:03"},
                {36000000000, "10000:00:00"}};
    for (const auto& row : rows) {
        EXPECT_EQ(timers::clockText(row.ms), row.text) << row.ms;
    }
}

TEST(TimerCommands, TypedDurations) {
    const struct {
        const char* text;
        qint64 ms;
    } rows[] = {{"1:00:00", 3600000},
                {"36:00:00", 129600000},
                {"90m", 5400000},
                {"1h 30m", 5400000},
                {"45 seconds", 45000}};
    for (const auto& row : rows) {
        EXPECT_EQ(timers::parseDuration(row.text), row.ms) << row.text;
    }
    EXPECT_LT(timers::parseDuration("soon"), 0);
    EXPECT_LT(timers::parseDuration(""), 0);
}

}  // namespace
}  // namespace tandra
