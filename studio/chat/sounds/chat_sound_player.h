#pragma once
// Plays message sounds on the headphones (monitor) output through the core's cue player, never
// into the stream. Where the sound goes is an interface, so tests hear what would be played.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

#include "chat/sounds/chat_sound_rules.h"

namespace tandra {
class CoreClient;
}

namespace tandra::chat {

class ChatSoundPlayer : public QObject {
    Q_OBJECT

  public:
    // Hands interleaved stereo 48 kHz samples to an output at a gain; false when nothing plays.
    using Output = std::function<bool(const QVector<float>& samples, float gain)>;

    // The core's headphones output.
    ChatSoundPlayer(CoreClient& core, QObject* parent = nullptr);
    ChatSoundPlayer(Output output, QObject* parent = nullptr);

    // Plays a built-in sound by id at a volume of 0 to 100; false (and the reason in the log)
    // when the id is unknown, its picture of sound unreadable or the output refused it.
    bool playBuiltIn(const QString& id, int volume);
    // Plays samples read earlier (a custom sound the core decoded).
    bool playSamples(const QVector<float>& samples, int volume);
    // Plays a row's sound: its built-in one, or the user's file once the core has decoded it;
    // the fallback when neither can play.
    bool playRule(const ChatSoundRule& rule, const QString& fallback, int volume);
    // Decodes a rule's own file off the GUI thread so that it can play at once later.
    void prepare(const ChatSoundRule& rule);

  private:
    Output output_;
    QHash<QString, QVector<float>> loaded_;
    QHash<QString, QVector<float>> files_;
};

}  // namespace tandra::chat
