// The built-in sounds' WAV reader and the player's hand-off to its output.

#include <gtest/gtest.h>

#include <QtEndian>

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
