#pragma once
// Plays message sounds on the headphones (monitor) output through the core's cue player, never
// into the stream. Where the sound goes is an interface, so tests hear what would be played.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>

#include "chat/sounds/chat_sound_rules.h"

namespace tandra {
class CoreClient;
}

namespace tandra::chat {

// A request to play a user's file that came while the file was being decoded.
struct PendingChatSound {
    QString fallbackId;  // the built-in sound to play if the file fails
    int volume = 0;
    QElapsedTimer since;
};

// A user's file as the player caches it: its path, last change and size, so that a file changed
// in place is decoded afresh.
QString chatSoundFileKey(const QString& path);

// The output gain of a volume of 0 to 100 (clamped): its square, so the slider's travel follows
// how loud the sound seems (70 gives 0.49, 50 gives 0.25).
float chatSoundGain(int volume);

class ChatSoundPlayer : public QObject {
    Q_OBJECT

  public:
    // Hands interleaved stereo 48 kHz samples to an output at a gain; false when nothing plays.
    using Output = std::function<bool(const QVector<float>& samples, float gain)>;

    // The core's headphones output.
    ChatSoundPlayer(CoreClient& core, QObject* parent = nullptr);
    ChatSoundPlayer(Output output, QObject* parent = nullptr);
    // Decodes a user's sound file to interleaved stereo 48 kHz samples (on a pool thread); empty
    // with the reason when it cannot.
    using Decoder = std::function<QVector<float>(const QString& path, QString* error)>;
    ChatSoundPlayer(Output output, Decoder decoder, QObject* parent = nullptr);

    // Plays a built-in sound by id at a volume of 0 to 100; false (and the reason in the log)
    // when the id is unknown, its picture of sound unreadable or the output refused it.
    bool playBuiltIn(const QString& id, int volume);
    // Plays samples read earlier (a custom sound the core decoded).
    bool playSamples(const QVector<float>& samples, int volume);
    // Plays a row's sound: its built-in one, or the user's file (a file still being decoded
    // plays when its decode ends, if that is within 1.5 seconds); the fallback when neither can
    // play. True when a sound played or waits for its decode.
    bool playRule(const ChatSoundRule& rule, const QString& fallback, int volume);
    // Decodes a rule's own file off the GUI thread so that it can play at once later.
    void prepare(const ChatSoundRule& rule);

  private:
    // The decoded file, or nothing: then `fallBack` tells whether to play the built-in sound now
    // (the file is gone or failed) or wait for the decode this started or that runs.
    QVector<float> fileSamples(const QString& path, bool* fallBack);
    void decoded(const QString& path, const QString& key, const QVector<float>& samples,
                 const QString& error);

    Output output_;
    Decoder decoder_;
    QHash<QString, QVector<float>> loaded_;
    QHash<QString, QVector<float>> files_;  // by file key
    QSet<QString> decoding_;
    QSet<QString> failed_;  // missing paths and file keys that did not decode
    QHash<QString, PendingChatSound> pending_;
};

}  // namespace tandra::chat
