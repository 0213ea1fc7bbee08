#pragma once
// The camera's "Layout size" row: the size its layout was made for (crops and framings are
// measured in it) beside a button that takes the size the card sends now.

#include <QObject>
#include <QJsonObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QLabel;
class QWidget;

namespace tandra::inspector {

class LayoutSizeRow : public QObject {
    Q_OBJECT

  public:
    struct Sizes {
        // The size the layout was made for; an invalid size when none is stored.
        std::function<QSize()> stored;
        // Fills the size the card sends now; false when it sends nothing.
        std::function<bool(QSize*)> live;
    };

    // The button becomes the row's parent; the row shows the sizes at once.
    LayoutSizeRow(QLabel* label, QWidget* button, Sizes sizes);

    Q_INVOKABLE void update();

  private:
    QPointer<QLabel> label_;
    QPointer<QWidget> button_;
    Sizes sizes_;
};

// The "layout_size" value ("1920x1080") of the source's values; invalid when unset or unreadable.
QSize layoutSizeOf(const QJsonObject& values);

}  // namespace tandra::inspector
