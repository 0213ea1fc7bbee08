#pragma once
// The small grip that starts dragging the row it belongs to (a filter card, a mixer channel): a
// move cursor, a place in the tab order, and a tool tip that names the keys doing the same one
// place at a time.

#include <QPointer>
#include <QWidget>

namespace tandra {

class DragHandle : public QWidget {
    Q_OBJECT

  public:
    DragHandle(QWidget* row, Qt::Orientation orientation, QWidget* parent = nullptr);

    QWidget* row() const { return row_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPointer<QWidget> row_;
    Qt::Orientation orientation_;
};

}  // namespace tandra
