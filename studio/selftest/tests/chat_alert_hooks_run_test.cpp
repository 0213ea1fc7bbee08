// The chat overlay's alert hooks in the real program under an X server: the selected chat
// overlay gets its sound, picture or words, a test follow alert goes out, and the pictures the
// hooks take are written. Neither hook ends the run, so the test ends it once the lines are in.

#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "core/core_client.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioRun;

// A short silent 16-bit mono WAV file.
bool writeSilentWave(const QString& path) {
    constexpr quint32 kRate = 48000;
    constexpr quint32 kSamples = kRate / 10;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + kSamples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << kRate << quint32(kRate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(kSamples * 2);
    for (quint32 i = 0; i < kSamples; ++i) {
        out << qint16(0);
    }
    return out.status() == QDataStream::Ok;
}

// The run's collection with a chat overlay layer named "Chat".
bool addChatOverlay(StudioRun& studio) {
    CoreClient client;
    QString error;
    if (!client.open(studio.collection(), &error)) {
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    const QString layer = addItemAt(client, editedCanvasHeight(client), QStringLiteral("tandra.chat"),
                                    QStringLiteral("Chat"), QJsonObject(), 100, 100);
    return !layer.isEmpty() && client.saveNow(testing_support::hangLimitMs);
}

// Runs the program until every one of `lines` is in its output (a bound only a hang reaches),
// then ends it; what it wrote.
QString outputOnceWritten(StudioRun& studio, const QStringList& arguments, const QStringList& lines) {
    QProcess program;
    program.setProcessEnvironment(studio.environment());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(TANDRA_STUDIO_PROGRAM),
                  QStringList{"--collection", studio.collection(), "--select", "Chat"} + arguments);
    QByteArray output;
    const auto allWritten = [&] {
        program.waitForReadyRead(50);
        output += program.readAll();
        const QString text = QString::fromUtf8(output);
        for (const QString& line : lines) {
            if (!text.contains(line)) {
                return program.state() == QProcess::NotRunning;
            }
        }
        return true;
    };
    EXPECT_TRUE(testing_support::eventually(allWritten)) << output.toStdString();
    program.kill();
    program.waitForFinished(testing_support::hangLimitMs);
    return QString::fromUtf8(output + program.readAll());
}

TEST(ChatAlertHookRuns, TheSoundHookSwitchesTheOverlaysMonitoringOffAndPicturesTheSoundsMenu) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(addChatOverlay(studio));
    const QString sound = studio.scratch("ding.wav");
    ASSERT_TRUE(writeSilentWave(sound));
    const QString menu = studio.scratch("menu.png");
    const QString output = outputOnceWritten(
        studio, {"--chat-alert-sound", sound, "--chat-alert-menu", menu, "--chat-alert-image", sound},
        {"alert-sound: follow sent", "alert-menu: saved"});
    // The overlay's first sound gives it a mixer channel heard on the monitor as well; the hook
    // reads that before it turns it off.
    EXPECT_TRUE(output.contains("alert-sound: monitor monitor_and_output\n")) << output.toStdString();
    EXPECT_TRUE(output.contains("alert-sound: follow sent 1\n")) << output.toStdString();
    const QImage picture(menu);
    EXPECT_FALSE(picture.isNull()) << output.toStdString();
}

TEST(ChatAlertHookRuns, TheWordsHookFillsAndSavesTheAlertWordsThenSendsAFollow) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(addChatOverlay(studio));
    const QString words = studio.scratch("words.png");
    // The follow goes out only once the dialog has closed, so its line shows that Save took it.
    const QString output = outputOnceWritten(studio, {"--chat-alert-words", words}, {"alert-words: follow sent"});
    EXPECT_TRUE(output.contains("alert-words: follow sent 1\n")) << output.toStdString();
    const QImage picture(words);
    EXPECT_FALSE(picture.isNull()) << output.toStdString();
}

// The levels line ends the run with 0: the core's meters as JSON, one entry per metered source,
// each with its channels' peaks.
TEST(ChatAlertHookRuns, TheLevelsLineEndsTheRunWithTheMeters) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(addChatOverlay(studio));
    const QString sound = studio.scratch("ding.wav");
    ASSERT_TRUE(writeSilentWave(sound));
    const testing::StudioEnded ended =
        studio.run({"--select", "Chat", "--chat-alert-sound", sound, "--levels-after", "3000"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const qsizetype at = ended.output.indexOf("levels: ");
    ASSERT_GE(at, 0) << ended.output.toStdString();
    const QString text = ended.output.mid(at + 8, ended.output.indexOf('\n', at) - at - 8);
    const QJsonDocument levels = QJsonDocument::fromJson(text.toUtf8());
    ASSERT_TRUE(levels.isArray()) << text.toStdString();
    for (const QJsonValue& meter : levels.array()) {
        EXPECT_TRUE(meter.toObject().value("peak_db").isArray()) << text.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
