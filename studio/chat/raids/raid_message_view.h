#pragma once
// A read-only, self-sizing view of one chat message (its parts as the chat draws them, emotes
// included) in a rounded frame with an accent bar: how a raid card's message will look.

#include <QFrame>
#include <QJsonArray>
#include <QStringList>

#include "chat/chat_core.h"

class QTextDocument;

namespace tandra::chat {

class MessageView : public QFrame {
    Q_OBJECT

  public:
    explicit MessageView(const ChatCoreEntries& core);

    void setParts(const QJsonArray& parts);
    void setPlainText(const QString& text);
    // Puts the emote pictures that have arrived since into the message.
    void reloadImages();
    QJsonArray parts() const { return parts_; }
    QString html() const { return html_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    void relayout();
    int emoteLineHeight() const;
    int textWidth() const;

    ChatCoreEntries core_;
    QJsonArray parts_;
    QString html_;
    QStringList emoteUrls_;
    QTextDocument* document_ = nullptr;
};

}  // namespace tandra::chat
