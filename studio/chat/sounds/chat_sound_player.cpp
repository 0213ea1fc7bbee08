#include "chat/sounds/chat_sound_player.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <memory>
#include <optional>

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
    : ChatSoundPlayer(std::move(output), Decoder(), parent) {}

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
    return output_(samples, chatSoundGain(volume));
}

float chatSoundGain(int volume) {
    const double level = std::clamp(volume, 0, 100) / 100.0;
    return float(level * level);
}

namespace {

using Decode = char*(const char* path, double maxSeconds, float** samples, size_t* frames);
using FreeSamples = void(float* samples, size_t frames);

// The user's own sound file as samples, by the core's media decoder; empty, with the reason,
// when this core has no decoder or the file does not decode.
QVector<float> decodeFile(const QString& path, QString* why) {
    static Decode* const decode = optionalCoreEntry<Decode>("core_decode_sound_file");
    static FreeSamples* const release = optionalCoreEntry<FreeSamples>("core_free_samples");
    if (decode == nullptr || release == nullptr) {
        *why = QStringLiteral("this build has no sound decoder");
        return {};
    }
    float* samples = nullptr;
    size_t frames = 0;
    if (char* error = decode(path.toUtf8().constData(), 5.0, &samples, &frames)) {
        *why = QString::fromUtf8(error);
        core_free_string(error);
        return {};
    }
    QVector<float> copy(samples, samples + frames * 2);
    release(samples, frames);
    return copy;
}

}  // namespace

ChatSoundPlayer::ChatSoundPlayer(Output output, Decoder decoder, QObject* parent)
    : QObject(parent), output_(std::move(output)),
      decoder_(decoder ? std::move(decoder) : Decoder(decodeFile)) {}

QString chatSoundFileKey(const QString& path) {
    const QFileInfo info(path);
    return path + QLatin1Char('\n') + QString::number(info.lastModified().toMSecsSinceEpoch()) +
           QLatin1Char('\n') + QString::number(info.size());
}

QVector<float> ChatSoundPlayer::fileSamples(const QString& path, bool* fallBack) {
    *fallBack = false;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        if (!failed_.contains(path)) {
            failed_.insert(path);
            qCWarning(soundLog).noquote()
                << "chat sounds:" << path << "is gone; playing the row's own built-in sound instead";
        }
        *fallBack = true;
        return {};
    }
    const QString key = chatSoundFileKey(path);
    if (const auto found = files_.constFind(key); found != files_.constEnd()) {
        return *found;
    }
    if (failed_.contains(key)) {
        *fallBack = true;
        return {};
    }
    if (!decoding_.contains(key)) {
        decoding_.insert(key);
        // The samples pass from the job to its answer beside the (empty) JSON answer.
        auto samples = std::make_shared<QVector<float>>();
        auto error = std::make_shared<QString>();
        offThread(this, nullptr,
                  [decoder = decoder_, path, samples, error] {
                      *samples = decoder(path, error.get());
                      return QJsonObject();
                  },
                  [this, path, key, samples, error](const QJsonObject&) {
                      decoded(path, key, *samples, *error);
                  });
    }
    return {};
}

void ChatSoundPlayer::decoded(const QString& path, const QString& key, const QVector<float>& samples,
                              const QString& error) {
    decoding_.remove(key);
    const std::optional<PendingChatSound> waiting =
        pending_.contains(key) ? std::optional(pending_.take(key)) : std::nullopt;
    // A request that waited this long has lost its moment.
    const bool fresh = waiting && waiting->since.elapsed() < 1500;
    if (!samples.isEmpty()) {
        files_.insert(key, samples);
        if (fresh) {
            playSamples(samples, waiting->volume);
        }
        return;
    }
    failed_.insert(key);
    qCWarning(soundLog).noquote() << "chat sounds:" << path << "won't play ("
                                  << (error.isEmpty() ? QStringLiteral("no sound in it") : error)
                                  << "); playing the row's own built-in sound instead";
    if (fresh && !waiting->fallbackId.isEmpty()) {
        playBuiltIn(waiting->fallbackId, waiting->volume);
    }
}

void ChatSoundPlayer::prepare(const ChatSoundRule& rule) {
    if (rule.sound == QLatin1String("custom")) {
        bool fallBack = false;
        fileSamples(rule.file, &fallBack);
    }
}

bool ChatSoundPlayer::playRule(const ChatSoundRule& rule, const QString& fallback, int volume) {
    if (rule.sound == QLatin1String("custom")) {
        bool fallBack = false;
        const QVector<float> samples = fileSamples(rule.file, &fallBack);
        if (!samples.isEmpty()) {
            return playSamples(samples, volume);
        }
        if (!fallBack) {
            PendingChatSound waiting{fallback, volume, {}};
            waiting.since.start();
            pending_.insert(chatSoundFileKey(rule.file), waiting);
            return true;
        }
        return playBuiltIn(fallback, volume);
    }
    return playBuiltIn(rule.sound, volume) || playBuiltIn(fallback, volume);
}

}  // namespace tandra::chat
