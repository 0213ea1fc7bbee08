// The automation editors' trimmed decimal box and flat tool buttons.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QToolButton>

#include <memory>

#include "automation/widgets/tool_button.h"
#include "automation/widgets/trimmed_spin_box.h"

namespace tandra {
namespace {

TEST(TrimmedSpinBox, ShowsOnlyTheDecimalsAValueNeeds) {
    struct Case {
        int decimals;
        int minDecimals;
        QLocale::Language language;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {3, 1, QLocale::English, 1.0, "1.0"},     {3, 1, QLocale::English, 2.5, "2.5"},
        {3, 1, QLocale::English, 0.125, "0.125"}, {3, 1, QLocale::English, 10.0, "10.0"},
        {3, 1, QLocale::English, 0.1, "0.1"},     {6, 0, QLocale::English, 2.0, "2"},
        {6, 0, QLocale::English, 1.5, "1.5"},     {6, 0, QLocale::English, 0.000001, "0.000001"},
        {0, 0, QLocale::English, 100.0, "100"},   {3, 0, QLocale::German, 1.5, "1,5"},
        {3, 1, QLocale::German, 2.0, "2,0"},      {3, 0, QLocale::German, 20.0, "20"},
        {0, 0, QLocale::English, 1501.0, "1501"}, {3, 1, QLocale::German, 12345.5, "12345,5"},
    };
    for (const Case& c : cases) {
        TrimmedSpinBox box(c.decimals, c.minDecimals);
        box.setLocale(QLocale(c.language));
        box.setRange(0, 1000);
        EXPECT_EQ(box.textFromValue(c.value), c.text) << c.text;
    }
    // The box shows the trimmed text, its suffix added after it.
    TrimmedSpinBox seconds(3, 1);
    seconds.setLocale(QLocale(QLocale::English));
    seconds.setSuffix(" s");
    seconds.setValue(1.5);
    EXPECT_EQ(seconds.text(), "1.5 s");
    EXPECT_DOUBLE_EQ(seconds.value(), 1.5);
}

TEST(ToolButton, StyleFollowsWhatItShows) {
    struct Case {
        const char* icon;
        const char* text;
        Qt::ToolButtonStyle style;
        bool hasIcon;
    };
    const Case cases[] = {
        {"trash-2", "", Qt::ToolButtonIconOnly, true},
        {"", "Add step", Qt::ToolButtonTextOnly, false},
        {"trash-2", "Remove", Qt::ToolButtonTextBesideIcon, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QToolButton> button(makeToolButton(c.icon, c.text, "Tip"));
        EXPECT_EQ(button->toolButtonStyle(), c.style) << c.text;
        EXPECT_EQ(!button->icon().isNull(), c.hasIcon) << c.text;
        EXPECT_EQ(button->text(), c.text);
        EXPECT_EQ(button->toolTip(), "Tip");
        EXPECT_TRUE(button->autoRaise());
        EXPECT_EQ(button->parent(), nullptr);
    }
}

}  // namespace
}  // namespace tandra
