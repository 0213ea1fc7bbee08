#pragma once
// Where a row dragged over a reorderable list will land: a bar between two rows, or a frame
// around the row it would go into. It lies over the whole viewport and lets the mouse through.

#include <QRect>
#include <QWidget>

namespace tandra {

class ReorderDropLine : public QWidget {
  public:
    explicit ReorderDropLine(QWidget* viewport);

    // Shows the bar (onto false) or the frame (onto true) over `rect`, in the viewport's terms.
    void showAt(const QRect& rect, bool onto);

    QRect lineRect() const { return lineRect_; }
    bool onto() const { return onto_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRect lineRect_;
    bool onto_ = false;
};

}  // namespace tandra
