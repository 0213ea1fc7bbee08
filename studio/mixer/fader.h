#pragma once
// A channel's volume fader: travel 0 to 1000 (see gain_law.h), steps of 10 and 50, and a left
// double-click back to 0 dB.

#include <QSlider>

namespace tandra {

class Fader : public QSlider {
    Q_OBJECT

  public:
    explicit Fader(Qt::Orientation orientation, QWidget* parent = nullptr);
    // Paints the groove in the theme's strong accent.
    void applyThemeColour();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace tandra
