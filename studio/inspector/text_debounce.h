#pragma once
// The wait before a typed text is sent: each keystroke restarts it, and the text goes out with
// the layer and source it was typed for, at the end of the wait or at once when flushed (focus
// leaving the box, the form being rebuilt, another layer being shown).

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace tandra {

class TextDebounce : public QObject {
    Q_OBJECT

  public:
    using Send = std::function<void(const QString& itemId, const QString& sourceId,
                                    const QString& key, const QString& text)>;
    static constexpr int kWaitMs = 350;

    TextDebounce(Send send, QObject* parent);

    // `key`: the stored text the box edits ("text" of a text source, "css" of a page).
    void typed(const QString& itemId, const QString& sourceId, const QString& text,
               const QString& key = QStringLiteral("text"));
    // Sends a waiting text now; nothing when none waits.
    void flush();
    bool waiting() const { return waiting_; }
    QTimer* timer() { return &timer_; }

  private:
    Send send_;
    QTimer timer_;
    bool waiting_ = false;
    QString itemId_;
    QString sourceId_;
    QString key_;
    QString text_;
};

}  // namespace tandra
