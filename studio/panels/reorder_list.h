#pragma once
// A list whose rows the user drags to a new place: a drop moves no row itself, it reports which
// row went where, and the owner sends the edit (the rows then come back from the snapshot).
// Alt+Up and Alt+Down ask for the same move of the current row, one place at a time.

#include <QListWidget>

namespace tandra {

class ReorderList : public QListWidget {
    Q_OBJECT

  public:
    // Where a row was dropped against the target row.
    enum Where { Onto = 0, Above = 1, Below = 2, Empty = 3 };

    explicit ReorderList(int idRole, QWidget* parent = nullptr);

    // Asks for the current row `delta` places up (negative) or down: `dropped` above the row
    // before it or below the row after it. False without a current row or past either end.
    bool moveCurrent(int delta);

  signals:
    // The dragged row's id, the target row's id (empty on empty space) and where.
    void dropped(QString id, QString target, int where);

  protected:
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int idRole_;
};

}  // namespace tandra
