#pragma once
// A check box whose label wraps over as many lines as its width needs, so a long choice in a
// narrow inspector column stays readable instead of widening the column. `text` always holds the
// whole label; only the painting breaks it, and a click anywhere on the lines toggles the box.

#include <QCheckBox>
#include <QString>

namespace tandra {

class WrapCheckBox : public QCheckBox {
    Q_OBJECT

  public:
    explicit WrapCheckBox(const QString& text, QWidget* parent = nullptr);

    // The label under its older names: the same as `setText` and `text`, with a new size asked for.
    void setWords(const QString& text);
    QString words() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    // Where the label's lines start, past the indicator and its spacing.
    int textOffset() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& point) const override;

  private:
    QRect indicatorRect() const;
};

}  // namespace tandra
