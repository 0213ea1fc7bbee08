#include "chat/sounds/chat_sound_player.h"

#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <memory>

#include "chat/sounds/chat_sound_wav.h"
#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/optional_core_entry.h"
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

namespace {

using Decode = char*(const char* path, double maxSeconds, float** samples, size_t* frames);
using FreeSamples = void(float* samples, size_t frames);

// The user's own sound file as samples, by the core's media decoder; empty when this core has no
// decoder or the file does not decode.
QVector<float> decodeFile(const QString& path) {
    static Decode* const decode = optionalCoreEntry<Decode>("core_decode_sound_file");
    static FreeSamples* const release = optionalCoreEntry<FreeSamples>("core_free_samples");
    if (decode == nullptr || release == nullptr) {
        return {};
    }
    float* samples = nullptr;
    size_t frames = 0;
    if (char* error = decode(path.toUtf8().constData(), 5.0, &samples, &frames)) {
        qCWarning(soundLog) << "chat sound:" << path << error;
        core_free_string(error);
        return {};
    }
    QVector<float> copy(samples, samples + frames * 2);
    release(samples, frames);
    return copy;
}

}  // namespace

void ChatSoundPlayer::prepare(const ChatSoundRule& rule) {
    if (rule.sound != QLatin1String("custom") || rule.file.isEmpty() || files_.contains(rule.file)) {
        return;
    }
    const QString path = rule.file;
    // The samples pass from the job to its answer beside the (empty) JSON answer.
    auto decoded = std::make_shared<QVector<float>>();
    offThread(this, nullptr,
              [path, decoded] {
                  *decoded = decodeFile(path);
                  return QJsonObject();
              },
              [this, path, decoded](const QJsonObject&) { files_.insert(path, *decoded); });
}

bool ChatSoundPlayer::playRule(const ChatSoundRule& rule, const QString& fallback, int volume) {
    if (rule.sound == QLatin1String("custom")) {
        const auto found = files_.constFind(rule.file);
        if (found != files_.constEnd() && !found->isEmpty()) {
            return playSamples(*found, volume);
        }
        prepare(rule);
        return playBuiltIn(fallback, volume);
    }
    return playBuiltIn(rule.sound, volume) || playBuiltIn(fallback, volume);
}

}  // namespace tandra::chat
