#pragma once
// One editor row of Theme Studio's token list: the token's label and where its value comes from,
// an editor that suits its kind, and the button that takes its own value away; and the round
// swatch a colour row shows.

#include <QColor>
#include <QJsonValue>
#include <QToolButton>

#include "theme/engine/token_catalogue.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tandra {

class FontPicker;

// The colour it shows over a checkerboard where it is translucent, ringed in the theme's border.
class Chip : public QToolButton {
  public:
    explicit Chip(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return color_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_;
};

struct TokenRow {
    TokenInfo info;
    QLabel* nameLabel = nullptr;
    QLabel* caption = nullptr;
    // Colour rows only.
    Chip* chip = nullptr;
    QLineEdit* valueField = nullptr;
    QToolButton* linkButton = nullptr;
    QSpinBox* opacityBox = nullptr;
    // Number rows only.
    QDoubleSpinBox* numberBox = nullptr;
    // The font row.
    FontPicker* fontPicker = nullptr;
    QToolButton* resetButton = nullptr;
};

// What a number box's value is stored as: a whole number, rounded half away from zero, for an
// editor without decimals, else the value itself.
QJsonValue tokenNumberValue(double value, int decimals);

}  // namespace tandra
