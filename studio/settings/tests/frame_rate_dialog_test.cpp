// The frame rate dialog: the rules of a usable rate and the divide-down warning, where the dialog
// starts for a usable or unusable rate, and what it reads back, reduced.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "settings/frame_rate_dialog.h"

namespace tandra {
namespace {

struct Shown {
    bool whole;
    int wholeValue;
    int num;
    int den;
};

Shown shown(const FrameRateDialog& dialog) {
    auto spin = [&](const char* name) {
        return dialog.findChild<QSpinBox*>(QString::fromLatin1(name))->value();
    };
    return {dialog.findChild<QRadioButton*>("FpsWholeOn")->isChecked(), spin("FpsWhole"),
            spin("FpsNum"), spin("FpsDen")};
}

QPushButton* setRateButton(const FrameRateDialog& dialog) {
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

TEST(FrameRateRules, UsableRatesLieWithinOneTo240) {
    const struct {
        CanvasRate rate;
        const char* error;
    } cases[] = {
        {{0, 1}, "A frame rate needs a numerator and a denominator above 0."},
        {{30, 0}, "A frame rate needs a numerator and a denominator above 0."},
        {{1, 2}, "0.5 fps is outside 1 to 240 frames a second."},
        {{241, 1}, "241 fps is outside 1 to 240 frames a second."},
        {{1, 1}, ""},
        {{240, 1}, ""},
        {{240000, 1001}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frameRateError(c.rate), QString::fromLatin1(c.error)) << c.rate.num;
    }
}

TEST(FrameRateRules, WarnsOfRatesThatDoNotDivideDownTo30) {
    for (const int fps : {31, 62, 165}) {
        EXPECT_EQ(frameRateWarning({fps, 1}),
                  QString("%1 doesn't divide down to 30 or under, so a platform that takes at most "
                          "30 fps gets every 8th frame. Rates like 48, 50, 60, 120 or 144 divide "
                          "cleanly.")
                      .arg(fps));
    }
    for (const int fps : {1, 29, 30, 35, 45, 48, 50, 60, 100, 120, 144, 240}) {
        EXPECT_EQ(frameRateWarning({fps, 1}), "") << fps;
    }
    EXPECT_EQ(frameRateWarning({60000, 1001}), "");
    EXPECT_EQ(frameRateWarning({120000, 1001}), "");
    EXPECT_EQ(frameRateWarning({241, 1}), "");  // unusable: the error says it
}

TEST(FrameRateDialogTest, StartsAtTheGivenRateReducedOr60ForAnUnusableOne) {
    const struct {
        CanvasRate given;
        Shown expected;
        const char* caption;
    } cases[] = {
        {{60, 1}, {true, 60, 60, 1}, "60 frames a second"},
        {{30000, 1001}, {false, 30, 30000, 1001}, "29.97 frames a second"},
        {{60, 2}, {true, 30, 30, 1}, "30 frames a second"},
        {{0, 0}, {true, 60, 60, 1}, "60 frames a second"},
        {{30, 0}, {true, 60, 60, 1}, "60 frames a second"},
        {{500, 1}, {true, 60, 60, 1}, "60 frames a second"},
    };
    for (const auto& c : cases) {
        FrameRateDialog dialog(c.given);
        const Shown s = shown(dialog);
        EXPECT_EQ(s.whole, c.expected.whole) << c.given.num;
        EXPECT_EQ(s.wholeValue, c.expected.wholeValue) << c.given.num;
        EXPECT_EQ(s.num, c.expected.num) << c.given.num;
        EXPECT_EQ(s.den, c.expected.den) << c.given.num;
        EXPECT_EQ(dialog.findChild<QSpinBox*>("FpsWhole")->isEnabled(), c.expected.whole);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("FpsNum")->isEnabled(), !c.expected.whole);
        EXPECT_EQ(dialog.findChild<QLabel*>("Caption")->text(), c.caption) << c.given.num;
        EXPECT_EQ(dialog.warningText(), "");
        EXPECT_EQ(dialog.errorText(), "");
    }
    FrameRateDialog dialog({60, 1});
    EXPECT_EQ(dialog.objectName(), "FrameRateDialog");
    EXPECT_EQ(dialog.windowTitle(), "Frame rate");
    EXPECT_EQ(dialog.minimumWidth(), 420);
    EXPECT_EQ(setRateButton(dialog)->text(), "Set rate");
}

TEST(FrameRateDialogTest, ReadsBackTheChosenRateReducedAndRefusesAnUnusableOne) {
    FrameRateDialog dialog({60, 1});
    dialog.chooseCustomFraction(60000, 2002);
    const CanvasRate rate = dialog.rate();
    EXPECT_EQ(rate.num, 30000);
    EXPECT_EQ(rate.den, 1001);

    dialog.chooseCustomFraction(1, 2);
    EXPECT_EQ(dialog.errorText(), "0.5 fps is outside 1 to 240 frames a second.");
    EXPECT_EQ(dialog.findChild<QLabel*>("Caption")->text(), "");
    EXPECT_FALSE(setRateButton(dialog)->isEnabled());
    emit dialog.findChild<QDialogButtonBox*>()->accepted();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // The fraction's fields keep their values while the whole number is chosen.
    dialog.chooseCustomRate(165);
    EXPECT_EQ(dialog.errorText(), "");
    EXPECT_TRUE(dialog.warningText().startsWith("165 doesn't divide down"));
    EXPECT_EQ(dialog.rate().num, 165);
    EXPECT_EQ(dialog.rate().den, 1);
    EXPECT_EQ(shown(dialog).num, 1);
    EXPECT_EQ(shown(dialog).den, 2);
    emit dialog.findChild<QDialogButtonBox*>()->accepted();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace tandra
