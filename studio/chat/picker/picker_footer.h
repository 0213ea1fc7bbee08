#pragma once
// The emote picker's footer: the emote under the pointer or the keyboard cursor (its picture, name,
// detail line with the lock reason and reach note) with a favourite star, or a hint while no
// emote is in focus.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "chat/chat_core.h"
#include "chat/picker/picker_catalogue.h"

class QToolButton;

namespace tandra::chat {

class PickerFooter : public QWidget {
  public:
    explicit PickerFooter(const ChatCoreEntries& core, QWidget* parent = nullptr);

    std::function<void()> onStarClicked;

    // Null: the hint again.
    void showEmote(const PickerEmote* emote, bool favourite, const QString& note);
    void setHint(const QString& text);
    void setAnimate(bool on) { animate_ = on; }

    QToolButton* starButton() const { return starButton_; }
    bool shown() const { return shown_; }
    const QString& note() const { return note_; }
    const QString& hint() const { return hint_; }
    const QTimer& frameTimer() const { return frameTimer_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    ChatCoreEntries core_;
    QToolButton* starButton_ = nullptr;
    PickerEmote emote_;
    bool shown_ = false;
    bool animate_ = true;
    QString note_;
    QString hint_;
    QTimer frameTimer_;
    QElapsedTimer clock_;
};

}  // namespace tandra::chat
