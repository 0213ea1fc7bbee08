#pragma once
// Plays message sounds on the headphones (monitor) output through the core's cue player, never
// into the stream. Where the sound goes is an interface, so tests hear what would be played.

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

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

  private:
    Output output_;
    QHash<QString, QVector<float>> loaded_;
};

}  // namespace tandra::chat
