// Theme Studio's preview coverage hook: the themes it takes from the arguments, and in the real
// program under an X server the test starts the built-in themes checked one by one and an id that
// is no theme told, not passed over.

#include <gtest/gtest.h>

#include "selftest/hooks/theme/theme_coverage_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ThemeCoverageHook, TheThemesAreTheIdsUpToTheNextSwitch) {
    struct Case {
        QStringList arguments;
        QStringList themes;
    };
    const Case cases[] = {
        {{"tandra-studio", "--theme-studio-coverage", "studio-dark", "studio-light", "--collection", "c"},
         {"studio-dark", "studio-light"}},
        {{"tandra-studio", "--theme-studio-coverage"}, {}},
        {{"tandra-studio", "--theme-studio-coverage", "--snapshot", "x"}, {}},
        {{"tandra-studio", "studio-dark"}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(coverageThemes(c.arguments), c.themes) << c.arguments.join(' ').toStdString();
    }
}

// Each theme named gets a new theme in the studio: every place of the preview is there and seen
// when lit, and a too light text on the danger colour fails a check that lights the delete button.
TEST(ThemeCoverageHook, EveryThemeNamedHasItsWholePreview) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded checked = studio.run({"--theme-studio-coverage", "studio-dark", "studio-light"});
    ASSERT_TRUE(checked.finished) << checked.output.toStdString();
    EXPECT_EQ(checked.code, 0) << checked.output.toStdString();
    EXPECT_TRUE(checked.output.contains("examples under studio-dark, studio-light\n")) << checked.output.toStdString();
}

TEST(ThemeCoverageHook, AnIdThatIsNoThemeIsToldNotPassedOver) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded unknown = studio.run({"--theme-studio-coverage", "no-such-theme"});
    ASSERT_TRUE(unknown.finished) << unknown.output.toStdString();
    EXPECT_EQ(unknown.code, 1) << unknown.output.toStdString();
    EXPECT_TRUE(unknown.output.contains("theme-studio-coverage: FAIL can't apply no-such-theme\n"))
        << unknown.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
