#pragma once
// A list whose rows the user drags to a new place, by the grip the column at its left edge shows
// for the row under the cursor or by the row itself: a drop moves no row itself, it reports which
// row went where, and the owner sends the edit (the rows then come back from the snapshot).
// Alt+Up and Alt+Down ask for the same move of the current row, one place at a time. A list that
// moves its own rows (setMovesRows) moves the row on a drop or a key and says `reordered`: for
// owners whose rows are their own, not a snapshot's.

#include <QListWidget>

class QTimer;

namespace tandra {

class ReorderDropLine;
class ReorderGutter;

class ReorderList : public QListWidget {
    Q_OBJECT

  public:
    // Where a row was dropped against the target row.
    enum Where { Onto = 0, Above = 1, Below = 2, Empty = 3 };

    explicit ReorderList(int idRole, QWidget* parent = nullptr);

    // Asks for the current row `delta` places up (negative) or down: `dropped` above the row
    // before it or below the row after it. False without a current row or past either end.
    bool moveCurrent(int delta);

    // Rows move in the list itself on a drop or Alt+arrow, and `reordered` follows `dropped`.
    void setMovesRows(bool moves) { movesRows_ = moves; }
    bool movesRows() const { return movesRows_; }

    // Drags `row` as the view drags its selection: the row becomes current, and the only
    // selected row unless it was selected already. Nothing for a row that cannot be dragged.
    void startRowDrag(int row);
    // Makes `row` current and selected as a click with the event's buttons and keys would.
    void clickRow(int row, const QEvent* event);
    // Re-reads which row is under the cursor (the gutter's column counts as the row's).
    void updateHoverRow();
    // The row whose grip the gutter shows; -1 when none.
    int hoverRow() const { return hoverRow_; }

    ReorderGutter* gutter() const { return gutter_; }
    ReorderDropLine* dropLine() const { return dropLine_; }

  signals:
    // The dragged row's id, the target row's id (empty on empty space) and where.
    void dropped(QString id, QString target, int where);
    // A list that moves its own rows moved one.
    void reordered();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // Puts the gutter beside the viewport and stretches a shown drop line over the viewport.
    void layoutGutter();
    void showDropLine(const QPoint& at);
    // Moves `row` to where a drop against `target` (-1: empty space) puts it and makes it current.
    void moveRow(int row, int target, int where);

    int idRole_;
    int hoverRow_ = -1;
    bool movesRows_ = false;
    ReorderGutter* gutter_;
    ReorderDropLine* dropLine_;
    QTimer* hoverTimer_;
};

}  // namespace tandra
