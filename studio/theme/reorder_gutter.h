#pragma once
// The narrow column at a reorderable list's left edge: it shows the grip of the row under the
// cursor, and a press there that moves far enough drags that row; a press and release without a
// drag selects the row.

#include <QPoint>
#include <QWidget>

namespace tandra {

class ReorderList;

class ReorderGutter : public QWidget {
  public:
    static constexpr int kWidth = 14;

    explicit ReorderGutter(ReorderList* list);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // The list's row at the gutter's height y (the viewport's y), or -1.
    int rowAt(int y) const;

    ReorderList* list_;
    int pressRow_ = -1;
    QPoint pressPos_;
};

}  // namespace tandra
