#pragma once
// Rows of box layouts that the user reorders by dragging their grips (filter cards, mixer
// channels, the viewer mix's sources in their folders). The layouts are groups, each with the
// owner's key for it. While a row is dragged, a picture of it follows the pointer along the
// rows and a slot opens where it would land, in its own group or the nearest other one; the row
// itself never moves: `moved` says where it was dropped, so the owner sends the edit and the rows
// come back in the new order from the snapshot. Escape puts a dragged row back. Alt+Up/Alt+Left and Alt+Down/Alt+Right on a
// row ask for the same move one place at a time, on into the group before or after at either
// end, and the moved row's grip gets the focus back once the owner has tracked it again. Held
// near the edge of the scroll area around it, a dragged row scrolls it, faster nearer the edge.

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <utility>

class QBoxLayout;
class QLabel;
class QTimer;

namespace tandra {

class DragReorder : public QObject {
    Q_OBJECT

  public:
    DragReorder(QObject* parent, Qt::Orientation orientation);
    ~DragReorder() override;

    void setOrientation(Qt::Orientation orientation) { orientation_ = orientation; }
    // Registers `layout` as the next group, named `key` (what `moved` names it by); `area`, when
    // given, is the widget whose rectangle stands for the group when a drop's group is chosen.
    // A null or already registered layout is ignored.
    void addGroup(QBoxLayout* layout, const QString& key, QWidget* area = nullptr);
    // Puts the row under drag reordering in the group of `layout` (registered with an empty key
    // on first use) and lets its grips start its drags; a null row or layout is ignored.
    void track(QWidget* row, const QString& rowId, QBoxLayout* layout,
               const QList<QWidget*>& grips);
    // Ends a drag under way without a move and forgets every group, row and grip.
    void clear();
    // Asks for the row's move by `delta` places; true when `moved` was emitted.
    bool moveBy(const QString& rowId, int delta);

    // The row being dragged now; null when no drag is under way.
    QWidget* draggedRow() const { return drag_.row; }
    // The id of the row being dragged; empty when none is.
    QString draggedId() const { return drag_.row != nullptr ? drag_.id : QString(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    // The row is to stand at `index` among the other visible rows of the group named `groupKey`.
    void moved(QString rowId, QString groupKey, int index);
    void dragStarted(QString rowId);
    // A drag ended, dropped or put back; after `moved` when both come.
    void dragFinished();

  private:
    struct RowGroup {
        QPointer<QBoxLayout> layout;
        QString key;
        QPointer<QWidget> area;
    };
    struct TrackedRow {
        QPointer<QWidget> row;
        QString id;
        int group = -1;
    };
    using Place = std::pair<int, int>;  // group, index among its other visible rows
    struct DragState {
        QPointer<QWidget> row;
        QString id;
        Place origin{-1, -1};
        Place target{-1, -1};
        QPointF grabOffset;  // the press less the row's top-left corner, on the screen
        QPoint lastPos;      // where the pointer was last, on the screen
    };

    int groupIndexOf(const QBoxLayout* layout) const;
    const TrackedRow* trackedOf(const QWidget* row) const;
    // The group's tracked rows that show, in layout order, leaving out `exclude`.
    QList<QWidget*> visibleRows(int group, const QWidget* exclude) const;
    void beginDrag(QWidget* row, const QPoint& pressed, const QPoint& now);
    void updateDrag(const QPoint& global);
    void endDrag(bool commit);
    Place targetAt(const QPoint& probe) const;
    // Opens the slot at `place` (before the row now at that index), closing the one open.
    void placeSlot(const Place& place);
    void keepFocusOn(QWidget* handle);
    // One step of scrolling the area around the dragged row, every 16 ms of a drag.
    void autoScroll();

    Qt::Orientation orientation_;
    QList<RowGroup> groups_;
    QList<TrackedRow> tracked_;
    QSet<QObject*> grips_;
    QString focusId_;
    QDeadlineTimer focusDeadline_;
    QPointer<QWidget> pressedRow_;
    QPoint pressedAt_;
    DragState drag_;
    QPointer<QLabel> ghost_;
    QPointer<QWidget> openSlot_;
    QSize rowSize_;
    QTimer* scrollTimer_ = nullptr;
};

}  // namespace tandra
