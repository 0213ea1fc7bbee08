#pragma once
// Long pop-up menus: a menu marked long shows its leading items as a grid of cells in columns,
// paged when even several columns do not fit, whenever its items are taller than the screen's
// available area. While they fit, the menu stays an ordinary menu. The grid behaves as the menu's
// own items do (style, hover, keys, tooltips, type-ahead, triggering and closing the menu chain).

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QAction;
class QMenu;
class QStyleOptionMenuItem;
class QWidget;
class QWidgetAction;

namespace tandra {

// Marks the menu long: items before firstTrailing (all items when null) may go into a grid of at
// most maxColumns (clamped to 1..6) columns. Calling it again changes both for the next show.
void makeMenuLong(QMenu* menu, QAction* firstTrailing, int maxColumns);
// Lays the menu out for the available area: true when a grid is shown afterwards (kept or built).
bool rebuildLongMenu(QMenu* menu, const QRect& available);

// Read-only queries; each answers nothing for a menu without a grid.
struct LongMenuSnapshot {
    int columns{};
    int rows{};
    int page{};
    int pageCount{};
    QList<QAction*> actions{};  // the live item actions of the shown page, in slot order
};
QWidget* longMenuGrid(QMenu* menu);
QWidgetAction* longMenuGridAction(QMenu* menu);
QRect longMenuCellRect(QMenu* menu, QAction* action);
QAction* longMenuCurrentAction(QMenu* menu);
LongMenuSnapshot longMenuSnapshot(QMenu* menu);
QRect longMenuPreviousButton(QMenu* menu);
QRect longMenuNextButton(QMenu* menu);

// Item metrics, measured with the menu as the styled widget.
struct MenuFrameMargins {
    int top{};
    int bottom{};
    int left{};
    int right{};
    int desktopFrame{};
};
void menuItemOption(QStyleOptionMenuItem* option, QMenu* menu, QAction* action, int iconColumn,
                    bool checkable, bool selected);
QSize menuItemSize(QMenu* menu, QAction* action, int iconColumn, bool checkable);
int iconColumnWidth(QMenu* menu, const QList<QAction*>& actions);
bool hasCheckableItems(const QList<QAction*>& actions);
MenuFrameMargins menuFrameMargins(QMenu* menu);
// The heading's text of a section-heading widget action; empty for any other action.
QString sectionLabelText(QAction* action);

}  // namespace tandra
