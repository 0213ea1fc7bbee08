#pragma once
// A user's mouse as the checks drive it: events through the window system's input path with the
// check's own clock (each 700 ms after the last, whatever the real time), or sent straight to one
// widget; and the layer list's rows and the layer menu's entries as a user reaches them.

#include <QEvent>
#include <QHash>
#include <QPoint>
#include <QPointF>
#include <QString>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSlider;
class QWidget;
class QWindow;

namespace tandra::selftest {

// The rest of a row drag after its press, through the window system with the check's clock:
// eight moves to `to`, one more there, then the release.
void injectDragTo(QWindow* window, int& clock, QPointF from, QPointF to);
// Raises `clock` by 700, then hands the event to the window as the platform would, stamped
// with the clock; delivered before it returns.
void injectMouseEvent(QWindow* window, int& clock, QEvent::Type type, QPointF local, Qt::MouseButtons buttons,
                      Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
// The same with the event's own time stamp (a check that keeps its clock elsewhere).
void injectStampedMouseEvent(QWindow* window, int stamp, QEvent::Type type, QPointF local, Qt::MouseButtons buttons,
                             Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

// A left press and release at the point of the widget, sent straight to it.
void clickWidgetAt(QWidget* widget, QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left press at `from`, six moves on the straight line, a release at `to`.
void dragWidgetFromTo(QWidget* widget, QPointF from, QPointF to);
// The crop check's drag: a left press at `from` with the modifiers, eight moves on the straight
// line, a release at `to`, then the pending events served once.
void cropMouseDrag(QWidget* widget, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers);

// Where a press takes the slider's handle, in the slider's coordinates: the handle's middle as
// the slider's style places it (a press beside it pages, and repeats while the button is held),
// else the first point the style finds on the handle; the origin when there is none.
QPoint sliderHandlePoint(const QSlider* slider);

// The row whose id (Qt::UserRole + 1) is exactly `id`; null when none is.
QListWidgetItem* findListRow(const QListWidget* list, const QString& id);
// Where a drag over the list drops, in `target`'s coordinates, a third into the row: 1 just inside
// its top edge, 2 just inside its bottom edge, 3 below the last row (the id unused), else its
// middle. A missing row gives the list viewport's origin.
QPointF rowDropPoint(const QListWidget* list, const QWidget* target, const QString& id, int where);
// A real left click a third into the row's middle (the viewport's origin without the row),
// through the window system of `window` and the check's clock.
void clickRow(QListWidget* list, QWidget* window, int& clock, const QString& id,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Every entry of the menu and its submenus by its text, separators left out; a later entry of the
// same text (a submenu's entries come right after their parent's) takes its place.
void collectActions(const QMenu* menu, QHash<QString, QAction*>& table);
// The layer menu a right-click on the layer offers, filled into `menu` (kept by the caller, never
// shown), by text.
QHash<QString, QAction*> layerMenuActions(QMenu* menu, const QString& layerId);

}  // namespace tandra::selftest
