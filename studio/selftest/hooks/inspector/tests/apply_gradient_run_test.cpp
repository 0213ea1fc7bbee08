// A gradient chosen in the gradient library for a colour layer's border in a picture run of the
// real program under an X server: the layer's border takes the gradient's colours, and removing
// one swatch through its corner leaves one fewer; a swatch beyond the last ends the run with 6.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ApplyGradientRuns, TheBorderTakesTheGradientAndASwatchCanGo) {
    const struct {
        const char* swatch;
        int code;
        const char* last;
    } cases[] = {{"0", 0, "remove-color: border colors 2\n"}, {"40", 6, "remove-color: no swatch 40\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.swatch);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        {
            CoreClient core;
            QString error;
            ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
            const QJsonArray commands = newSourceValues(core, QStringLiteral("tandra.color"), QStringLiteral("Card"), {}, false, {});
            ASSERT_TRUE(core.transact("Add Card", commands));
            ASSERT_TRUE(core.saveNow(testing_support::hangLimitMs));
        }
        const QString picture = studio.scratch("gradient.png");
        const StudioEnded ended =
            studio.run({"--apply-gradient", "Sunset", "--select", "Card", "--remove-color", c.swatch, "--snapshot", picture});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("apply-gradient: border colors 3\n")) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(c.last)) << ended.output.toStdString();
        testing::expectPictures(studio.scratch(""), {"gradient.png", "gradient-after.png"});
    }
}

}  // namespace
}  // namespace tandra::selftest
