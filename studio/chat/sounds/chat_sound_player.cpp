#include "chat/sounds/chat_sound_player.h"

#include <QFile>
#include <QLoggingCategory>

#include <algorithm>

#include "chat/sounds/chat_sound_wav.h"
#include "core/core_client.h"
#include "ffi/tandra_core.h"

namespace tandra::chat {

namespace {

Q_LOGGING_CATEGORY(soundLog, "tandra.chat.sounds")

}  // namespace

ChatSoundPlayer::ChatSoundPlayer(CoreClient& core, QObject* parent)
    : ChatSoundPlayer(
          [&core](const QVector<float>& samples, float gain) {
              return core.handle() != nullptr &&
                     core_monitor_play_cue(core.handle(), samples.constData(),
                                           uint64_t(samples.size() / 2), gain) == 1;
          },
          parent) {}

ChatSoundPlayer::ChatSoundPlayer(Output output, QObject* parent)
    : QObject(parent), output_(std::move(output)) {}

bool ChatSoundPlayer::playBuiltIn(const QString& id, int volume) {
    auto found = loaded_.find(id);
    if (found == loaded_.end()) {
        const QString resource = chatSoundResource(id);
        if (resource.isEmpty()) {
            qCWarning(soundLog) << "chat sound: no built-in sound" << id;
            return false;
        }
        QFile file(resource);
        QString error = QStringLiteral("it isn't in the program");
        QVector<float> samples;
        if (file.open(QIODevice::ReadOnly)) {
            samples = readChatSoundWav(file.readAll(), &error);
        }
        if (samples.isEmpty()) {
            qCWarning(soundLog) << "chat sound:" << id << error;
            return false;
        }
        found = loaded_.insert(id, samples);
    }
    return playSamples(*found, volume);
}

bool ChatSoundPlayer::playSamples(const QVector<float>& samples, int volume) {
    if (samples.isEmpty() || !output_) {
        return false;
    }
    return output_(samples, float(std::clamp(volume, 0, 100)) / 100.0f);
}

}  // namespace tandra::chat
