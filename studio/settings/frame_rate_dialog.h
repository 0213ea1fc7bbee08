#pragma once
// The dialog in which the user sets a canvas's frame rate, as a whole number of frames a second
// or as an exact fraction for broadcast rates (30000 / 1001), and the rules a usable rate keeps.
// The dialog talks to no core; its opener reads the rate after an accepted end and decides what
// to send.

#include <QDialog>
#include <QString>

#include "core/frame_rate_text.h"

class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace tandra {

// Why the rate cannot be used (a part below 1, or outside 1 to 240 frames a second), or empty.
QString frameRateError(const CanvasRate& rate);
// For a usable rate that no whole number 1 to 8 divides down to 30 or under: a platform that
// takes at most 30 fps then gets uneven frames. Empty otherwise.
QString frameRateWarning(const CanvasRate& rate);

class FrameRateDialog : public QDialog {
    Q_OBJECT

  public:
    // An unusable rate starts at 60/1.
    explicit FrameRateDialog(const CanvasRate& rate, QWidget* parent = nullptr);

    // The fields' rate, reduced: what the opener reads after an accepted end.
    CanvasRate rate() const;
    void chooseCustomRate(int fps);
    void chooseCustomFraction(int num, int den);
    // The error or warning line's text while it shows; empty while hidden.
    QString errorText() const;
    QString warningText() const;

  private:
    void refresh();

    QRadioButton* wholeOn_ = nullptr;
    QRadioButton* fractionOn_ = nullptr;
    QSpinBox* whole_ = nullptr;
    QSpinBox* num_ = nullptr;
    QSpinBox* den_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* warning_ = nullptr;
    QLabel* error_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace tandra
