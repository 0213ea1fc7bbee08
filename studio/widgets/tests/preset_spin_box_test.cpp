// The preset number box: its stops, the texts it shows and the texts it reads, as tables.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <optional>

#include "widgets/preset_spin_box.h"

namespace tandra {
namespace {

QLineEdit* editOf(QAbstractSpinBox& box) {
    return box.findChild<QLineEdit*>();
}

PresetSpinBox* factorBox() {
    auto* box = new PresetSpinBox(PresetSpinBox::Factor);
    box->setRange(0.25, 4);
    box->setPresets({0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 4});
    box->setValue(1);
    return box;
}

TEST(PresetSpinBox, SetsUpTheBoxForItsKind) {
    PresetSpinBox factor(PresetSpinBox::Factor);
    PresetSpinBox duration(PresetSpinBox::Duration);
    EXPECT_EQ(factor.decimals(), 2);
    EXPECT_EQ(duration.decimals(), 0);
    EXPECT_EQ(duration.property("steps").toString(), "presets");
    EXPECT_FALSE(duration.keyboardTracking());
    EXPECT_EQ(duration.correctionMode(), QAbstractSpinBox::CorrectToPreviousValue);
    EXPECT_EQ(duration.buttonSymbols(), QAbstractSpinBox::UpDownArrows);
}

TEST(PresetSpinBox, StopsAreSortedAndNearOnesDropped) {
    PresetSpinBox box;
    box.setPresets({5, 1, 1.0000004, 3});
    EXPECT_EQ(box.presets(), (QList<double>{1, 3, 5}));
}

TEST(PresetSpinBox, StepsWalkTheStopsAndStopAtTheEnd) {
    std::unique_ptr<PresetSpinBox> box(factorBox());
    box->stepBy(1);
    EXPECT_DOUBLE_EQ(box->value(), 1.25);
    box->stepBy(3);
    EXPECT_DOUBLE_EQ(box->value(), 4);
    box->stepBy(1);
    EXPECT_DOUBLE_EQ(box->value(), 4);
    box->setValue(1.1);
    EXPECT_DOUBLE_EQ(box->nextStop(1.1, -1), 1);
    EXPECT_DOUBLE_EQ(box->nextStop(1.1, 1), 1.25);
}

// The up arrow is off at the maximum: the flags seen through a key press that does nothing.
TEST(PresetSpinBox, NoStepUpAtTheMaximum) {
    std::unique_ptr<PresetSpinBox> box(factorBox());
    box->setValue(4);
    QSignalSpy changed(box.get(), &QDoubleSpinBox::valueChanged);
    QTest::keyClick(box.get(), Qt::Key_Up);
    EXPECT_EQ(changed.count(), 0);
    QTest::keyClick(box.get(), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(box->value(), 2);
}

TEST(PresetSpinBox, StopsAtTheEndsAreListedOnceAndOutsideOnesNeverReached) {
    PresetSpinBox box;
    box.setRange(0, 10);
    box.setPresets({0.0000001, 5, 10, 20});
    EXPECT_DOUBLE_EQ(box.nextStop(0, 1), 5);
    EXPECT_DOUBLE_EQ(box.nextStop(5, 1), 10);
    EXPECT_DOUBLE_EQ(box.nextStop(10, 1), 10);
    EXPECT_DOUBLE_EQ(box.nextStop(10, -2), 0);
}

TEST(PresetSpinBox, PageUpMovesTenStopsOrToTheMaximum) {
    PresetSpinBox box;
    box.setRange(0, 100);
    box.setPresets({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    box.setValue(0);
    QTest::keyClick(&box, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(box.value(), 10);
    QTest::keyClick(&box, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(box.value(), 100);
}

TEST(PresetSpinBox, WithoutStopsItStepsByItsSingleStep) {
    PresetSpinBox box;
    box.setRange(0, 10);
    box.setSingleStep(3);
    box.setValue(9);
    EXPECT_DOUBLE_EQ(box.nextStop(9, 1), 10);
    box.stepBy(-1);
    EXPECT_DOUBLE_EQ(box.value(), 6);
}

TEST(PresetSpinBox, AStepStartsFromTheTypedText) {
    PresetSpinBox box(PresetSpinBox::Duration);
    box.setRange(0, 3600);
    box.setPresets({10, 30, 60, 120});
    box.setValue(120);
    editOf(box)->selectAll();
    QTest::keyClicks(editOf(box), "45 s");
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(box.value(), 60);
}

struct DurationCase {
    const char* typed;
    std::optional<double> seconds;
};

TEST(PresetSpinBox, ReadsDurations) {
    PresetSpinBox box(PresetSpinBox::Duration);
    box.setRange(0, 36000);
    const DurationCase cases[] = {
        {"1h 30min 15s", 5415}, {"1,5h", 5400}, {"90", 90},  {"2 mins", 120},
        {"2 MIN", 120},         {"1h30", 3630}, {"3 hours", 10800},
        {"500ms", std::nullopt}, {"1:30", std::nullopt}, {"5 parsecs", std::nullopt},
        {"-5", std::nullopt},
    };
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(box.parseText(QString::fromUtf8(c.typed)), c.seconds);
    }
}

struct StateCase {
    const char* typed;
    QValidator::State state;
};

TEST(PresetSpinBox, ValidatesWhileTyping) {
    PresetSpinBox box(PresetSpinBox::Duration);
    box.setRange(0, 3600);
    const StateCase cases[] = {
        {"1:30", QValidator::Invalid},     {"500ms", QValidator::Intermediate},
        {"3 hours", QValidator::Intermediate}, {"1 hour", QValidator::Acceptable},
        {"-", QValidator::Invalid},        {"", QValidator::Acceptable},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.typed);
        QString text = QString::fromUtf8(c.typed);
        int pos = 0;
        EXPECT_EQ(box.validate(text, pos), c.state);
    }
}

TEST(PresetSpinBox, AnOutOfRangeTextKeepsThePreviousValue) {
    PresetSpinBox box(PresetSpinBox::Duration);
    box.setRange(0, 3600);
    box.setValue(90);
    editOf(box)->selectAll();
    QTest::keyClicks(editOf(box), "3 hours");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), 90);
}

TEST(PresetSpinBox, ShowsDurations) {
    PresetSpinBox box(PresetSpinBox::Duration);
    const std::pair<double, const char*> cases[] = {
        {45, "45 s"},    {90, "1 min 30 s"}, {1800, "30 min"},    {5400, "90 min"},
        {7200, "2 h"},   {3661, "61 min 1 s"}, {0, "0 s"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(box.textFromValue(seconds), QString::fromUtf8(text));
    }
}

TEST(PresetSpinBox, CountsWithUnitWords) {
    PresetSpinBox box(PresetSpinBox::Count);
    box.setRange(1, 100);
    box.setCountTexts("1 message", "%1 messages");
    EXPECT_EQ(box.textFromValue(1), "1 message");
    EXPECT_EQ(box.textFromValue(2), "2 messages");
    EXPECT_EQ(box.parseText("7 msgs"), 7);
    EXPECT_EQ(box.parseText("7 8"), std::nullopt);
    PresetSpinBox bare(PresetSpinBox::Count);
    bare.setLocale(QLocale::c());
    EXPECT_EQ(bare.textFromValue(12), "12");
}

TEST(PresetSpinBox, ReadsAndShowsFactors) {
    PresetSpinBox box(PresetSpinBox::Factor);
    box.setLocale(QLocale::c());
    box.setRange(0.25, 4);
    const std::pair<const char*, std::optional<double>> read[] = {
        {"150 %", 1.5}, {"1,25×", 1.25}, {"2 X", 2}, {"2x", 2}, {".5", 0.5}, {",5", 0.5},
        {"1.2.3", std::nullopt}, {"-1", std::nullopt},
    };
    for (const auto& [typed, value] : read) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(box.parseText(QString::fromUtf8(typed)), value);
    }
    QString dotted = "1.2.3";
    int pos = 0;
    EXPECT_EQ(box.validate(dotted, pos), QValidator::Intermediate);
    EXPECT_EQ(box.textFromValue(1), QString::fromUtf8("1×"));
    EXPECT_EQ(box.textFromValue(0.25), QString::fromUtf8("0.25×"));
    EXPECT_EQ(box.textFromValue(1.5), QString::fromUtf8("1.5×"));
}

TEST(PresetSpinBox, TheSpecialTextAndAnEmptyTextCommitTheMinimum) {
    PresetSpinBox box(PresetSpinBox::Duration);
    box.setRange(0, 600);
    box.setSpecialValueText("Stay");
    box.setValue(30);
    EXPECT_EQ(box.parseText("sTaY"), 0);
    EXPECT_EQ(box.parseText("  "), 0);
    editOf(box)->selectAll();
    QTest::keyClicks(editOf(box), "STAY");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), 0);
}

TEST(PresetSpinBox, APlainBoxReadsItsLocale) {
    PresetSpinBox box;
    box.setLocale(QLocale(QLocale::German));
    box.setRange(-10, 10);
    box.setDecimals(1);
    EXPECT_EQ(box.parseText("-5"), -5);
    EXPECT_EQ(box.parseText("2,5"), 2.5);
    EXPECT_EQ(box.textFromValue(2.5), "2,5");
}

TEST(PresetSpinBox, AnUnreadableTextShowsTheValueAgain) {
    PresetSpinBox box(PresetSpinBox::Duration);
    box.setRange(0, 600);
    box.setValue(90);
    QString text = "500ms";
    box.fixup(text);
    EXPECT_EQ(text, "1 min 30 s");
    box.setSpecialValueText("Stay");
    box.setValue(0);
    text = "500ms";
    box.fixup(text);
    EXPECT_EQ(text, "Stay");
}

}  // namespace
}  // namespace tandra
