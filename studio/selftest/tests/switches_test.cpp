// How a hook reads its switch: the value after the first occurrence, nothing for a switch given
// last, 0 for a delay that is no number, and never the program's own name.

#include <gtest/gtest.h>

#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

TEST(Switches, AValueIsTheArgumentAfterTheFirstOccurrence) {
    const struct {
        QStringList arguments;
        bool has;
        QString value;
        int number;
    } cases[] = {
        {{"studio", "--wait", "500"}, true, "500", 500},
        {{"studio", "--wait", "500", "--wait", "900"}, true, "500", 500},
        {{"studio", "--snapshot", "a.png", "--wait"}, true, "", 0},
        {{"studio", "--wait", "soon"}, true, "soon", 0},
        {{"studio", "--wait", "12ms"}, true, "12ms", 0},
        {{"studio", "--wait", "-40"}, true, "-40", -40},
        {{"studio", "--Wait", "500"}, false, "", 0},
        {{"--wait", "500"}, false, "", 0},
        {{"studio"}, false, "", 0},
        {{}, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(hasSwitch(c.arguments, "--wait"), c.has);
        EXPECT_EQ(switchValue(c.arguments, "--wait"), c.value);
        EXPECT_EQ(switchNumber(c.arguments, "--wait"), c.number);
    }
}

TEST(Switches, AFieldOfAValueSplitAtColonsReadsEmptyWhenMissing) {
    const QStringList arguments{"studio", "--float-panel", "Mixer:40:"};
    EXPECT_EQ(switchField(arguments, "--float-panel", 0), "Mixer");
    EXPECT_EQ(switchField(arguments, "--float-panel", 1), "40");
    EXPECT_EQ(switchField(arguments, "--float-panel", 2), "");
    EXPECT_EQ(switchField(arguments, "--float-panel", 3), "");
    EXPECT_EQ(switchField({"studio"}, "--float-panel", 0), "");
}

}  // namespace
}  // namespace tandra::selftest
