// Wrapping rows: items go left to right and start a new row at the right edge; the container's
// minimum height follows the rows.

#include <gtest/gtest.h>

#include <algorithm>

#include <QVBoxLayout>
#include <QWidget>

#include "widgets/flow_layout.h"

namespace tandra {
namespace {

class Chip : public QWidget {
  public:
    Chip(QSize hint, QSize minimum, QWidget* parent)
        : QWidget(parent), hint_(hint), min_(minimum) {}
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return min_; }

  private:
    QSize hint_;
    QSize min_;
};

Chip* addChip(QWidget* host, FlowLayout* flow, QSize hint, QSize minimum = {0, 0}) {
    auto* chip = new Chip(hint, minimum, host);
    flow->addWidget(chip);
    return chip;
}

TEST(FlowLayout, AnEmptyOrHiddenLayoutTakesNoRoom) {
    QWidget host;
    auto* flow = new FlowLayout(&host, 6, -1);
    EXPECT_EQ(flow->heightForWidth(100), 0);
    EXPECT_EQ(flow->minimumSize(), QSize(-1, -1));
    Chip* chip = addChip(&host, flow, {40, 20});
    chip->hide();
    EXPECT_EQ(flow->count(), 1);
    EXPECT_EQ(flow->heightForWidth(100), 0);
    EXPECT_EQ(flow->sizeHint(), QSize(-1, -1));
    EXPECT_TRUE(flow->hasHeightForWidth());
    EXPECT_EQ(flow->expandingDirections(), Qt::Orientations());
    EXPECT_EQ(flow->contentsMargins(), QMargins(0, 0, 0, 0));
}

TEST(FlowLayout, ItemsWrapAtTheRightEdge) {
    struct Row {
        int width;
        QList<QPoint> places;
        int height;
    };
    const Row rows[] = {
        {100, {{0, 0}, {46, 0}, {0, 26}}, 46},
        {132, {{0, 0}, {46, 0}, {92, 0}}, 20},  // the third exactly fills the row
        {131, {{0, 0}, {46, 0}, {0, 26}}, 46},
        {30, {{0, 0}, {0, 26}, {0, 52}}, 72},  // first in its row never wraps
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        QWidget host;
        auto* flow = new FlowLayout(&host, 6, -1);
        QList<Chip*> chips;
        for (int i = 0; i < 3; ++i) {
            chips << addChip(&host, flow, {40, 20});
        }
        EXPECT_EQ(flow->heightForWidth(row.width), row.height);
        flow->setGeometry(QRect(0, 0, row.width, 200));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(chips[i]->geometry().topLeft(), row.places[i]);
            EXPECT_EQ(chips[i]->width(), std::min(40, row.width));
        }
    }
}

TEST(FlowLayout, AWideItemShrinksToTheRowButNotBelowItsMinimum) {
    QWidget host;
    auto* flow = new FlowLayout(&host, 12, 4);
    Chip* wide = addChip(&host, flow, {300, 20}, {50, 20});
    Chip* stiff = addChip(&host, flow, {300, 20}, {150, 20});
    flow->setGeometry(QRect(10, 10, 100, 100));
    EXPECT_EQ(wide->geometry(), QRect(10, 10, 100, 20));
    EXPECT_EQ(stiff->geometry(), QRect(10, 34, 150, 20));
    EXPECT_EQ(flow->heightForWidth(100), 44);
}

TEST(FlowLayout, AZeroHeightFirstItemDoesNotStartARow) {
    QWidget host;
    auto* flow = new FlowLayout(&host, 6, -1);
    addChip(&host, flow, {80, 0});
    Chip* next = addChip(&host, flow, {40, 20});
    flow->setGeometry(QRect(0, 0, 100, 100));
    EXPECT_EQ(next->geometry().topLeft(), QPoint(86, 0));
}

TEST(FlowLayout, OutOfRangeIndexesLeaveTheItemsAlone) {
    QWidget host;
    auto* flow = new FlowLayout(&host, 6, -1);
    addChip(&host, flow, {40, 20});
    EXPECT_EQ(flow->itemAt(-1), nullptr);
    EXPECT_EQ(flow->itemAt(1), nullptr);
    EXPECT_EQ(flow->takeAt(-1), nullptr);
    EXPECT_EQ(flow->takeAt(1), nullptr);
    EXPECT_EQ(flow->count(), 1);
    delete flow->takeAt(0);
    EXPECT_EQ(flow->count(), 0);
}

TEST(FlowLayout, TheContainerKeepsTheHeightItsRowsNeed) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* host = new QWidget(&window);
    column->addWidget(host);
    auto* flow = new FlowLayout(host, 6, -1);
    for (int i = 0; i < 3; ++i) {
        addChip(host, flow, {40, 20});
    }
    host->resize(100, 10);
    flow->setGeometry(QRect(0, 0, 100, 10));
    EXPECT_EQ(host->minimumHeight(), host->heightForWidth(100));
    EXPECT_EQ(host->minimumHeight(), 46);

    // A nested flow is not the container's own layout and leaves its minimum alone.
    QWidget outer;
    auto* box = new QVBoxLayout(&outer);
    auto* inner = new FlowLayout(nullptr, 6, -1);
    box->addLayout(inner);
    auto* chip = new Chip({40, 20}, {0, 0}, &outer);
    inner->addWidget(chip);
    const int before = outer.minimumHeight();
    inner->setGeometry(QRect(0, 0, 30, 10));
    EXPECT_EQ(outer.minimumHeight(), before);
}

}  // namespace
}  // namespace tandra
