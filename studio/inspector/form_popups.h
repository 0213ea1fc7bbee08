#pragma once
// Whether a popup or dialog of a form is open: a menu, a list's popup or a dialog whose parents
// lead to the form's panel. A form is not rebuilt under one: the rebuild waits until it closes.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tandra {

// The open popup or dialog belonging to `panel`, or null.
QWidget* openPopupOf(const QWidget* panel);

// Holds back one job while a popup of its owner is open and runs it on the next turn of the
// event loop after the popup closes. Asking again while waiting keeps one job (the latest).
class PopupWait : public QObject {
    Q_OBJECT

  public:
    explicit PopupWait(QWidget* owner);

    // True when a popup is open and the job now waits for it; false: run the job now.
    bool holdBack(std::function<void()> job);
    bool waiting() const { return !popup_.isNull(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void release();

    QWidget* owner_;
    QPointer<QWidget> popup_;
    std::function<void()> job_;
};

}  // namespace tandra
