// The reorderable list's keyboard moves: Alt+Up and Alt+Down ask for the current row's move
// through the same signal as a drop, and the rows stay where they are until the owner acts.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QSignalSpy>
#include <QTest>

#include "panels/reorder_list.h"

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

}  // namespace
}  // namespace tandra
