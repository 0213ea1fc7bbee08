#pragma once
// A label that shows the first of its candidate texts that fits its width (the longest first),
// or the last one elided; its tooltip is the first.

#include <QLabel>
#include <QStringList>

namespace tandra {

class FitLabel : public QLabel {
    Q_OBJECT

  public:
    explicit FitLabel(QWidget* parent = nullptr);
    void setTexts(const QStringList& texts);
    const QStringList& texts() const { return texts_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refit();
    QStringList texts_;
};

}  // namespace tandra
