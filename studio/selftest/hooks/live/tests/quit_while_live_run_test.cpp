// Quitting while live in the real program under an X server: it goes live to Orbisk over Quillet
// on a local test relay the test starts (its certificate vouched for by the ingest's pin), quits
// once frames are out, and the quit ends the stream: the process ends with 0, the log ends once,
// and the live-recovery record says it is no longer live. Without the test ingest it never
// starts.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "quillet/transport/ngtcp2/testing/test_relay.h"
#include "selftest/hooks/live/tests/relay_certificate.h"
#include "selftest/tests/studio_run.h"
#include "window/live/live_recovery.h"

namespace tandra::selftest {
namespace {

using ::quillet::transport::ngtcp2::testing::TestRelay;
using testing::StudioEnded;
using testing::StudioRun;
using testing::RelayCertificate;

std::string varint(quint64 value) {
    // Values under 64 fit the one-byte form.
    return std::string(1, static_cast<char>(value));
}

// A Subscribe control message for the track `name` under the request number.
std::string subscribe(quint64 request, const std::string& name) {
    const std::string body = varint(request) + varint(0) + varint(0) + varint(name.size()) + name + varint(0);
    return varint(3) + std::string(1, static_cast<char>(body.size() >> 8)) +
           std::string(1, static_cast<char>(body.size() & 0xff)) + body;
}

// Every byte the relay took on the publisher's unidirectional streams.
std::string receivedText(const TestRelay::Seen& seen) {
    std::string bytes;
    for (const auto& [id, stream] : seen.uni) {
        bytes += stream;
    }
    return bytes;
}

QString liveRecoveryFile(const QString& dataHome) {
    QDirIterator files(dataHome, {"live-recovery.json"}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

TEST(QuitWhileLiveRuns, ItQuitsOnceFramesAreOutAndTheQuitEndsTheStream) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    RelayCertificate certificate(studio.scratch("relay").toStdString());
    ASSERT_TRUE(certificate.ok()) << "openssl could not make the relay's certificate";
    TestRelay relay(certificate.file("relay.pem"), certificate.file("relay.key"), TestRelay::Script{});
    // As a relay's viewer would: the catalog once the publisher's session is up, then the top rung
    // once the catalog names it, so frames go out. The bounds are only there for a hang.
    std::thread viewer([&relay] {
        if (!relay.WaitFor([](const TestRelay::Seen& s) { return s.session && s.control.size() >= 4; },
                           std::chrono::seconds(120))) {
            return;
        }
        relay.SendControl(subscribe(0, "catalog.json"));
        if (relay.WaitFor([](const TestRelay::Seen& s) { return receivedText(s).find("video0") != std::string::npos; },
                          std::chrono::seconds(120))) {
            relay.SendControl(subscribe(5, "video0"));
        }
    });
    ASSERT_TRUE(studio.edit("Small canvas", [](const StateReaders& state) {
        const QString canvas = state.mainCanvas().value("id").toString();
        return QJsonArray{QJsonObject{{"cmd", "set_canvas_resolution"}, {"canvas", canvas}, {"w", 640}, {"h", 360}}};
    }));
    QProcessEnvironment env = studio.environment();
    // Going live draws with the GPU preview's renderer (llvmpipe here).
    env.remove("TANDRA_PREVIEW");
    env.insert("TANDRA_TEST_HOOKS", "1");
    env.insert("TANDRA_TEST_QUILLET_INGEST",
               QStringLiteral("https://127.0.0.1:%1/live/quit-test %2").arg(relay.port()).arg(QString::fromStdString(certificate.pin())));
    const StudioEnded ended = studio.run({"--quit-while-live-after", "300"}, env);
    viewer.join();
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QRegularExpressionMatch quit =
        QRegularExpression("quit-live: live, (\\d+) frames out; quitting\n").match(ended.output);
    ASSERT_TRUE(quit.hasMatch()) << ended.output.toStdString();
    EXPECT_GT(quit.captured(1).toInt(), 30) << ended.output.toStdString();
    EXPECT_TRUE(relay.seen().session) << "the relay's session never came up";
    EXPECT_EQ(ended.log.count("Tandra Studio log, ended"), 1) << ended.log.toStdString();
    EXPECT_FALSE(ended.output.contains("quit-live: couldn't")) << ended.output.toStdString();
    // The quit's own steps ended it (the window's question answered), not its watchdog.
    EXPECT_TRUE(ended.output.contains("go live: ended for the quit")) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("the quit did not finish in time")) << ended.output.toStdString();

    const QString record = liveRecoveryFile(studio.scratch("data"));
    ASSERT_FALSE(record.isEmpty()) << "going live wrote no live-recovery record";
    const auto kept = liverecovery::load(record);
    ASSERT_TRUE(kept.has_value()) << kept.error().toStdString();
    EXPECT_FALSE(kept->live) << "the quit left the record saying it is live: " << record.toStdString() << "\n"
                             << ended.output.toStdString();
}

TEST(QuitWhileLiveRuns, WithTestHooksButNoTestIngestItEndsAtOnceWithTwo) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    env.insert("TANDRA_TEST_HOOKS", "1");
    env.remove("TANDRA_TEST_QUILLET_INGEST");
    const StudioEnded ended = studio.run({"--quit-while-live-after", "5000"}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 2) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("quit-live")) << ended.output.toStdString();
    EXPECT_TRUE(liveRecoveryFile(studio.scratch("data")).isEmpty()) << "it went live";
}

}  // namespace
}  // namespace tandra::selftest
