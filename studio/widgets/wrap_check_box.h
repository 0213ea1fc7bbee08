#pragma once
// A check box whose words wrap onto as many lines as its width needs, so a long choice in a narrow
// inspector column stays readable instead of widening the column. `text` stays the whole words;
// only the drawn label breaks.

#include <QCheckBox>
#include <QString>

namespace tandra {

class WrapCheckBox : public QCheckBox {
    Q_OBJECT

  public:
    explicit WrapCheckBox(const QString& text, QWidget* parent = nullptr);

    void setWords(const QString& text);
    QString words() const { return words_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The words broken into lines no wider than `width` (the box and its gap taken off).
    QString brokenFor(int width) const;
    int indicatorWidth() const;

    QString words_;
};

}  // namespace tandra
