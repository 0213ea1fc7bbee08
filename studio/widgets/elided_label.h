#pragma once
// A one-line label that shows its text elided in the middle when it is too narrow; `text` keeps
// the whole text.

#include <QLabel>

namespace tandra {

class ElidedLabel : public QLabel {
    Q_OBJECT

  public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as painted at the current width.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tandra
