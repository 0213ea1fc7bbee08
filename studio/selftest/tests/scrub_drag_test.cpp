// The scrub check's drag on a real number field of the program (the one scrubber every number box
// has), with events through the window system's input path: each move is judged against what the
// field must show, long pauses get their resting check, and a field that goes away ends the drag.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "selftest/harness/pointer_input.h"
#include "selftest/harness/scrub_drag.h"
#include "testing/qt_eventually.h"
#include "widgets/spin_scrubber.h"

namespace tandra::selftest {
namespace {

using testing_support::eventually;

TEST(ScrubDrag, TheExpectedValueStepsEveryThreePixelsWithinTheRange) {
    const struct {
        double start;
        int offset;
        double step;
        double expected;
    } cases[] = {
        {10, 0, 0.5, 10}, {10, 2, 0.5, 10}, {10, 3, 0.5, 10.5}, {10, 8, 0.5, 11}, {10, -3, 0.5, 9.5},
        // truncated toward zero on the way left, as on the way right
        {10, -4, 0.5, 9.5}, {10, 300, 1, 50}, {2, -30, 1, 0},
    };
    for (const auto& one : cases) {
        EXPECT_DOUBLE_EQ(scrubExpected(one.start, one.offset, one.step, 0, 50), one.expected)
            << one.start << " +" << one.offset;
    }
    EXPECT_EQ(shortestNumber(10.5), "10.5");
    EXPECT_EQ(shortestNumber(12), "12");
    EXPECT_EQ(shortestNumber(0.1 + 0.2), "0.30000000000000004");
}

struct Field {
    QWidget window;
    QDoubleSpinBox* box = nullptr;

    Field() {
        installSpinScrubber();
        auto* layout = new QVBoxLayout(&window);
        // The focus is elsewhere, as a person's drag finds it: a focused field types instead.
        auto* elsewhere = new QLineEdit;
        layout->addWidget(elsewhere);
        elsewhere->setFocus();
        box = new QDoubleSpinBox;
        box->setRange(0, 50);
        box->setSingleStep(0.5);
        box->setValue(10);
        layout->addWidget(box);
        window.resize(240, 80);
        window.show();
    }
    // The press that starts the drag, as the check's own first step makes it.
    std::shared_ptr<ScrubDrag> pressed(QList<std::pair<int, int>> steps) {
        auto drag = std::make_shared<ScrubDrag>();
        drag->field = box;
        drag->window = window.windowHandle();
        drag->origin = box->mapTo(&window, box->rect().center());
        drag->startValue = box->value();
        drag->run.steps = std::move(steps);
        injectMouseEvent(drag->window, drag->run.clock, QEvent::MouseButtonPress, drag->origin, Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        return drag;
    }
};

TEST(ScrubDrag, ADragRightAndBackIsFollowedStepByStepAndEndsAtTheLastValue) {
    Field field;
    ASSERT_TRUE(testing_support::exposed(&field.window));
    auto drag = field.pressed({{3, 16}, {9, 16}, {36, 16}, {12, 16}});
    bool ended = false;
    double endedAt = -1;
    drag->then = [&](QDoubleSpinBox*, double expected) {
        ended = true;
        endedAt = expected;
    };
    scrubDragStep(drag);
    ASSERT_TRUE(eventually([&] { return ended; }));
    EXPECT_TRUE(drag->run.problems.isEmpty()) << drag->run.problems.join("; ").toStdString();
    EXPECT_DOUBLE_EQ(endedAt, 12);
    EXPECT_DOUBLE_EQ(field.box->value(), 12);
}

TEST(ScrubDrag, AFieldThatDoesNotFollowIsCaughtAtEachMove) {
    Field field;
    ASSERT_TRUE(testing_support::exposed(&field.window));
    // A read-only field is never scrubbed: the press only put the typing cursor in it.
    field.box->setReadOnly(true);
    auto drag = field.pressed({{3, 16}, {7, 16}});
    bool ended = false;
    drag->then = [&](QDoubleSpinBox*, double) { ended = true; };
    scrubDragStep(drag);
    ASSERT_TRUE(eventually([&] { return ended; }));
    EXPECT_EQ(drag->run.problems,
              (QStringList{"at +3 px the field showed 10, not 10.5", "at +7 px the field showed 10, not 11",
                           "a drag left the field in typing mode"}));
}

TEST(ScrubDrag, OnlyPausesOverATenthOfASecondAreCheckedWhileResting) {
    Field field;
    ASSERT_TRUE(testing_support::exposed(&field.window));
    auto drag = field.pressed({{6, 100}, {-30, 101}, {-600, 16}});
    QList<int> rested;
    QList<double> restExpected;
    bool ended = false;
    drag->rest = [&](QDoubleSpinBox* box, double expected, int offset) {
        rested << offset;
        restExpected << expected;
        EXPECT_DOUBLE_EQ(box->value(), expected);
    };
    drag->then = [&](QDoubleSpinBox*, double) { ended = true; };
    scrubDragStep(drag);
    ASSERT_TRUE(eventually([&] { return ended; }));
    EXPECT_EQ(rested, QList<int>{-30});
    EXPECT_EQ(restExpected, QList<double>{5});
    // Far to the left the field stops at its minimum.
    EXPECT_TRUE(drag->run.problems.isEmpty()) << drag->run.problems.join("; ").toStdString();
    EXPECT_DOUBLE_EQ(field.box->value(), 0);
}

TEST(ScrubDrag, AFieldThatGoesAwayEndsTheDragThroughTheChecksFailure) {
    Field field;
    ASSERT_TRUE(testing_support::exposed(&field.window));
    auto drag = field.pressed({{3, 16}, {6, 16}, {9, 16}});
    QStringList failed;
    bool ended = false;
    drag->fail = [&](const QString& failure) { failed << failure; };
    drag->then = [&](QDoubleSpinBox*, double) { ended = true; };
    scrubDragStep(drag);
    delete field.box;
    ASSERT_TRUE(eventually([&] { return !failed.isEmpty(); }));
    EXPECT_EQ(failed, QStringList{"the field went away mid-drag"});
    EXPECT_FALSE(ended);
}

}  // namespace
}  // namespace tandra::selftest
