// The repaint counter's period, labels, counts and report line on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QPaintEvent>
#include <QWidget>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "window/chrome/repaint_counter.h"

namespace tandra {
namespace {

TEST(RepaintCounter, ThePeriodFromTheVariable) {
    EXPECT_EQ(repaints::periodFrom(false, {}), 0);
    EXPECT_EQ(repaints::periodFrom(true, "0"), 5);
    EXPECT_EQ(repaints::periodFrom(true, "1"), 5);
    EXPECT_EQ(repaints::periodFrom(true, ""), 5);
    EXPECT_EQ(repaints::periodFrom(true, "often"), 5);
    EXPECT_EQ(repaints::periodFrom(true, "30"), 30);
    EXPECT_EQ(repaints::periodFrom(true, "1000"), 600);
    // The test program runs without the variable: nothing is made.
    ASSERT_FALSE(qEnvironmentVariableIsSet("TANDRA_DEBUG_REPAINTS"));
    EXPECT_FALSE(repaints::enabled());
    repaints::install();
    EXPECT_EQ(qApp->findChild<repaints::Counter*>(), nullptr);
}

TEST(RepaintCounter, LabelsAndSummaries) {
    QWidget plain;
    EXPECT_EQ(repaints::label(&plain), "QWidget");
    plain.setObjectName("DockCorner");
    EXPECT_EQ(repaints::label(&plain), "QWidget#DockCorner");
    plain.setObjectName("QWidget");
    EXPECT_EQ(repaints::label(&plain), "QWidget");

    QHash<QString, quint64> counts;
    EXPECT_EQ(repaints::summary(counts, 1, 4), "none");
    for (int i = 0; i < 15; ++i) {
        counts.insert(QString("W%1").arg(i, 2, 10, QChar('0')), quint64(10 + i));
    }
    const QString line = repaints::summary(counts, 2, 12);
    EXPECT_TRUE(line.startsWith("W14 12.0/s, W13 11.5/s"));
    EXPECT_TRUE(line.endsWith(", (3 more)"));
    EXPECT_FALSE(line.contains("W02 "));
}

// The counter with its filter open to the test, which hands it the events.
struct OpenCounter : repaints::Counter {
    using Counter::Counter;
    using Counter::eventFilter;
};

TEST(RepaintCounter, CountsPaintsAndReportsThePreviews) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    QWidget top;
    auto* preview = new PreviewWidget(client, &top);
    QObject owner;
    OpenCounter counter(&owner, 5);
    QPaintEvent paint(QRect(0, 0, 4, 4));
    counter.eventFilter(preview, &paint);
    counter.eventFilter(preview, &paint);
    EXPECT_EQ(counter.painted().value("PreviewWidget#PreviewHost"), 2u);
    const QString line = counter.report();
    EXPECT_TRUE(line.startsWith("[repaints] last "));
    EXPECT_TRUE(line.contains("| exposed: none |"));
    EXPECT_TRUE(line.contains("painted: PreviewWidget#PreviewHost "));
    EXPECT_TRUE(line.contains("gpu presents: main 0.0/s (not on the card)"));
    EXPECT_TRUE(counter.painted().isEmpty());
}

}  // namespace
}  // namespace tandra
