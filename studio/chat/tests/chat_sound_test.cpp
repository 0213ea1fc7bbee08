// The built-in sounds' WAV reader and the player's hand-off to its output.

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

#include <cmath>

#include "chat/sounds/chat_sound_player.h"
#include "chat/sounds/chat_sound_wav.h"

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
    EXPECT_FLOAT_EQ(gain, 0.7f);
    EXPECT_TRUE(chatSoundResource("classic-ding").endsWith("classic-ding.wav"));
    EXPECT_TRUE(chatSoundResource("../../etc/passwd").isEmpty());
    heard.clear();
    EXPECT_FALSE(player.playBuiltIn("no-such-sound", 70));
    EXPECT_TRUE(heard.isEmpty());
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
