#pragma once
// Keeps a widget alive under its own colour dialog or menu. A deleteLater posted while a dialog's
// nested event loop runs is carried out inside that loop, and the handler that opened the dialog
// would return into a freed widget; so while a hold on a widget lasts, rebuilds asked of it or of
// its children wait, and they run once the last hold has ended and its handler has returned.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tandra {

class ModalHold {
  public:
    explicit ModalHold(QWidget* widget);
    ~ModalHold();
    ModalHold(const ModalHold&) = delete;
    ModalHold& operator=(const ModalHold&) = delete;

    // Whether a hold lasts on the widget or on one of its ancestors.
    static bool isHeld(const QObject* widget);
    // A held object at, above or anywhere below `root` (a container whose rebuild would destroy
    // its children), or null.
    static QObject* heldWithin(QObject* root);
    // Runs `job` at once when `widget` is not held; else once every hold over it has ended, after
    // the event loop turned, and only while `context` still exists. A later job of the same
    // context replaces one still waiting, so a rebuild asked twice runs once.
    static void whenFree(QObject* widget, QObject* context, std::function<void()> job);

  private:
    QPointer<QObject> state_;
};

}  // namespace tandra
