// Long menus laid out as grids, on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>

#include "testing/qt_eventually.h"
#include "theme/long_menu.h"

namespace tandra {
namespace {

using testing_support::eventually;

QList<QAction*> addItems(QMenu& menu, int count, const QString& prefix = QStringLiteral("Item")) {
    QList<QAction*> items;
    for (int i = 0; i < count; ++i) {
        items.append(
            menu.addAction(QStringLiteral("%1 %2").arg(prefix).arg(i, 2, 10, QLatin1Char('0'))));
    }
    return items;
}

int rowHeight(QMenu& menu) {
    QAction probe(QStringLiteral("Item 00"), &menu);
    return menuItemSize(&menu, &probe, 0, false).height();
}

// A screen area holding exactly `rows` plain rows of the menu, wide enough for many columns.
QRect areaForRows(QMenu& menu, int rows, int width = 4000, int height = 0) {
    const MenuFrameMargins m = menuFrameMargins(&menu);
    const int row = std::max(rowHeight(menu), height);
    return {0, 0, width, rows * row + m.top + m.bottom + 2 * m.desktopFrame};
}

// The heading's height, as the grid's labels are made.
int addHeading(QMenu& menu, const QString& title) {
    auto* action = new QWidgetAction(&menu);
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("SectionLabel"));
    label->setContentsMargins(12, 8, 12, 2);
    action->setDefaultWidget(label);
    menu.addAction(action);
    return label->sizeHint().height();
}

TEST(LongMenu, ItemsThatFitLeaveAnOrdinaryMenu) {
    QMenu menu;
    makeMenuLong(&menu, nullptr, 3);
    const QList<QAction*> items = addItems(menu, 5);
    EXPECT_FALSE(rebuildLongMenu(&menu, areaForRows(menu, 20)));
    EXPECT_EQ(longMenuGridAction(&menu), nullptr);
    EXPECT_EQ(menu.actions(), items);
    EXPECT_EQ(longMenuSnapshot(&menu).columns, 0);
}

TEST(LongMenu, ThirtyItemsGiveTwoColumnsOfFifteenOnOnePage) {
    QMenu menu;
    makeMenuLong(&menu, nullptr, 2);
    const QList<QAction*> items = addItems(menu, 30);
    ASSERT_TRUE(rebuildLongMenu(&menu, areaForRows(menu, 20)));
    const LongMenuSnapshot shot = longMenuSnapshot(&menu);
    EXPECT_EQ(shot.columns, 2);
    EXPECT_EQ(shot.rows, 15);
    EXPECT_EQ(shot.pageCount, 1);
    EXPECT_EQ(shot.actions, items);
    EXPECT_TRUE(longMenuNextButton(&menu).isNull());
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first(), longMenuGridAction(&menu));
    EXPECT_EQ(longMenuGrid(&menu)->objectName(), QStringLiteral("LongMenuGrid"));
}

TEST(LongMenu, OneColumnPagesAndTheIndicatorButtons) {
    QMenu menu;
    makeMenuLong(&menu, nullptr, 1);
    addItems(menu, 30);
    ASSERT_TRUE(rebuildLongMenu(&menu, areaForRows(menu, 10)));
    const LongMenuSnapshot shot = longMenuSnapshot(&menu);
    EXPECT_EQ(shot.columns, 1);
    EXPECT_GT(shot.pageCount, 1);
    EXPECT_LT(shot.rows, 10);
    EXPECT_EQ(shot.rows * shot.pageCount >= 30, true);
    EXPECT_FALSE(longMenuPreviousButton(&menu).isNull());
    EXPECT_FALSE(longMenuNextButton(&menu).isNull());
}

TEST(LongMenu, SameAreaKeepsTheGridAndAPlainAreaRestoresTheMenuInOrder) {
    QMenu menu;
    makeMenuLong(&menu, nullptr, 3);
    QList<QAction*> items = addItems(menu, 12);
    items.insert(4, menu.insertSeparator(items[4]));
    QAction* hidden = items[7];
    hidden->setVisible(false);
    const QList<QAction*> order = menu.actions();
    const QRect small = areaForRows(menu, 6);
    ASSERT_TRUE(rebuildLongMenu(&menu, small));
    QWidgetAction* grid = longMenuGridAction(&menu);
    EXPECT_FALSE(longMenuSnapshot(&menu).actions.contains(hidden));
    EXPECT_TRUE(rebuildLongMenu(&menu, small));
    EXPECT_EQ(longMenuGridAction(&menu), grid);
    ASSERT_TRUE(rebuildLongMenu(&menu, areaForRows(menu, 7)));
    EXPECT_NE(longMenuGridAction(&menu), nullptr);
    EXPECT_FALSE(rebuildLongMenu(&menu, areaForRows(menu, 40)));
    EXPECT_EQ(menu.actions(), order);
    EXPECT_EQ(longMenuGridAction(&menu), nullptr);
}

TEST(LongMenu, TrailingItemsStayBelowTheGrid) {
    QMenu menu;
    addItems(menu, 30);
    QAction* separator = menu.addSeparator();
    QAction* manage = menu.addAction(QStringLiteral("Manage"));
    makeMenuLong(&menu, separator, 2);
    ASSERT_TRUE(rebuildLongMenu(&menu, areaForRows(menu, 20)));
    EXPECT_EQ(menu.actions(), (QList<QAction*>{longMenuGridAction(&menu), separator, manage}));
}

TEST(LongMenu, HeadingInTheLastRowStartsTheNextColumnAndTrailingHeadingsGo) {
    QMenu menu;
    makeMenuLong(&menu, nullptr, 3);
    const QList<QAction*> first = addItems(menu, 4, QStringLiteral("A"));
    const int headingHeight = addHeading(menu, QStringLiteral("SECOND"));
    const QList<QAction*> second = addItems(menu, 9, QStringLiteral("B"));
    addHeading(menu, QStringLiteral("EMPTY"));
    // Fourteen cells in three columns of five: the heading would be the first column's foot.
    ASSERT_TRUE(rebuildLongMenu(&menu, areaForRows(menu, 5, 4000, headingHeight)));
    const LongMenuSnapshot shot = longMenuSnapshot(&menu);
    ASSERT_EQ(shot.pageCount, 1);
    ASSERT_EQ(shot.rows, 5);
    ASSERT_EQ(shot.columns, 3);
    EXPECT_EQ(shot.actions, first + second);
    menu.QWidget::show();  // the menu lays the grid out
    QWidget* grid = longMenuGrid(&menu);
    ASSERT_TRUE(eventually([&] { return grid->isVisible() && grid->width() > 0; }));
    const QList<QLabel*> labels = grid->findChildren<QLabel*>(QStringLiteral("SectionLabel"));
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), QStringLiteral("SECOND"));
    const QRect lastOfFirst = longMenuCellRect(&menu, first.last());
    const QRect firstOfSecond = longMenuCellRect(&menu, second.first());
    EXPECT_EQ(labels.first()->geometry().top(), 0);
    EXPECT_GT(labels.first()->geometry().left(), lastOfFirst.left());
    EXPECT_EQ(firstOfSecond.top(), lastOfFirst.height());
    EXPECT_EQ(firstOfSecond.left(), labels.first()->geometry().left());
}

struct ShownGrid {
    explicit ShownGrid(int count, int maxColumns, int rows, bool trailing = false) {
        items = addItems(menu, count);
        if (trailing) {
            menu.addSeparator();
            after = menu.addAction(QStringLiteral("Afterwards"));
            makeMenuLong(&menu, menu.actions()[count], maxColumns);
        } else {
            makeMenuLong(&menu, nullptr, maxColumns);
        }
        built = rebuildLongMenu(&menu, areaForRows(menu, rows));
        menu.QWidget::show();  // shown as a widget: no about-to-show re-measures it
        menu.setActiveAction(longMenuGridAction(&menu));
    }
    void key(Qt::Key key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&menu, &press);
    }
    QMenu menu;
    QList<QAction*> items;
    QAction* after = nullptr;
    bool built = false;
};

TEST(LongMenu, DownWrapsWithoutTrailingItemsAndLeavesForThem) {
    ShownGrid plain(30, 2, 20);
    ASSERT_TRUE(plain.built);
    plain.key(Qt::Key_End);
    EXPECT_EQ(longMenuCurrentAction(&plain.menu), plain.items.last());
    plain.key(Qt::Key_Down);
    EXPECT_EQ(longMenuCurrentAction(&plain.menu), plain.items.first());
    plain.key(Qt::Key_Right);
    EXPECT_EQ(longMenuCurrentAction(&plain.menu), plain.items[15]);

    ShownGrid trailing(30, 2, 20, true);
    ASSERT_TRUE(trailing.built);
    trailing.key(Qt::Key_End);
    trailing.key(Qt::Key_Down);
    EXPECT_EQ(trailing.menu.activeAction(), trailing.after);
}

TEST(LongMenu, PagingMovesTheHighlightBetweenButtons) {
    ShownGrid shown(30, 1, 8);
    ASSERT_TRUE(shown.built);
    const int pages = longMenuSnapshot(&shown.menu).pageCount;
    ASSERT_GE(pages, 3);
    shown.key(Qt::Key_Home);
    shown.key(Qt::Key_Up);  // wraps to the last entry: "Next ›"
    EXPECT_EQ(longMenuCurrentAction(&shown.menu), nullptr);
    for (int i = 0; i < pages - 1; ++i) {
        shown.key(Qt::Key_Return);
    }
    EXPECT_EQ(longMenuSnapshot(&shown.menu).page, pages - 1);
    shown.key(Qt::Key_Right);  // on "‹ Previous" now: Right has nowhere to go
    shown.key(Qt::Key_Return);
    EXPECT_EQ(longMenuSnapshot(&shown.menu).page, pages - 2);
    shown.key(Qt::Key_PageUp);
    EXPECT_EQ(longMenuSnapshot(&shown.menu).page, pages - 3);
    EXPECT_EQ(longMenuCurrentAction(&shown.menu), longMenuSnapshot(&shown.menu).actions.first());
}

TEST(LongMenu, TypeAheadSearchesEveryPageAndSkipsDisabledItems) {
    QMenu menu;
    QList<QAction*> items = addItems(menu, 30);
    QAction* zebraOff = menu.addAction(QStringLiteral("&zebra off"));
    zebraOff->setEnabled(false);
    QAction* zebra = menu.addAction(QStringLiteral("Zebra"));
    makeMenuLong(&menu, nullptr, 1);
    ASSERT_TRUE(rebuildLongMenu(&menu, areaForRows(menu, 8)));
    menu.QWidget::show();
    menu.setActiveAction(longMenuGridAction(&menu));
    QSignalSpy hovered(&menu, &QMenu::hovered);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    QApplication::sendEvent(&menu, &press);
    EXPECT_EQ(longMenuCurrentAction(&menu), zebra);
    EXPECT_EQ(longMenuSnapshot(&menu).page, longMenuSnapshot(&menu).pageCount - 1);
    ASSERT_FALSE(hovered.isEmpty());
    EXPECT_EQ(hovered.last().first().value<QAction*>(), zebra);
}

TEST(LongMenu, ChoosingACellClosesTheChainAndSignalsInnermostFirst) {
    QMenu parent;
    QMenu* sub = parent.addMenu(QStringLiteral("Sub"));
    QList<QAction*> items = addItems(*sub, 30);
    makeMenuLong(sub, nullptr, 2);
    ASSERT_TRUE(rebuildLongMenu(sub, areaForRows(*sub, 20)));
    QList<QMenu*> order;
    QObject::connect(sub, &QMenu::triggered, [&](QAction* a) {
        if (a == items[3])
            order.append(sub);
    });
    QObject::connect(&parent, &QMenu::triggered, [&](QAction* a) {
        if (a == items[3])
            order.append(&parent);
    });
    QSignalSpy fired(items[3], &QAction::triggered);
    parent.QWidget::show();
    sub->QWidget::show();
    sub->setActiveAction(longMenuGridAction(sub));
    QWidget* grid = longMenuGrid(sub);
    grid->resize(grid->sizeHint());
    const QPoint at = longMenuCellRect(sub, items[3]).center();
    QTest::mouseMove(grid, at);
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(fired.count(), 1);
    EXPECT_EQ(order, (QList<QMenu*>{sub, &parent}));
    EXPECT_FALSE(sub->isVisible());
    EXPECT_FALSE(parent.isVisible());
}

TEST(LongMenu, ADestroyedActionLeavesABlankCellAndIsNotPutBack) {
    QMenu menu;
    makeMenuLong(&menu, nullptr, 2);
    QList<QAction*> items = addItems(menu, 30);
    ASSERT_TRUE(rebuildLongMenu(&menu, areaForRows(menu, 20)));
    delete items[5];
    items.removeAt(5);
    EXPECT_EQ(longMenuSnapshot(&menu).actions, items);
    EXPECT_FALSE(rebuildLongMenu(&menu, areaForRows(menu, 60)));
    EXPECT_EQ(menu.actions(), items);
}

TEST(LongMenu, AMenuClearedAndRefilledGetsAFreshGridAndDropsTheOldItems) {
    QMenu menu;
    makeMenuLong(&menu, nullptr, 2);
    const QList<QAction*> before = addItems(menu, 30);
    const QRect area = areaForRows(menu, 20);
    ASSERT_TRUE(rebuildLongMenu(&menu, area));
    const QPointer<QAction> old = before.first();
    menu.clear();
    const QList<QAction*> after = addItems(menu, 30, QStringLiteral("New"));
    ASSERT_TRUE(rebuildLongMenu(&menu, area));
    EXPECT_EQ(longMenuSnapshot(&menu).actions, after);
    EXPECT_TRUE(old.isNull());
}

}  // namespace
}  // namespace tandra
