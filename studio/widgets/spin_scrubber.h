#pragma once
// Every number box of the program changes by dragging across its text: right or up raises it,
// left or down lowers it, one step per 3 pixels (Shift ten, Alt a tenth on a real-number box); a
// click without a drag starts typing with the whole text selected. One filter on the application
// sees every box; no box is subclassed or registered.

#include <QObject>
#include <QPointer>

class QAbstractSpinBox;

namespace tandra {

class SpinScrubber : public QObject {
  public:
    using QObject::QObject;
    ~SpinScrubber() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QAbstractSpinBox> active_;
    QPointer<QAbstractSpinBox> focusGiven_;
    bool pressGaveFocus_ = false;
    double pressX_ = 0;
    double pressY_ = 0;
    double startValue_ = 0;
    bool dragging_ = false;
};

// Makes the one scrubber, a child of the application, filtering its events. Called once at
// start-up, after the application object exists.
void installSpinScrubber();

}  // namespace tandra
