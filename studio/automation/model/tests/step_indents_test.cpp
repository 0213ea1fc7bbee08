// Step rows indented by the blocks they stand in, and branches or ends outside every block.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include "automation/model/step_indents.h"

namespace tandra {
namespace {

TEST(StepIndents, RowsStandAtTheDepthOfTheirBlock) {
    struct Case {
        QStringList kinds;
        QList<int> margins;
        bool stray;
    };
    const Case cases[] = {
        {{"if", "show", "else", "show", "end_if"}, {0, 24, 0, 24, 0}, false},
        {{"if", "repeat", "show", "end_loop", "end_if"}, {0, 24, 48, 24, 0}, false},
        {{"while", "else_if", "stop", "end_loop"}, {0, 0, 24, 0}, false},
        {{"else", "show"}, {0, 0}, true},
        {{"show", "end_if", "end_loop"}, {0, 0, 0}, true},
        {{"if", "end_if", "end_if"}, {0, 0, 0}, true},
        {{}, {}, false},
    };
    for (const Case& c : cases) {
        const StepIndents indents = stepIndents(c.kinds);
        EXPECT_EQ(indents.margins, c.margins) << c.kinds.join(' ').toStdString();
        EXPECT_EQ(indents.strayMarker, c.stray) << c.kinds.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace tandra
