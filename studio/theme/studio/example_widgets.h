#pragma once
// The preview's widgets that show a look a user only sees for an instant: a widget drawn as if
// hovered, pressed or focused, a scroll bar whose slider is always hovered, and a canvas with a
// selected layer painted in the theme's preview colours.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QWidget>

namespace tandra {

// The widget drawn with `forcedState` added to whatever state it is in.
template <typename Widget, typename StyleOption>
class Shown : public Widget {
  public:
    using Widget::Widget;

    QStyle::State forcedState;

    void initStyleOption(StyleOption* option) const override {
        Widget::initStyleOption(option);
        option->state |= forcedState;
    }
};

using ShownComboBox = Shown<QComboBox, QStyleOptionComboBox>;
using ShownLineEdit = Shown<QLineEdit, QStyleOptionFrame>;
using ShownPushButton = Shown<QPushButton, QStyleOptionButton>;
using ShownToolButton = Shown<QToolButton, QStyleOptionToolButton>;

class HoveredScrollBar : public QScrollBar {
  public:
    using QScrollBar::QScrollBar;

    void initStyleOption(QStyleOptionSlider* option) const override;
};

class CanvasExample : public QWidget {
  public:
    explicit CanvasExample(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tandra
