#include "chat/sounds/chat_sound_wav.h"

#include <QCoreApplication>

#include <cstdint>

// The sounds are compiled into this static library: their resource is registered on first use.
static void registerChatSounds() {
    Q_INIT_RESOURCE(chat_sounds);
}

namespace tandra::chat {

namespace {

uint32_t le32(const QByteArray& d, qsizetype at) {
    return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 |
           uint32_t(uint8_t(d[at + 2])) << 16 | uint32_t(uint8_t(d[at + 3])) << 24;
}

uint16_t le16(const QByteArray& d, qsizetype at) {
    return uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8);
}

QVector<float> fail(QString* error, const char* why) {
    if (error != nullptr) {
        *error = QString::fromLatin1(why);
    }
    return {};
}

}  // namespace

const QList<BuiltInChatSound>& builtInChatSounds() {
    static const QList<BuiltInChatSound> sounds = [] {
        registerChatSounds();
        const auto t = [](const char* label) {
            return QCoreApplication::translate("tandra::ChatSounds", label);
        };
        using K = BuiltInChatSound;
        return QList<BuiltInChatSound>{
            {"classic-ding", t("Ding"), K::Classic},
            {"classic-soft-chime", t("Soft chime"), K::Classic},
            {"classic-pop", t("Pop"), K::Classic},
            {"classic-blip", t("Blip"), K::Classic},
            {"classic-two-tone", t("Two-tone"), K::Classic},
            {"classic-bell", t("Bell"), K::Classic},
            {"classic-tick", t("Tick"), K::Classic},
            {"classic-knock", t("Knock"), K::Classic},
            {"classic-bubble", t("Bubble"), K::Classic},
            {"classic-ping", t("Ping"), K::Classic},
            {"distinct-sparkle", t("Sparkle"), K::Distinctive},
            {"distinct-marimba-roll", t("Marimba roll"), K::Distinctive},
            {"distinct-arcade-token", t("Arcade token"), K::Distinctive},
            {"distinct-crystal", t("Crystal"), K::Distinctive},
            {"distinct-woodblocks", t("Woodblocks"), K::Distinctive},
            {"distinct-airy-swell", t("Airy swell"), K::Distinctive},
            {"distinct-kalimba", t("Kalimba"), K::Distinctive},
            {"distinct-harp-glide", t("Harp glide"), K::Distinctive},
            {"distinct-music-box", t("Music box"), K::Distinctive},
            {"distinct-steel-pan", t("Steel pan"), K::Distinctive},
        };
    }();
    return sounds;
}

QString chatSoundResource(const QString& id) {
    for (const BuiltInChatSound& sound : builtInChatSounds()) {
        if (sound.id == id) {
            return QStringLiteral(":/sounds/chat/%1.wav").arg(id);
        }
    }
    return {};
}

QVector<float> readChatSoundWav(const QByteArray& data, QString* error) {
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE") {
        return fail(error, "not a WAV file");
    }
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    qsizetype bodyAt = -1;
    qsizetype bodySize = 0;
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const qsizetype length = qsizetype(le32(data, at + 4));
        const qsizetype body = at + 8;
        if (body + length > data.size()) {
            return fail(error, "cut short");
        }
        if (id == "fmt " && length >= 16) {
            tag = le16(data, body);
            channels = le16(data, body + 2);
            rate = le32(data, body + 4);
            bits = le16(data, body + 14);
        } else if (id == "data") {
            bodyAt = body;
            bodySize = length;
        }
        at = body + length + (length % 2);
    }
    if (tag != 1 || bits != 16 || rate != 48000 || (channels != 1 && channels != 2)) {
        return fail(error, "not 48 kHz 16-bit PCM");
    }
    const qsizetype frames = bodyAt < 0 ? 0 : bodySize / (channels * 2);
    if (frames == 0) {
        return fail(error, "no sound in it");
    }
    QVector<float> samples;
    samples.reserve(frames * 2);
    for (qsizetype f = 0; f < frames; ++f) {
        const qsizetype frame = bodyAt + f * channels * 2;
        const float left = float(int16_t(le16(data, frame))) / 32768.0f;
        const float right =
            channels == 2 ? float(int16_t(le16(data, frame + 2))) / 32768.0f : left;
        samples.append(left);
        samples.append(right);
    }
    return samples;
}

}  // namespace tandra::chat
