#pragma once
// The main window's one short message at its bottom centre, with an optional action link.

#include <QLabel>
#include <QTimer>

#include <functional>

namespace tandra {

class Toast : public QLabel {
    Q_OBJECT

  public:
    explicit Toast(QWidget* parent);
    ~Toast() override;

    // The text is always shown as plain text: names in it never turn into markup.
    void showMessage(const QString& text, int msec, const QString& actionText = QString(),
                     std::function<void()> action = {});
    void place();

  signals:
    // Each message as it is shown (a later one may replace it before anyone reads it).
    void messageShown(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void runAction();
    // Sizes the toast for the message (and its link).
    void fitText(const QString& text, const QString& actionText);

    QTimer* hideTimer_;
    std::function<void()> action_;
};

}  // namespace tandra
