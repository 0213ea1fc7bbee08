// The inspector's checks in the real program under an X server: the fit check's verdict line per
// type given, a width that is no number failing every page; the Timer section measured and
// pictured at each width of a narrowing dock; the end of a long page at every height of a short dock, and the
// set-up's exits; a game capture's sound source before and after an app is chosen; the window's
// fit report beside another hook.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QStringList verdicts(const QString& output) {
    QStringList found;
    static const QRegularExpression verdict(
        QStringLiteral(R"(inspector-fit: (\S+) (fits|DOES NOT FIT) \(needs \d+ px, has \d+, must fit (-?\d+)\))"));
    for (auto match = verdict.globalMatch(output); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        found << next.captured(1) + " " + next.captured(2) + " " + next.captured(3);
    }
    return found;
}

TEST(InspectorHookRuns, TheFitCheckMeasuresEachTypeGivenInTurn) {
    const struct {
        const char* name;
        QStringList arguments;
        int code;
        QStringList verdicts;  // type, verdict, must-fit width
    } cases[] = {
        {"only commas", {"--inspector-fit", ",,"}, 0, {}},
        // Their fold chevrons once asked for more than their 20 px, and the Timer section's
        // buttons and keep-running box for more than a 260 px dock has.
        {"a colour, a timer and a text layer at the usual width",
         {"--inspector-fit", "tandra.color,tandra.timer,tandra.text"},
         0,
         {"tandra.color fits 260", "tandra.timer fits 260", "tandra.text fits 260"}},
        {"the same type twice against a width that is no number",
         {"--inspector-fit", "tandra.color,,tandra.color", "--inspector-fit-width", "narrow"},
         11,
         {"tandra.color DOES NOT FIT 0", "tandra.color DOES NOT FIT 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        const StudioEnded ended = studio.run(c.arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        EXPECT_EQ(verdicts(ended.output), c.verdicts) << ended.output.toStdString();
        // A page wider than it must fit names its widest widgets.
        EXPECT_EQ(ended.output.contains("  wide: "), c.code != 0) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("  squeezed to ")) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("can't be added")) << ended.output.toStdString();
        // Nothing of a colour layer's page reaches past the view (a number box beside its slider
        // once had no width of its own there and spilled its text field over the edge).
        EXPECT_FALSE(ended.output.contains("  sticks out to ")) << ended.output.toStdString();
    }
}

TEST(InspectorHookRuns, TheTimerSectionIsMeasuredAndPicturedAtEveryWidthOfANarrowingDock) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/timer");
    const StudioEnded ended = studio.run({"--timer-narrow", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    // Every width fits, the page's own narrowest one too (its Layout block once held it 7 px
    // wider than a 260 px dock's view).
    EXPECT_TRUE(ended.output.contains("timer-narrow: ok at 4 widths\n")) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    for (const char* width : {"640", "320", "260", "page-narrowest", "narrowest"}) {
        EXPECT_TRUE(ended.output.contains(QStringLiteral("timer-narrow: %1 the panel is ").arg(width)))
            << width << ended.output.toStdString();
        const QString name = QStringLiteral("timer-%1").arg(width);
        testing::expectPictures(folder, {name + ".png", name + "-top.png"});
    }
    // The narrowest width names what holds the page wide instead of failing.
    EXPECT_TRUE(ended.output.contains("timer-narrow:   needs ")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains(QStringLiteral("no Timer section"))) << ended.output.toStdString();
    // At every width the section's buttons keep their words and nothing reaches past the view
    // (Remove and Add were once cut short at 260 and 320 px).
    EXPECT_FALSE(ended.output.contains(QStringLiteral(" squeezed to "))) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains(QRegularExpression(QStringLiteral(R"(at \d+ px: .* reaches \d+ px)"))))
        << ended.output.toStdString();
}

TEST(InspectorHookRuns, EveryWidthOfTheInspectorReachesTheEndOfALongPage) {
    const struct {
        const char* name;
        QStringList arguments;
        int code;
        QString report;
    } cases[] = {
        {"a new text layer with three filters", {"--reach-type", "tandra.text"}, 0, "inspector-reach: ok at 4 widths"},
        {"no layer named", {}, 11, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        const QString folder = studio.scratch("pictures/reach");
        const StudioEnded ended = studio.run(QStringList{"--inspector-reach", folder} + c.arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        // The set-up's exits come before any line of the check.
        EXPECT_EQ(ended.output.contains("inspector-reach: "), c.code == 0) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("inspector-reach: FAIL")) << ended.output.toStdString();
        if (c.code == 0) {
            EXPECT_TRUE(ended.output.contains(c.report + "\n")) << ended.output.toStdString();
            testing::expectPictures(folder, {"reach-220.png", "reach-320.png", "reach-460.png", "reach-640.png"});
        }
    }
}

TEST(InspectorHookRuns, AGameCaptureStartsOnAutomaticAndShowsTheAppChosen) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/sound");
    const StudioEnded ended = studio.run({"--sound-from-check", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_EQ(testing::summaryLine(ended.output, "sound-from-check"), "sound-from-check: ok")
        << ended.output.toStdString();
    testing::expectPictures(folder, {"sound-from-automatic.png", "sound-from-one-app.png"});
}

TEST(InspectorHookRuns, TheFitReportRunsBesideAHookThatEndsTheRun) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended =
        studio.run({"--fit-report", "--inspector-scroll", "40", "--mixer-live", "watch", "--mixer-live-seconds", "1"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    static const QRegularExpression report(QStringLiteral(
        R"(fit: work area \d+x\d+ \| window \d+x\d+ (maximized|normal) \| minimumSize \d+x\d+ minimumSizeHint \d+x\d+\n)"));
    EXPECT_TRUE(report.match(ended.output).hasMatch()) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("fit: title bar minimum ")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("fit: panel tandra.inspector ")) << ended.output.toStdString();
    static const QRegularExpression verdict(
        QStringLiteral(R"(fit: (ok|FAIL) \d+x\d+ in \d+x\d+ \| maximized \d+x\d+ (stays|LOST)\n)"));
    EXPECT_TRUE(verdict.match(ended.output).hasMatch()) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
