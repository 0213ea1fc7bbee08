#pragma once
// The on/off switch at the end of a Go live destination row: whether the destination is part of
// this stream. Off leaves the destination saved. Painted in the theme's colours, no animation.

#include <QWidget>

namespace tandra {

class GoLiveToggle : public QWidget {
    Q_OBJECT

  public:
    explicit GoLiveToggle(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    // The same value does nothing; a change repaints and emits toggled.
    void setOn(bool on);

  signals:
    void toggled(bool on);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool on_ = true;
};

}  // namespace tandra
