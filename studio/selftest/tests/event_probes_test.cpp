// The event-loop probes over real objects and events with a clock the test sets: the labels of
// events, the time charged to each, the summary's form, a timed paint delivered once, and timer
// wake-ups counted per owner on the GUI thread only.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "selftest/probes/event_probes.h"
#include "testing/qt_eventually.h"

namespace tandra::selftest {
namespace {

class Panel : public QWidget {};

TEST(EventGaps, AnEventIsNamedByItsReceiverItsParentAndItsType) {
    QWidget panel;
    auto* button = new QPushButton(&panel);
    button->setObjectName("LiveButton");
    QObject alone;
    QEvent paint(QEvent::Paint);
    QEvent call(QEvent::MetaCall);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    const struct {
        const QObject* receiver;
        const QEvent* event;
        QString label;
    } cases[] = {
        {button, &paint, "QPushButton#LiveButton in QWidget event 12"},
        {button, &move, "QPushButton#LiveButton in QWidget event 5"},
        {&alone, &call, "QObject queued call"},
        {&alone, &paint, "QObject event 12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventGaps::label(c.receiver, c.event), c.label);
    }
}

TEST(EventGaps, TheTimeToTheNextEventIsChargedToTheEventBefore) {
    qint64 nowNs = 0;
    EventGaps gaps(nullptr, [&nowNs] { return nowNs; });
    QObject a;
    a.setObjectName("a");
    QObject b;
    b.setObjectName("b");
    QEvent paint(QEvent::Paint);
    gaps.eventFilter(&a, &paint);
    EXPECT_EQ(gaps.events, 0) << "nothing is recorded before a measurement begins";
    EXPECT_EQ(gaps.summary(), " (0.00 ms); 0 events, most time in: ");

    nowNs = 7'000'000;
    gaps.reset();
    gaps.eventFilter(&a, &paint);
    EXPECT_EQ(gaps.events, 1);
    EXPECT_EQ(gaps.longestGap, 0) << "the first event after a reset is no gap";
    EXPECT_TRUE(gaps.timePerLabel.isEmpty());
    EXPECT_EQ(gaps.lastLabel, "QObject#a event 12");

    nowNs = 9'500'000;
    gaps.eventFilter(&b, &paint);
    nowNs = 10'000'000;
    gaps.eventFilter(&a, &paint);
    nowNs = 12'500'000;
    gaps.eventFilter(&b, &paint);
    nowNs = 12'750'000;
    gaps.finishLast();
    EXPECT_EQ(gaps.events, 4);
    EXPECT_TRUE(gaps.lastLabel.isEmpty());
    EXPECT_EQ(gaps.summary(),
              "QObject#a event 12 (2.50 ms); 4 events, most time in: QObject#a event 12 5.00 ms, "
              "QObject#b event 12 0.75 ms");

    nowNs = 20'000'000;
    gaps.reset();
    EXPECT_EQ(gaps.summary(), " (0.00 ms); 0 events, most time in: ");
}

TEST(EventGaps, TheSummaryListsTheThreeBusiestLabels) {
    qint64 nowNs = 0;
    EventGaps gaps(nullptr, [&nowNs] { return nowNs; });
    gaps.reset();
    QObject objects[4];
    QEvent paint(QEvent::Paint);
    const qint64 spans[] = {1'000'000, 4'000'000, 3'000'000, 2'000'000};
    for (int i = 0; i < 4; ++i) {
        objects[i].setObjectName(QString::number(i));
        gaps.eventFilter(&objects[i], &paint);
        nowNs += spans[i];
    }
    gaps.finishLast();
    EXPECT_EQ(gaps.summary(),
              "QObject#1 event 12 (4.00 ms); 4 events, most time in: QObject#1 event 12 4.00 ms, "
              "QObject#2 event 12 3.00 ms, QObject#3 event 12 2.00 ms");
}

TEST(EventGaps, TheProcessWideInstanceSeesTheApplicationsEvents) {
    EventGaps& gaps = eventGaps();
    EXPECT_EQ(&gaps, &eventGaps());
    gaps.reset();
    QObject target;
    target.setObjectName("target");
    QMetaObject::invokeMethod(&target, [] {}, Qt::QueuedConnection);
    ASSERT_TRUE(testing_support::eventually([&] {
        return gaps.timePerLabel.contains("QObject#target queued call") ||
               gaps.lastLabel == "QObject#target queued call";
    }));
    gaps.clock.invalidate();
}

class Counting : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(Bench, ATimedPaintIsDeliveredOnceAndACountedOneOnlyCounted) {
    qint64 nowNs = 0;
    Bench bench([&nowNs] { return nowNs; });
    Counting timed;
    Counting counted;
    Counting other;
    bench.timed.insert(&timed);
    bench.counted.insert(&counted);
    for (Counting* widget : {&timed, &counted, &other}) {
        widget->installEventFilter(&bench);
    }
    QPaintEvent paint(QRect(0, 0, 10, 10));
    QCoreApplication::sendEvent(&timed, &paint);
    nowNs = 500;
    QCoreApplication::sendEvent(&counted, &paint);
    nowNs = 900;
    QCoreApplication::sendEvent(&counted, &paint);
    QCoreApplication::sendEvent(&other, &paint);
    QEvent notPaint(QEvent::Enter);
    QCoreApplication::sendEvent(&timed, &notPaint);
    QCoreApplication::sendEvent(&counted, &notPaint);
    EXPECT_EQ(timed.paints, 1) << "a timed paint is painted once, by the bench";
    EXPECT_EQ(bench.timedPaints, 1);
    EXPECT_FALSE(bench.busy);
    EXPECT_EQ(counted.paints, 2);
    EXPECT_EQ(bench.countedPaints, 2);
    EXPECT_EQ(bench.paintTimes, (QList<qint64>{500, 900}));
    EXPECT_EQ(other.paints, 1);
}

TEST(Bench, PercentilesPickByIndexAndNoneIsZero) {
    EXPECT_EQ(percentile({}, 0.5), 0);
    EXPECT_EQ(percentile({30, 10, 20}, 0.5), 20);
    EXPECT_EQ(percentile({30, 10, 20}, 0.95), 30);
    EXPECT_EQ(percentile({5}, 0.95), 5);
}

TEST(Wakeups, ATimerIsCountedUnderItsOwnerAndIntervalOnTheGuiThreadOnly) {
    Wakeups wakeups;
    Panel panel;
    QTimer owned(&panel);
    owned.setInterval(250);
    QTimer alone;
    alone.setInterval(16);
    QObject plain;
    EXPECT_EQ(Wakeups::key(&owned), "QWidget 250ms");
    EXPECT_EQ(Wakeups::key(&alone), "QTimer 16ms");
    EXPECT_EQ(Wakeups::key(&plain), "QObject");

    QThread worker;
    QObject away;
    away.moveToThread(&worker);
    QTimerEvent tick(1);
    QEvent notTimer(QEvent::Paint);
    wakeups.eventFilter(&alone, &tick);
    wakeups.eventFilter(&alone, &tick);
    wakeups.eventFilter(&plain, &tick);
    wakeups.eventFilter(&plain, &notTimer);
    wakeups.eventFilter(&away, &tick);
    EXPECT_EQ(wakeups.counts, (QHash<QString, qint32>{{"QTimer 16ms", 2}, {"QObject", 1}}));
}

}  // namespace
}  // namespace tandra::selftest
