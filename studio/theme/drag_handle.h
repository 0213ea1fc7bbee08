#pragma once
// The small grip that starts dragging the row it belongs to (a filter card, a mixer channel): an
// open-hand cursor, a place in the tab order, and a tool tip that names the keys doing the same
// one place at a time. Its dots show while the row is hovered, brighter under the mouse or with
// the focus, which also draws a frame.

#include <QPointer>
#include <QWidget>

namespace tandra {

class DragHandle : public QWidget {
    Q_OBJECT

  public:
    DragHandle(QWidget* row, Qt::Orientation orientation, QWidget* parent = nullptr);
    ~DragHandle() override;

    // Follows the hovering of `row` as well (for a handle made before its row).
    void watch(QWidget* row);
    QWidget* row() const { return row_; }
    bool hovered() const { return hovered_; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QPointer<QWidget> row_;
    Qt::Orientation orientation_;
    bool hovered_ = false;
};

}  // namespace tandra
