// The drag checks' run records and the lists the checks read by position: the event clock's
// spacing, the verdict's form, the per-move times' summaries, and each list on its one key.

#include <gtest/gtest.h>

#include <QWidget>

#include "selftest/harness/sorted_lists.h"
#include "selftest/probes/drag_records.h"

namespace tandra::selftest {
namespace {

TEST(DragRecords, TheEventClockSpacesEveryEventSixteenMillisecondsWhateverThePauses) {
    for (const bool rest : {false, true}) {
        SCOPED_TRACE(rest ? "rest" : "plain");
        selftest::Run run;
        EXPECT_EQ(run.next, 0);
        EXPECT_TRUE(run.problems.isEmpty());
        run.steps = scrubSteps(rest);
        ASSERT_EQ(run.steps.size(), 20);
        EXPECT_EQ(run.steps.first(), std::make_pair(3, 16));
        EXPECT_EQ(run.steps.at(11), std::make_pair(36, rest ? 900 : 16));
        EXPECT_EQ(run.steps.at(12), std::make_pair(33, 16));
        EXPECT_EQ(run.steps.last(), std::make_pair(12, 16));
        EXPECT_EQ(run.stamp(), 1016) << "the press";
        EXPECT_EQ(run.stamp(), 1032);
        int last = 0;
        for (qsizetype i = 1; i < run.steps.size() + 1; ++i) {
            last = run.stamp();
        }
        EXPECT_EQ(last, 1032 + 16 * 20) << "the release after the last move";
        run.pauseBeforeDrag();
        EXPECT_EQ(run.stamp(), last + 1016) << "a further drag's press";
    }
}

TEST(DragRecords, TheVerdictListsEachProblemOnce) {
    selftest::Run run;
    EXPECT_EQ(run.verdict("theme-studio-scrub"), "theme-studio-scrub: ok");
    run.problems << "at +6 px the field showed 14, not 15" << "a drag left the field in typing mode"
                 << "at +6 px the field showed 14, not 15";
    EXPECT_EQ(run.verdict("theme-studio-scrub"),
              "theme-studio-scrub: FAIL at +6 px the field showed 14, not 15; a drag left the field "
              "in typing mode");
}

TEST(DragRecords, MoveTimesSumUpWithTheirWorstAndPercentile) {
    Stats fresh;
    const TimeSummary none = summarize(fresh.wallTotal, fresh.wallWorst, fresh.wallSamples);
    EXPECT_EQ(none.averageMs, 0);
    EXPECT_EQ(none.worstMs, 0);
    EXPECT_EQ(none.p95Ms, 0);
    Stats stats;
    for (int i = 20; i >= 1; --i) {
        stats.add(i * 1000, i * 100);
    }
    EXPECT_EQ(stats.wallTotal, 210000);
    EXPECT_EQ(stats.wallWorst, 20000);
    EXPECT_EQ(stats.workWorst, 2000);
    EXPECT_EQ(stats.wallSamples.first(), 20000) << "the samples keep the moves' order";
    const TimeSummary wall = summarize(stats.wallTotal, stats.wallWorst, stats.wallSamples);
    EXPECT_DOUBLE_EQ(wall.averageMs, 10.5);
    EXPECT_DOUBLE_EQ(wall.worstMs, 20);
    EXPECT_DOUBLE_EQ(wall.p95Ms, 20) << "index 19 of 20";
}

TEST(SortedLists, PairsSortOnTheirNumberAloneLargestFirst) {
    QList<std::pair<int, QString>> pairs{{5, "a"}, {-3, "minus"}, {7, "b"}, {0, "zero"}, {5, "c"}};
    sortLargestFirst(pairs);
    ASSERT_EQ(pairs.size(), 5);
    EXPECT_EQ(pairs[0], std::make_pair(7, QString("b")));
    EXPECT_EQ(pairs[1].first, 5);
    EXPECT_EQ(pairs[2].first, 5);
    EXPECT_EQ(pairs[3], std::make_pair(0, QString("zero")));
    EXPECT_EQ(pairs[4], std::make_pair(-3, QString("minus")));
    QList<std::pair<qint64, QString>> none;
    sortLargestFirst(none);
    EXPECT_TRUE(none.isEmpty());
    QList<std::pair<qint64, QString>> wide{{-1, "x"}, {5'000'000'000LL, "y"}};
    sortLargestFirst(wide);
    EXPECT_EQ(wide.first().second, "y");
}

TEST(SortedLists, HeightsAreTriedTallestFirstEachOnce) {
    EXPECT_EQ(heightsToTry({900, 720, 900, 800}), (QList<int>{900, 800, 720}));
    EXPECT_EQ(heightsToTry({}), QList<int>{});
}

TEST(SortedLists, FrameGapPercentilesPickByIndex) {
    QList<double> hundred;
    for (int i = 99; i >= 0; --i) {
        hundred << double(i);
    }
    EXPECT_EQ(gapPercentile(hundred, 0.5), 50);
    EXPECT_EQ(gapPercentile(hundred, 0.95), 95);
    QList<double> twenty;
    for (int i = 0; i < 20; ++i) {
        twenty << double(i) / 2;
    }
    EXPECT_EQ(gapPercentile(twenty, 0.95), 9.5) << "the largest";
    EXPECT_EQ(gapPercentile({}, 0.5), 0);
}

TEST(SortedLists, WidgetsAreNumberedByTheirPlaceAndMeasuredByTheirLargerMinimum) {
    QWidget mixer;
    QList<QWidget*> strips;
    for (const int x : {0, 240, 120}) {
        auto* strip = new QWidget(&mixer);
        strip->move(x, 240 - x);
        strips << strip;
    }
    QList<QWidget*> leftToRight = strips;
    sortLeftToRight(leftToRight);
    EXPECT_EQ(leftToRight, (QList<QWidget*>{strips[0], strips[2], strips[1]}));
    QList<QWidget*> topToBottom = strips;
    sortTopToBottom(topToBottom);
    EXPECT_EQ(topToBottom, (QList<QWidget*>{strips[1], strips[2], strips[0]}));

    class Hinted : public QWidget {
      public:
        explicit Hinted(QSize hint) : hint_(hint) {}
        QSize minimumSizeHint() const override { return hint_; }
        QSize hint_;
    };
    Hinted ownMinimum({50, 400});
    ownMinimum.setMinimumSize(200, 0);
    Hinted hintOnly({120, 300});
    EXPECT_EQ(effectiveMinimumSize(ownMinimum), QSize(200, 0)) << "the hint is not consulted";
    EXPECT_EQ(effectiveMinimumSize(hintOnly), QSize(120, 300));
    EXPECT_EQ(largerSide(effectiveMinimumSize(ownMinimum)), 200);
    EXPECT_EQ(largerSide(effectiveMinimumSize(hintOnly)), 300);
}

TEST(SortedLists, ProgramsAreListedAToZLetterCaseAside) {
    QList<std::pair<QString, QString>> programs{{"zed", "/bin/zed"}, {"Blender", "/bin/blender"},
                                                {"audacity", "/bin/audacity"}};
    sortByShownText(programs);
    EXPECT_EQ(programs[0].first, "audacity");
    EXPECT_EQ(programs[1].first, "Blender");
    EXPECT_EQ(programs[2].first, "zed");
}

}  // namespace
}  // namespace tandra::selftest
