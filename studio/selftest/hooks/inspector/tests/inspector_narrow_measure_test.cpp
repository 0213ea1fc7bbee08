// How the inspector's narrow check measures a page against its view: one pixel over passes, two
// fail with the innermost widgets named, a widget with an ignored width and no minimum holds
// nothing wide, and a page that fits can still have a widget reaching past the view.

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>

#include <functional>

#include "selftest/hooks/inspector/inspector_narrow_hook.h"

namespace tandra::selftest {
namespace {

constexpr int kView = 200;

// A child of `parent` at `x`, `width` wide, with the minimum width given (0: none).
QWidget* placed(QWidget* parent, const QString& name, int x, int width, int minimum) {
    auto* widget = new QWidget(parent);
    widget->setAccessibleName(name);
    widget->setGeometry(x, 0, width, 20);
    if (minimum > 0) {
        widget->setMinimumWidth(minimum);
    }
    return widget;
}

TEST(InspectorNarrowMeasure, APageIsMeasuredAgainstItsViewNamingOnlyTheInnermostWidgets) {
    const struct {
        const char* name;
        int pageWidth;
        std::function<void(QWidget* page)> build;
        QStringList problems;
    } cases[] = {
        {"one pixel over the view", kView + 1, [](QWidget* page) { placed(page, "row", 0, kView + 1, kView + 1); }, {}},
        {"two pixels over, held by the row's inner box",
         kView + 2,
         [](QWidget* page) {
             QWidget* row = placed(page, "row", 0, kView + 2, 0);
             placed(row, "box", 10, kView - 8, kView - 8);
         },
         {"the page is 202 px wide in a 200 px view", "held wide by QWidget \"box\": at least 192 px from 10",
          "QWidget \"box\" reaches 202, past the view's 200"}},
        {"an ignored width without a minimum holds nothing",
         kView + 2,
         [](QWidget* page) {
             auto* label = new QLabel(QStringLiteral("A long line of words that asks for more than the view has"), page);
             label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
             label->setGeometry(0, 0, kView, 20);
         },
         {"the page is 202 px wide in a 200 px view"}},
        {"a page that fits with a box two pixels past the view",
         kView,
         [](QWidget* page) {
             QWidget* row = placed(page, "row", 0, kView, 0);
             auto* label = new QLabel(QStringLiteral("Volume"), row);
             label->setGeometry(kView - 40, 0, 42, 20);
         },
         {"QLabel \"Volume\" reaches 202, past the view's 200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QScrollArea area;
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setWidgetResizable(false);
        auto* page = new QWidget;
        c.build(page);
        page->resize(c.pageWidth, 60);
        area.setWidget(page);
        area.resize(kView, 100);
        area.show();
        ASSERT_EQ(area.viewport()->width(), kView);
        EXPECT_EQ(checkPageFitsView(area), c.problems);
    }
}

TEST(InspectorNarrowMeasure, AWidgetIsDescribedByItsOwnText) {
    QLabel label(QStringLiteral("Clip folder: ") + QString(80, QLatin1Char('x')));
    EXPECT_EQ(describeNarrowWidget(label), "QLabel \"Clip folder: " + QString(47, QLatin1Char('x')) + "\"");
    QWidget plain;
    plain.setAccessibleName(QStringLiteral("Clips"));
    EXPECT_EQ(describeNarrowWidget(plain), "QWidget \"Clips\"");
}

}  // namespace
}  // namespace tandra::selftest
