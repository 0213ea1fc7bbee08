#pragma once
// The studio's built-in message sounds and the reader of their WAV form (PCM, 16-bit, 48 kHz,
// mono or stereo) into interleaved stereo float samples.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

namespace tandra::chat {

struct BuiltInChatSound {
    QString id;
    QString label;
    enum Kind { Classic = 0, Distinctive = 1 } kind = Classic;
};

const QList<BuiltInChatSound>& builtInChatSounds();
// ":/sounds/chat/<id>.wav" for a catalogue id, else empty.
QString chatSoundResource(const QString& id);
// Empty on failure, with the reason in `error` when given.
QVector<float> readChatSoundWav(const QByteArray& data, QString* error = nullptr);

}  // namespace tandra::chat
