// The reorderable list's keyboard moves: Alt+Up and Alt+Down ask for the current row's move
// through the same signal as a drop, and the rows stay where they are until the owner acts; the
// grip column beside the rows shows the hovered row's grip, selects on a click and drags.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "theme/reorder_list.h"
#include "theme/reorder_gutter.h"

namespace tandra {
namespace {

constexpr int kIdRole = Qt::UserRole + 1;

struct Rows {
    ReorderList list{kIdRole};
    Rows() {
        for (const char* id : {"a", "b", "c", "d", "e"}) {
            auto* row = new QListWidgetItem(QString::fromLatin1(id), &list);
            row->setData(kIdRole, QString::fromLatin1(id));
        }
    }
    QStringList order() const {
        QStringList ids;
        for (int i = 0; i < list.count(); ++i) {
            ids.append(list.item(i)->data(kIdRole).toString());
        }
        return ids;
    }
};

TEST(ReorderList, AltArrowsAskForTheCurrentRowsMove) {
    struct {
        int current;
        Qt::Key key;
        QString target;
        int where;
    } const cases[] = {
        {1, Qt::Key_Up, "a", ReorderList::Above},
        {1, Qt::Key_Down, "c", ReorderList::Below},
        {4, Qt::Key_Up, "d", ReorderList::Above},
        {0, Qt::Key_Down, "b", ReorderList::Below},
    };
    for (const auto& c : cases) {
        Rows rows;
        rows.list.setCurrentRow(c.current);
        QSignalSpy dropped(&rows.list, &ReorderList::dropped);
        QTest::keyClick(&rows.list, c.key, Qt::AltModifier);
        ASSERT_EQ(dropped.count(), 1) << c.current << " " << c.key;
        EXPECT_EQ(dropped.at(0).at(0).toString(), rows.list.item(c.current)->text());
        EXPECT_EQ(dropped.at(0).at(1).toString(), c.target);
        EXPECT_EQ(dropped.at(0).at(2).toInt(), c.where);
        // The owner moves the rows; the list itself keeps them and the current row.
        EXPECT_EQ(rows.order(), (QStringList{"a", "b", "c", "d", "e"}));
        EXPECT_EQ(rows.list.currentRow(), c.current);
    }
}

TEST(ReorderList, NoMovePastEitherEndAndTheKeyIsTaken) {
    Rows rows;
    QSignalSpy dropped(&rows.list, &ReorderList::dropped);
    rows.list.setCurrentRow(0);
    QTest::keyClick(&rows.list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(rows.list.currentRow(), 0);
    rows.list.setCurrentRow(4);
    QTest::keyClick(&rows.list, Qt::Key_Down, Qt::AltModifier);
    // Taken: the view did not move the current row either.
    EXPECT_EQ(rows.list.currentRow(), 4);
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_FALSE(rows.list.moveCurrent(1));
    EXPECT_FALSE(rows.list.moveCurrent(-5));
    // Without a current row nothing moves.
    rows.list.setCurrentItem(nullptr);
    EXPECT_FALSE(rows.list.moveCurrent(-1));
    // A list that takes no drags takes the key and moves nothing.
    rows.list.setCurrentRow(2);
    rows.list.setDragDropMode(QAbstractItemView::NoDragDrop);
    QTest::keyClick(&rows.list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(dropped.count(), 0);
    EXPECT_EQ(rows.list.currentRow(), 2);
    // Plain arrows still move the current row as a list does.
    QTest::keyClick(&rows.list, Qt::Key_Down);
    EXPECT_EQ(rows.list.currentRow(), 3);
    EXPECT_EQ(dropped.count(), 0);
}

// A list that moves its own rows: the key moves the row, keeps it current, and says so once.
TEST(ReorderList, AListThatMovesItsRowsMovesTheCurrentOne) {
    struct {
        int current;
        int delta;
        QStringList order;
        int now;
    } const cases[] = {
        {1, -1, {"b", "a", "c", "d", "e"}, 0},
        {1, 1, {"a", "c", "b", "d", "e"}, 2},
        {3, 1, {"a", "b", "c", "e", "d"}, 4},
        {0, -1, {"a", "b", "c", "d", "e"}, 0},
        {4, 1, {"a", "b", "c", "d", "e"}, 4},
    };
    for (const auto& c : cases) {
        Rows rows;
        rows.list.setMovesRows(true);
        rows.list.setCurrentRow(c.current);
        QSignalSpy reordered(&rows.list, &ReorderList::reordered);
        QSignalSpy current(&rows.list, &QListWidget::currentRowChanged);
        QTest::keyClick(&rows.list, c.delta < 0 ? Qt::Key_Up : Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(rows.order(), c.order) << c.current << " " << c.delta;
        EXPECT_EQ(rows.list.currentRow(), c.now);
        const bool moved = c.now != c.current;
        EXPECT_EQ(reordered.count(), moved ? 1 : 0);
        if (moved) {
            ASSERT_FALSE(current.isEmpty());
            EXPECT_EQ(current.last().at(0).toInt(), c.now);
        }
    }
}

// The grip column at the list's left edge, over a shown list of five rows.
struct ShownRows : Rows {
    ShownRows() {
        list.resize(240, 200);
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    // The gutter's point level with the middle of `row` (below the rows for row 5).
    QPoint gutterAt(int row) const {
        const QRect r = row < list.count()
                            ? list.visualItemRect(list.item(row))
                            : list.visualItemRect(list.item(list.count() - 1)).translated(0, 40);
        const QPoint inViewport(1, r.center().y());
        return list.gutter()->mapFromGlobal(list.viewport()->mapToGlobal(inViewport));
    }
};

TEST(ReorderList, TheGutterSitsBesideTheRowsAndFollowsTheHoveredRow) {
    ShownRows rows;
    QWidget* gutter = static_cast<QWidget*>(rows.list.gutter());
    EXPECT_EQ(gutter->objectName(), "ReorderGutter");
    EXPECT_EQ(gutter->geometry().right() + 1, rows.list.viewport()->geometry().left());
    EXPECT_EQ(gutter->toolTip(), QStringLiteral("Drag to reorder (or Alt+\u2191/\u2193)"));
    struct {
        QPoint global;
        int row;
    } const cases[] = {
        {gutter->mapToGlobal(rows.gutterAt(2)), 2},
        {rows.list.viewport()->mapToGlobal(
             QPoint(100, rows.list.visualItemRect(rows.list.item(3)).center().y())),
         3},
        {gutter->mapToGlobal(rows.gutterAt(5)), -1},
        {rows.list.mapToGlobal(QPoint(-30, 10)), -1},
    };
    for (const auto& c : cases) {
        QCursor::setPos(c.global);
        rows.list.updateHoverRow();
        EXPECT_EQ(rows.list.hoverRow(), c.row) << c.global.x() << "," << c.global.y();
    }
}

TEST(ReorderList, APressAndReleaseInTheGutterSelectsTheRowAndADragStartsAtTheDistance) {
    const int distance = QApplication::startDragDistance();
    struct {
        int row;
        int moveBy;  // how far the press moves before its release
        int beforeRelease;
        int current;
    } const cases[] = {
        {3, 0, 1, 3},             // a click selects on its release
        {5, 0, 1, 1},             // below the rows: nothing
        {2, distance - 1, 1, 2},  // short of a drag: still a click
        {4, distance, 4, 4},      // a drag makes its row current at once
    };
    for (const auto& c : cases) {
        ShownRows rows;
        rows.list.setCurrentRow(1);
        QWidget* gutter = static_cast<QWidget*>(rows.list.gutter());
        const QPoint at = rows.gutterAt(c.row);
        QTest::mousePress(gutter, Qt::LeftButton, {}, at);
        if (c.moveBy > 0) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, c.moveBy)),
                             gutter->mapToGlobal(QPointF(at + QPoint(0, c.moveBy))), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(gutter, &move);
        }
        EXPECT_EQ(rows.list.currentRow(), c.beforeRelease) << c.row << " " << c.moveBy;
        QTest::mouseRelease(gutter, Qt::LeftButton, {}, at + QPoint(0, c.moveBy));
        EXPECT_EQ(rows.list.currentRow(), c.current) << c.row << " " << c.moveBy;
        EXPECT_EQ(rows.order(), (QStringList{"a", "b", "c", "d", "e"}));
    }
}

TEST(ReorderList, AGripDragKeepsASelectionItBelongsToAndReplacesOneItDoesNot) {
    ShownRows rows;
    rows.list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    rows.list.item(0)->setSelected(true);
    rows.list.item(1)->setSelected(true);
    rows.list.startRowDrag(1);
    EXPECT_EQ(rows.list.currentRow(), 1);
    EXPECT_EQ(rows.list.selectedItems().size(), 2) << "the dragged selection stays whole";
    rows.list.startRowDrag(3);
    EXPECT_EQ(rows.list.currentRow(), 3);
    ASSERT_EQ(rows.list.selectedItems().size(), 1);
    EXPECT_EQ(rows.list.selectedItems().front()->text(), "d");
    // A row that cannot be dragged is left alone.
    rows.list.item(4)->setFlags(rows.list.item(4)->flags() & ~Qt::ItemIsDragEnabled);
    rows.list.startRowDrag(4);
    EXPECT_EQ(rows.list.currentRow(), 3);
}

}  // namespace
}  // namespace tandra
