#pragma once
// A word-wrapped note of a fixed width that takes no height while it has no text.

#include <QLabel>

namespace tandra {

class StripNote : public QLabel {
    Q_OBJECT

  public:
    explicit StripNote(int width, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

  private:
    int width_ = 0;
};

}  // namespace tandra
