// The built-in sounds' WAV reader and the player's hand-off to its output.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

#include "chat/sounds/chat_sound_player.h"
#include "chat/sounds/chat_sound_wav.h"
#include "core/core_jobs.h"
#include "testing/qt_eventually.h"

using namespace tandra::chat;

namespace {

QByteArray le(uint32_t v, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) {
        out.append(char((v >> (8 * i)) & 0xff));
    }
    return out;
}

QByteArray wav(int channels, int rate, int bits, const QList<int16_t>& samples,
               const QByteArray& extraChunk = {}) {
    QByteArray fmt = le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * 2, 4) +
                     le(channels * 2, 2) + le(bits, 2);
    QByteArray body;
    for (int16_t s : samples) {
        body += le(uint16_t(s), 2);
    }
    const QByteArray chunks = "fmt " + le(16, 4) + fmt + extraChunk + "data" +
                              le(uint32_t(body.size()), 4) + body;
    return "RIFF" + le(uint32_t(chunks.size() + 4), 4) + "WAVE" + chunks;
}

}  // namespace

TEST(ChatSoundWav, ReadsMonoAndStereoAndSkipsOtherChunks) {
    const QVector<float> mono = readChatSoundWav(wav(1, 48000, 16, {16384, -32768}, "LIST" + le(3, 4) + "abc" + '\0'));
    EXPECT_EQ(mono, (QVector<float>{0.5f, 0.5f, -1.0f, -1.0f}));
    const QVector<float> stereo = readChatSoundWav(wav(2, 48000, 16, {16384, 0, -16384}));
    EXPECT_EQ(stereo, (QVector<float>{0.5f, 0.0f}));
}

TEST(ChatSoundWav, RefusesWhatItCannotRead) {
    const QByteArray good = wav(1, 48000, 16, {1, 2});
    struct Case {
        QByteArray data;
        const char* error;
    };
    const Case cases[] = {
        {"RIFF", "not a WAV file"},
        {QByteArray(good).replace(8, 4, "AVI "), "not a WAV file"},
        {good.left(good.size() - 1), "cut short"},
        {wav(1, 44100, 16, {1}), "not 48 kHz 16-bit PCM"},
        {wav(3, 48000, 16, {1, 2, 3}), "not 48 kHz 16-bit PCM"},
        {wav(1, 48000, 8, {1}), "not 48 kHz 16-bit PCM"},
        {wav(2, 48000, 16, {1}), "no sound in it"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_TRUE(readChatSoundWav(c.data, &error).isEmpty()) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(ChatSoundPlayer, HandsSamplesToItsOutputAtTheVolumeAndRefusesUnknownSounds) {
    QVector<float> heard;
    float gain = -1;
    ChatSoundPlayer player([&](const QVector<float>& samples, float g) {
        heard = samples;
        gain = g;
        return true;
    });
    EXPECT_TRUE(player.playSamples({0.25f, 0.25f}, 70));
    EXPECT_EQ(heard, (QVector<float>{0.25f, 0.25f}));
    EXPECT_EQ(gain, 0.49f) << "the square of the volume";
    EXPECT_TRUE(chatSoundResource("classic-ding").endsWith("classic-ding.wav"));
    EXPECT_TRUE(chatSoundResource("../../etc/passwd").isEmpty());
    heard.clear();
    EXPECT_FALSE(player.playBuiltIn("no-such-sound", 70));
    EXPECT_TRUE(heard.isEmpty());
}

TEST(ChatSoundPlayer, TheGainIsTheSquareOfTheClampedVolume) {
    const std::pair<int, float> gains[] = {{70, 0.49f}, {50, 0.25f}, {100, 1.0f}, {0, 0.0f},
                                           {250, 1.0f}, {-5, 0.0f}, {10, 0.01f}};
    for (const auto& [volume, gain] : gains) {
        EXPECT_EQ(chatSoundGain(volume), gain) << volume;
    }
}

TEST(ChatSoundWav, EveryBuiltInSoundReadsAtItsLength) {
    const std::pair<const char*, int> lengths[] = {
        {"classic-ding", 600},          {"classic-soft-chime", 750},   {"classic-pop", 160},
        {"classic-blip", 160},          {"classic-two-tone", 620},     {"classic-bell", 800},
        {"classic-tick", 150},          {"classic-knock", 300},        {"classic-bubble", 200},
        {"classic-ping", 450},          {"distinct-sparkle", 750},     {"distinct-marimba-roll", 650},
        {"distinct-arcade-token", 420}, {"distinct-crystal", 800},     {"distinct-woodblocks", 300},
        {"distinct-airy-swell", 800},   {"distinct-kalimba", 700},     {"distinct-harp-glide", 800},
        {"distinct-music-box", 750},    {"distinct-steel-pan", 620}};
    ASSERT_EQ(builtInChatSounds().size(), std::size(lengths));
    for (const auto& [id, ms] : lengths) {
        QFile file(chatSoundResource(id));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << id;
        QString error;
        const QVector<float> samples = readChatSoundWav(file.readAll(), &error);
        EXPECT_EQ(samples.size(), ms * 48 * 2) << id << " " << error.toStdString();
        double sum = 0;
        for (qsizetype i = 0; i + 1 < samples.size(); i += 2) {
            ASSERT_EQ(samples[i], samples[i + 1]) << id;
            sum += double(samples[i]) * samples[i];
        }
        const double rmsDb = 10 * std::log10(sum / (samples.size() / 2));
        EXPECT_GT(rmsDb, -22) << id;
        EXPECT_LT(rmsDb, -19) << id;
    }
}

TEST(ChatSoundPlayer, AUsersFilePlaysOnceDecodedAndTheRowsOwnSoundWhenItCannot) {
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return file.fileName();
    };
    // The stand-in decoder: a frame of 0.5 for each byte; "bad" does not decode.
    const ChatSoundPlayer::Decoder decoder = [](const QString& path, QString* error) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        if (bytes == "bad") {
            *error = "not a sound";
            return QVector<float>();
        }
        return QVector<float>(bytes.size() * 2, 0.5f);
    };
    QList<qsizetype> heard;  // frames of each sound played
    ChatSoundPlayer player(
        [&](const QVector<float>& samples, float) {
            heard.append(samples.size() / 2);
            return true;
        },
        decoder);
    QList<qsizetype> dingOnly;
    ChatSoundPlayer reference([&](const QVector<float>& samples, float) {
        dingOnly.append(samples.size() / 2);
        return true;
    });
    ASSERT_TRUE(reference.playBuiltIn("classic-ding", 70));
    const qsizetype ding = dingOnly.first();
    using tandra::testing_support::eventually;

    const QString mine = write("mine.ogg", "12345");
    const ChatSoundRule rule{true, "custom", mine};
    EXPECT_TRUE(player.playRule(rule, "classic-ding", 70)) << "it waits for the decode";
    ASSERT_TRUE(eventually([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QList<qsizetype>{5}) << "the user's own sound, not the row's";
    EXPECT_TRUE(player.playRule(rule, "classic-ding", 70));
    EXPECT_EQ(heard, (QList<qsizetype>{5, 5})) << "at once from then on";

    heard.clear();
    write("mine.ogg", "1234567");  // changed in place
    EXPECT_TRUE(player.playRule(rule, "classic-ding", 70));
    ASSERT_TRUE(eventually([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QList<qsizetype>{7});

    heard.clear();
    const ChatSoundRule broken{true, "custom", write("broken.ogg", "bad")};
    EXPECT_TRUE(player.playRule(broken, "classic-ding", 70));
    ASSERT_TRUE(eventually([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QList<qsizetype>{ding}) << "the row's own sound for the request that waited";
    EXPECT_TRUE(player.playRule(broken, "classic-ding", 70));
    EXPECT_EQ(heard, (QList<qsizetype>{ding, ding})) << "and at once for later ones";

    heard.clear();
    EXPECT_TRUE(player.playRule({true, "custom", folder.filePath("gone.ogg")}, "classic-ding", 70));
    EXPECT_EQ(heard, QList<qsizetype>{ding}) << "a missing file plays the row's sound at once";
    tandra::waitForCoreJobs(nullptr);
}

TEST(ChatSoundPlayer, TheCoreDecodesAUsersOwnFile) {
    QTemporaryDir folder;
    QFile file(folder.filePath("mine.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav(1, 48000, 16, QList<int16_t>(4800, 8000)));  // 100 ms
    file.close();
    QList<qsizetype> heard;
    ChatSoundPlayer player([&](const QVector<float>& samples, float) {
        heard.append(samples.size() / 2);
        return true;
    });
    const ChatSoundRule rule{true, "custom", file.fileName()};
    player.prepare(rule);
    // Asked again until the decode is in: a request that waited too long plays nothing.
    ASSERT_TRUE(tandra::testing_support::eventually([&] {
        player.playRule(rule, "classic-ding", 70);
        return !heard.isEmpty();
    }));
    EXPECT_EQ(heard.first(), 4800) << "the file's own sound, not the row's built-in one";
    tandra::waitForCoreJobs(nullptr);
}
