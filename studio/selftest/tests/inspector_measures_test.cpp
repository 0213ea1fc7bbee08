// The inspector's measures on pages laid out by hand: what sticks out past the view (the innermost
// widget only, one pixel of slack), what is squeezed below its minimum (labels and buttons only),
// the widest widgets of a page too wide for the width it must fit, and wrapping text cut off.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <functional>

#include "selftest/hooks/inspector/inspector_fit_hook.h"
#include "selftest/hooks/inspector/sound_from_hook.h"

namespace tandra::selftest {
namespace {

constexpr int kView = 300;

class FixedHint : public QWidget {
  public:
    explicit FixedHint(int minimumWidth) : minimumWidth_(minimumWidth) {}
    QSize minimumSizeHint() const override { return {minimumWidth_, 10}; }
    QSize sizeHint() const override { return minimumSizeHint(); }

  private:
    int minimumWidth_;
};

// A view of kView pixels over a page that needs `needs` pixels, filled by `fill`.
struct MeasuredPage {
    QScrollArea area;
    FixedHint* page;
    explicit MeasuredPage(int needs, const std::function<void(QWidget& page)>& fill) : page(new FixedHint(needs)) {
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setWidget(page);
        page->resize(900, 600);
        fill(*page);
        area.resize(kView, 400);
        area.show();
        QApplication::processEvents();
    }
};

QLabel* labelAt(QWidget& parent, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, &parent);
    label->setGeometry(place);
    return label;
}

TEST(InspectorFitMeasure, NamesTheInnermostWidgetPastTheViewAndTheSqueezedOnes) {
    const QString longText = QStringLiteral("A label whose text needs far more room than it has");
    const struct {
        const char* name;
        std::function<void(QWidget& page)> fill;
        QStringList problems;  // the lines after the verdict
    } cases[] = {
        {"a box ending one pixel past the view",
         [](QWidget& page) { (new QWidget(&page))->setGeometry(0, 0, kView + 1, 20); },
         {}},
        {"a box ending two pixels past the view",
         [](QWidget& page) { (new QFrame(&page))->setGeometry(0, 0, kView + 2, 20); },
         {QStringLiteral("  sticks out to 302: QFrame \"\" min -1")}},
        {"a row whose label sticks out too",
         [](QWidget& page) {
             auto* row = new QWidget(&page);
             row->setGeometry(10, 30, 400, 20);
             auto* label = labelAt(*row, QStringLiteral("Wide"), QRect(0, 0, 400, 20));
             label->setMinimumWidth(0);
         },
         {QStringLiteral("  sticks out to 410: QLabel \"Wide\" min %1")
              .arg(QLabel(QStringLiteral("Wide")).minimumSizeHint().width())}},
        {"a hidden box past the view",
         [](QWidget& page) {
             auto* hidden = new QFrame(&page);
             hidden->setGeometry(0, 0, 600, 20);
             hidden->hide();
         },
         {}},
        {"a squeezed label and button",
         [&longText](QWidget& page) {
             labelAt(page, longText, QRect(0, 0, 40, 20));
             (new QPushButton(QStringLiteral("Choose window…"), &page))->setGeometry(0, 30, 20, 20);
         },
         {QStringLiteral("  squeezed to 40: QLabel \"%1\" min %2")
              .arg(longText)
              .arg(QLabel(longText).minimumSizeHint().width()),
          QStringLiteral("  squeezed to 20: QPushButton \"Choose window…\" min %1")
              .arg(QPushButton(QStringLiteral("Choose window…")).minimumSizeHint().width())}},
        {"labels that wrap, are empty or may be cut",
         [&longText](QWidget& page) {
             labelAt(page, longText, QRect(0, 0, 40, 20))->setWordWrap(true);
             labelAt(page, QString(), QRect(0, 30, 1, 20));
             labelAt(page, longText, QRect(0, 60, 40, 20))
                 ->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeasuredPage measured(200, c.fill);
        const FitMeasure measure = measureInspectorFit(measured.area, QStringLiteral("tandra.text"), 260);
        ASSERT_FALSE(measure.lines.isEmpty());
        EXPECT_EQ(measure.lines.first(),
                  QStringLiteral("inspector-fit: tandra.text %1 (needs 200 px, has 300, must fit 260)")
                      .arg(c.problems.isEmpty() ? "fits" : "DOES NOT FIT"));
        EXPECT_EQ(measure.lines.mid(1), c.problems);
        EXPECT_EQ(measure.fits, c.problems.isEmpty());
    }
}

TEST(InspectorFitMeasure, APageWiderThanItMustFitListsItsTwelveWidestWidgets) {
    MeasuredPage measured(500, [](QWidget& page) {
        for (int i = 0; i < 15; ++i) {
            auto* wide = new FixedHint(140 + 10 * i);
            wide->setParent(&page);
            wide->setGeometry(0, 20 * i, 100, 10);
        }
        (new FixedHint(120))->setParent(&page);
    });
    const FitMeasure measure = measureInspectorFit(measured.area, QStringLiteral("tandra.timer"), 260);
    EXPECT_FALSE(measure.fits);
    QStringList expected{QStringLiteral("inspector-fit: tandra.timer DOES NOT FIT (needs 500 px, has 300, must fit 260)")};
    for (int i = 14; i >= 3; --i) {
        expected << QStringLiteral("  wide: QWidget \"\" min %1").arg(140 + 10 * i);
    }
    EXPECT_EQ(measure.lines, expected);
}

TEST(InspectorFitMeasure, DescribesAWidgetByItsDirectChildren) {
    QWidget row;
    new QLabel(QStringLiteral("Duration of the countdown timer"), &row);
    new QPushButton(QStringLiteral("Reset"), &row);
    auto* inner = new QWidget(&row);
    new QLabel(QStringLiteral("not a direct child"), inner);
    EXPECT_EQ(describeFitWidget(row), QStringLiteral("QWidget \"Duration of the coun | Reset | QWidget\" min -1"));
}

TEST(InspectorCutOffText, NamesAWrappingLabelShorterThanItsTextNeeds) {
    const QString text = QStringLiteral("The capture hears the game's own window and nothing else at all");
    for (const int shorter : {0, 1}) {
        SCOPED_TRACE(shorter);
        QWidget page;
        auto* label = new QLabel(text, &page);
        label->setWordWrap(true);
        const int needs = label->heightForWidth(120);
        label->setGeometry(0, 0, 120, needs - shorter);
        auto* unwrapped = new QLabel(text, &page);
        unwrapped->setGeometry(0, 100, 120, 2);
        const QStringList expected =
            shorter == 0 ? QStringList()
                         : QStringList{QStringLiteral("QLabel \"The capture hears the game's o\" is %1 px tall, needs %2 at its width 120")
                                           .arg(needs - 1)
                                           .arg(needs)};
        EXPECT_EQ(cutOffTexts(page), expected);
    }
}

}  // namespace
}  // namespace tandra::selftest
