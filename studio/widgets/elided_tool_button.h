#pragma once
// A tool button that shows a name, such as a chosen file, elided in the middle to its width.
// Callers give the name through `setFullText`; the button's own text is the elided form.

#include <QString>
#include <QToolButton>

namespace tandra {

class ElidedToolButton : public QToolButton {
    Q_OBJECT

  public:
    explicit ElidedToolButton(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return fullText_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The button's size if it showed `text`.
    QSize sizeForText(const QString& text) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateElision();

    QString fullText_;
};

}  // namespace tandra
