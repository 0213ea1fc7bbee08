// The Theme Studio timing check's judgement on its own: the budgets read from the switch, the
// problems found in what was measured, and the verdict on a computer slower than idle.

#include <gtest/gtest.h>

#include <functional>

#include "selftest/hooks/theme/theme_perf_hook.h"

namespace tandra::selftest {
namespace {

TEST(ThemePerfBudgets, AFieldThatIsNoNumberOfOneOrMoreKeepsItsDefault) {
    const struct {
        const char* value;
        qint64 preview;
        qint64 apply;
    } cases[] = {
        {"fast", 16, 400}, {"20", 20, 400}, {",600", 16, 600}, {"0,0", 16, 400},
        {"24,800", 24, 800}, {"-5,x", 16, 400}, {" 30 , 500 ", 30, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const PerfBudgets budgets = perfBudgets(c.value);
        EXPECT_EQ(budgets.preview, c.preview);
        EXPECT_EQ(budgets.apply, c.apply);
    }
}

// What a smooth run measures: within every budget, the preview and the app following.
PerfFacts smoothRun() {
    PerfFacts facts;
    facts.longestEditingTurn = 20;
    facts.longestPreviewTurn = 12;
    facts.previewsDone = 40;
    facts.previewPieces = 120;
    facts.wholeAppApplies = 3;
    facts.longestApply = 250;
    facts.iconLabels = 5;
    facts.iconsFollowed = 5;
    facts.scenes = 10;
    facts.sources = 20;
    return facts;
}

TEST(ThemePerfProblems, EachShortfallIsNamedWithItsFiguresAndBudgetsScaleWithTheFactor) {
    EXPECT_TRUE(perfProblems(smoothRun()).isEmpty());
    const struct {
        const char* what;
        std::function<void(PerfFacts&)> change;
        QStringList problems;
    } cases[] = {
        {"a panel rebuilt", [](PerfFacts& f) { f.rebuilds = {{"layers", 2}, {"mixer", 0}, {"inspector", 1}}; },
         {"editing colors rebuilt panels: inspector 1x, layers 2x"}},
        {"an icon kept its colour", [](PerfFacts& f) { f.iconsFollowed = 4; }, {"1 of 5 icon pictures kept their old color"}},
        {"no icons at all", [](PerfFacts& f) { f.iconLabels = f.iconsFollowed = 0; },
         {"0 of 0 icon pictures kept their old color"}},
        {"a slow preview", [](PerfFacts& f) { f.longestPreviewTurn = 17; },
         {"restyling the preview took 17 ms in one turn (budget 16)"}},
        {"a slow preview within the scaled budget", [](PerfFacts& f) { f.longestPreviewTurn = 40; f.budgetFactor = 2.5; }, {}},
        {"a long editing turn, budget rounded half away from zero",
         [](PerfFacts& f) { f.longestEditingTurn = 47; f.budgetFactor = 1.40625; },
         {"a turn took 47 ms while editing (budget 46)"}},
        {"nothing followed",
         [](PerfFacts& f) { f.previewsDone = f.previewPieces = 0; f.wholeAppApplies = 0; f.longestApply = -1; },
         {"the preview never followed the edits", "the whole app never followed the edits"}},
        {"pieces alone count as following", [](PerfFacts& f) { f.previewsDone = 0; }, {}},
        {"an apply too many", [](PerfFacts& f) { f.wholeAppApplies = 4; },
         {"the whole app restyled 4 times for 3 bursts of edits"}},
        {"a slow apply", [](PerfFacts& f) { f.longestApply = 401; }, {"a whole-app apply took 401 ms (budget 400)"}},
        {"a small collection", [](PerfFacts& f) { f.sources = 19; },
         {"the collection is smaller than asked (10 scenes, 19 sources)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PerfFacts facts = smoothRun();
        c.change(facts);
        EXPECT_EQ(perfProblems(facts), c.problems);
    }
}

TEST(ThemePerfVerdict, ProblemsFailUnlessTheComputerIsOverThreeTimesSlowerThanIdle) {
    const QStringList problems{"a whole-app apply took 900 ms (budget 400)", "the preview never followed the edits"};
    const struct {
        QStringList problems;
        double slowdown;
        QString line;
        int code;
    } cases[] = {
        {{}, 5.0, "theme-studio-perf: ok", 0},
        {problems, 3.0, "theme-studio-perf: FAIL " + problems.join("; "), 4},
        {problems, 4.0,
         "theme-studio-perf: SKIP (this computer restyles 4.0x slower than idle right now: " + problems.join("; ") + ")", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slowdown);
        const PerfVerdict verdict = perfVerdict(c.problems, c.slowdown);
        EXPECT_EQ(verdict.line, c.line);
        EXPECT_EQ(verdict.code, c.code);
    }
}

}  // namespace
}  // namespace tandra::selftest
