// The window's fit report on a main window made for the test: what the window needs against the
// work area, each open panel with the widgets that need more than 159 px, and whether a maximized
// window stays so.

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "selftest/hooks/inspector/inspector_scroll_hook.h"
#include "selftest/hooks/window/fit_report.h"

namespace tandra::selftest {
namespace {

struct ReportedWindow {
    QMainWindow window;
    QDockWidget* dock = new QDockWidget(&window);
    QWidget* content = new QWidget;
    ReportedWindow() {
        window.setCentralWidget(new QWidget);
        window.centralWidget()->setMinimumSize(500, 300);
        dock->setObjectName("tandra.inspector");
        dock->setWidget(content);
        auto* column = new QVBoxLayout(content);
        auto* small = new QWidget;
        small->setObjectName("Small");
        small->setMinimumSize(159, 159);
        column->addWidget(small);
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
    }
};

TEST(FitReport, TellsWhatTheWindowNeedsAgainstTheWorkArea) {
    ReportedWindow shown;
    const QSize needs = shown.window.minimumSizeHint().expandedTo(shown.window.minimumSize());
    const QString needsText = QStringLiteral("%1x%2").arg(needs.width()).arg(needs.height());
    const struct {
        const char* name;
        QSize workArea;
        QString verdict;
    } cases[] = {
        {"exactly as large", needs, "fit: ok " + needsText + " in " + needsText},
        {"a pixel too short", needs - QSize(0, 1),
         QStringLiteral("fit: FAIL %1 in %2x%3").arg(needsText).arg(needs.width()).arg(needs.height() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = fitReportLines(shown.window, c.workArea);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("fit: work area %1x%2 | window ").arg(c.workArea.width()).arg(c.workArea.height())))
            << lines.first().toStdString();
        EXPECT_TRUE(lines.last().startsWith(c.verdict + " | maximized ")) << lines.last().toStdString();
        EXPECT_TRUE(lines.last().endsWith(" LOST")) << "a window that isn't maximized";
        // A panel whose widgets need no more than 159 px names none of them.
        EXPECT_EQ(lines.filter("fit: panel tandra.inspector ").size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.filter("fit:     ").isEmpty()) << lines.join('\n').toStdString();
    }
}

TEST(FitReport, NamesAPanelsLargestWidgetsWidestFirst) {
    ReportedWindow shown;
    auto* wide = new QWidget;
    wide->setObjectName("Wide");
    wide->setMinimumSize(400, 20);
    auto* tall = new QWidget;
    tall->setObjectName("Tall");
    tall->setMinimumSize(20, 300);
    shown.content->layout()->addWidget(tall);
    shown.content->layout()->addWidget(wide);
    const QStringList named = fitReportLines(shown.window, QSize(1600, 1000)).filter("fit:     ");
    EXPECT_EQ(named, QStringList({"fit:     QWidget#Wide 400x20 (set)", "fit:     QWidget#Tall 20x300 (set)"}));
}

TEST(InspectorScroll, ScrollsTheInspectorToThePositionGiven) {
    QWidget window;
    auto* area = new QScrollArea(&window);
    area->setObjectName("InspectorScroll");
    auto* page = new QWidget;
    page->setMinimumSize(100, 2000);
    area->setWidget(page);
    area->resize(120, 200);
    window.show();
    restoreInspectorScroll(window, 40);
    EXPECT_EQ(area->verticalScrollBar()->value(), 40);
}

}  // namespace
}  // namespace tandra::selftest
