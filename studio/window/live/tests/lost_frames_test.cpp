// What the window says of the frames viewers lose, over the real core whose software encoder is
// made slow: its program is reached through a relay that passes the pictures on at a fixed
// rate, a fifth of what the canvas makes, so the encoder can't keep up on any machine. While a
// recording or a stream runs the core's note is told once and stays in the tool tip, the LIVE
// menu counts the stream's lost frames and says why, and the summaries at the end count every
// frame lost. A stream whose server goes away, or whose link is slower than its video, loses its
// frames on the way to the server instead, and the window says that, up to the stop's own count.
// A stream or a recording whose first picture goes out long after the click says when it really
// began, while it runs and at the end.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <algorithm>

#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "testing/ffprobe.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/rtmp_server.h"
#include "testing/scratch_settings.h"
#include "testing/throttled_relay.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/header_bar.h"
#include "window/live/account_service.h"
#include "window/live/destinations.h"
#include "window/live/live_control.h"
#include "window/live/recording_text.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

using testing_support::eventually;

qint64 number(const QJsonObject& object, const char* key) {
    return static_cast<qint64>(object.value(QLatin1String(key)).toDouble());
}

class LostFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        QSettings().setValue("output/media_folder", media_.path());
        QSettings().setValue("recording/encoder", "x264");
        qputenv("TANDRA_ACCOUNT_STORE", "memory");
        account::setWindowServiceForTests(account::Service{});
    }
    void TearDown() override {
        account::setWindowServiceForTests(std::nullopt);
        QSettings().clear();
        qunsetenv("TANDRA_X264");
    }

    // The window over two picture scenes, the encoder's program behind the slow relay (or not).
    void open(bool slowEncoder = true) {
        testing_support::openTwoPictureScenes(client_, folder_.path());
        const QJsonObject canvas = client_.readers().mainCanvas();
        const QJsonArray size = canvas.value("resolution").toArray();
        const QJsonObject fps = canvas.value("fps").toObject();
        const double rate = fps.value("num").toDouble(30) / std::max(fps.value("den").toDouble(1), 1.0);
        // A picture goes in as NV12: a fifth of the canvas's pictures a second get through.
        const double bytes = size.at(0).toDouble(1920) * size.at(1).toDouble(1080) * 1.5 * rate / 5;
        const QString relay = tools_.filePath("slow-x264");
        QFile script(relay);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral(R"(#!/usr/bin/python3
import os, subprocess, sys, time
rate = %1
child = subprocess.Popen([%2] + sys.argv[1:], stdin=subprocess.PIPE, close_fds=False)
start = time.monotonic()
passed = 0
while True:
    chunk = os.read(0, 65536)
    if not chunk:
        break
    child.stdin.write(chunk)
    child.stdin.flush()
    passed += len(chunk)
    ahead = passed / rate - (time.monotonic() - start)
    if ahead > 0:
        time.sleep(ahead)
child.stdin.close()
sys.exit(child.wait())
)")
                         .arg(bytes, 0, 'f', 0)
                         .arg(QString::fromUtf8(QJsonDocument(QJsonArray{TANDRA_X264_TEST_PROGRAM})
                                                    .toJson(QJsonDocument::Compact))
                                  .mid(1)
                                  .chopped(1))
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("TANDRA_X264", slowEncoder ? relay.toUtf8() : QByteArray(TANDRA_X264_TEST_PROGRAM));
        window_ = std::make_unique<MainWindow>(client_, "Test", QString());
        window_->show();
        ASSERT_TRUE(testing_support::exposed(window_.get()));
        ASSERT_NE(window_->renderer(), nullptr);
    }

    QToolButton* button(const char* name) {
        return window_->headerBar()->findChild<QToolButton*>(name);
    }

    // Goes live from the header's button through the Go live window.
    void goLive() {
        testing_support::whenModal([](QDialog* dialog) {
            ASSERT_EQ(dialog->objectName(), "GoLiveDialog");
            dialog->findChild<QPushButton*>("GoLiveButton")->click();
        });
        QTest::mouseClick(button("LiveButton"), Qt::LeftButton);
        LiveControl* live = window_->live();
        ASSERT_TRUE(eventually([&] { return !live->isStarting(); }));
        ASSERT_TRUE(live->isLive()) << QJsonDocument(live->lastAnswer()).toJson().toStdString();
    }

    // The rows of the LIVE menu filled from `status`.
    QStringList menuRows(const QJsonObject& status) {
        QMenu menu;
        window_->live()->fillLiveMenu(&menu, status);
        QStringList rows;
        for (QAction* action : menu.actions()) {
            if (action->objectName() == "LiveRow") {
                rows.append(qobject_cast<QLabel*>(qobject_cast<QWidgetAction*>(action)->defaultWidget())->text());
            }
        }
        return rows;
    }

    QTemporaryDir settings_;
    QTemporaryDir media_;
    QTemporaryDir tools_;
    QTemporaryDir folder_;
    const testing_support::PreviewDrawingSwitch renderer_{nullptr};
    CoreClient client_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(LostFrames, ARecordingThatLosesFramesSaysSoWhileItRunsAndCountsThemAll) {
    ASSERT_NO_FATAL_FAILURE(open());
    LiveControl* live = window_->live();
    QToolButton* record = button("RecordButton");
    live->toggleRecording(true);
    ASSERT_TRUE(eventually([&] { return live->isRecording() && !live->recordingWorking(); }))
        << live->recordError().toStdString();
    // The core's note, once as a toast and in the tool tip while it lasts.
    const QString note = "Recording: the encoder skipped ";
    ASSERT_TRUE(eventually([&] { return window_->toast()->text().startsWith(note); }))
        << window_->toast()->text().toStdString() << "\n" << record->toolTip().toStdString();
    EXPECT_TRUE(window_->toast()->text().endsWith("% of frames")) << window_->toast()->text().toStdString();
    ASSERT_TRUE(eventually([&] { return record->toolTip().contains("\n" + note); }))
        << record->toolTip().toStdString();
    EXPECT_TRUE(record->toolTip().contains(" frames dropped so far\n")) << record->toolTip().toStdString();

    live->toggleRecording(false);
    ASSERT_TRUE(eventually([&] { return !live->isRecording() && !live->recordingWorking(); }));
    const QJsonObject stopped = live->lastAnswer();
    const QString shown = QString::fromUtf8(QJsonDocument(stopped).toJson(QJsonDocument::Compact));
    // Every frame lost is counted once: those skipped, and those dropped whose place was held.
    const qint64 lost = number(stopped, "lost");
    EXPECT_GE(lost, number(stopped, "skipped")) << shown.toStdString();
    EXPECT_GT(lost, number(stopped, "frames")) << shown.toStdString();
    EXPECT_LE(lost, number(stopped, "skipped") + number(stopped, "dropped")) << shown.toStdString();
    EXPECT_TRUE(window_->toast()->text().startsWith("Saved ")) << window_->toast()->text().toStdString();
    // The encoder's losses; a loaded machine's frame clock may also have missed a few, told
    // apart with the rate the canvas reached.
    const qint64 notDrawn = number(stopped, "not_drawn");
    EXPECT_LT(notDrawn, lost - notDrawn) << shown.toStdString();
    QString said = QString(" (%1 frames dropped: the encoder couldn't keep up)").arg(lost - notDrawn);
    if (notDrawn > 0) {
        const QJsonObject fps = stopped.value("fps").toObject();
        said += QString(" (%1 frames missing: the canvas drew only %2 of %3 fps)")
                    .arg(notDrawn)
                    .arg(QString::number(stopped.value("canvas_fps").toDouble(), 'g', 3))
                    .arg(QString::number(fps.value("num").toDouble() / fps.value("den").toDouble(), 'g', 4));
    }
    EXPECT_TRUE(window_->toast()->text().endsWith(said))
        << window_->toast()->text().toStdString() << "\n" << shown.toStdString();
}

TEST_F(LostFrames, AStreamThatLosesFramesSaysSoWhileItRunsInTheLiveMenuAndWhenItEnds) {
    testing_support::RtmpServer nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    destinations::storeSavedPlatforms(QJsonArray{QJsonObject{
        {"id", "nginx-s"}, {"platform", "custom"}, {"name", "Slow"}, {"server", nginx.address()}}});
    ASSERT_TRUE(takeCoreString(core_stream_key_set("nginx-s", "slow")).isEmpty());
    QSettings().setValue("destinations/on", QStringList{"platform:nginx-s"});
    ASSERT_NO_FATAL_FAILURE(open());
    LiveControl* live = window_->live();
    QToolButton* liveButton = button("LiveButton");
    ASSERT_NO_FATAL_FAILURE(goLive());

    const QString note = "Slow: the encoder skipped ";
    ASSERT_TRUE(eventually([&] { return window_->toast()->text().startsWith(note); }))
        << window_->toast()->text().toStdString() << "\n"
        << QJsonDocument(live->liveStatus()).toJson().toStdString();
    ASSERT_TRUE(eventually([&] { return liveButton->toolTip().contains("\n" + note); }))
        << liveButton->toolTip().toStdString();

    // The menu's row counts what the core's status counts, and says why under it.
    const QJsonObject status = live->liveStatus();
    const qint64 lost = number(status, "lost_frames");
    EXPECT_GT(lost, 0) << QJsonDocument(status).toJson().toStdString();
    const QString why = status.value("lost_note").toString();
    ASSERT_TRUE(why.startsWith(note)) << QJsonDocument(status).toJson().toStdString();
    EXPECT_EQ(menuRows(status), QStringList({QString("Slow · %1, %2 frames dropped\n%3")
                                                 .arg(status.value("state").toString() == "live"
                                                          ? "live"
                                                          : "reconnecting")
                                                 .arg(lost)
                                                 .arg(why.mid(QString("Slow: ").size()))}))
        << QJsonDocument(status).toJson().toStdString();

    live->stopLive(false);
    const QString ended = window_->toast()->text();
    EXPECT_TRUE(ended.startsWith("Stream ended. (")) << ended.toStdString();
    EXPECT_TRUE(ended.contains(" frames dropped: the encoder couldn't keep up)")) << ended.toStdString();
    ASSERT_TRUE(eventually([&] { return !live->isLiveOrStarting(); }));
}

TEST_F(LostFrames, AStreamWhoseServerGoesAwaySaysItsFramesAreDroppedOnTheWayAndCountsThemToTheEnd) {
    testing_support::RtmpServer nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    destinations::storeSavedPlatforms(QJsonArray{QJsonObject{
        {"id", "nginx-g"}, {"platform", "custom"}, {"name", "Gone"}, {"server", nginx.address()}}});
    ASSERT_TRUE(takeCoreString(core_stream_key_set("nginx-g", "gone")).isEmpty());
    QSettings().setValue("destinations/on", QStringList{"platform:nginx-g"});
    ASSERT_NO_FATAL_FAILURE(open(false));
    LiveControl* live = window_->live();
    ASSERT_NO_FATAL_FAILURE(goLive());
    ASSERT_TRUE(eventually([&] { return number(live->liveStatus(), "video_frames") > 30; }))
        << QJsonDocument(live->liveStatus()).toJson().toStdString();

    nginx.kill();
    // Told once it has lasted: as a toast, and in the LIVE menu's row.
    const QString note = " of frames dropped on the way to the server";
    ASSERT_TRUE(eventually([&] { return window_->toast()->text().endsWith(note); }))
        << window_->toast()->text().toStdString() << "\n"
        << QJsonDocument(live->liveStatus()).toJson().toStdString();
    EXPECT_TRUE(window_->toast()->text().startsWith("Gone: ")) << window_->toast()->text().toStdString();
    const QJsonObject status = live->liveStatus();
    const QString shown = QJsonDocument(status).toJson();
    const QStringList rows = menuRows(status);
    ASSERT_EQ(rows.size(), 1) << shown.toStdString();
    EXPECT_TRUE(rows.first().startsWith("Gone · ")) << rows.first().toStdString();
    EXPECT_TRUE(rows.first().contains(QString(", %1 frames dropped\n").arg(number(status, "lost_frames"))))
        << rows.first().toStdString() << "\n" << shown.toStdString();
    EXPECT_TRUE(rows.first().endsWith(note)) << rows.first().toStdString();

    // The summary counts what the stop's answer counts: every frame up to the end.
    live->stopLive(false);
    ASSERT_TRUE(eventually([&] { return !live->isLiveOrStarting() && live->lastAnswer().contains("canvases"); }));
    const QJsonObject ended = live->lastAnswer().value("canvases").toArray().first().toObject();
    const qint64 lost = number(ended, "lost_frames");
    const qint64 onTheWay = lost - std::min(number(ended, "encoder_lost"), lost);
    EXPECT_GE(lost, number(status, "lost_frames"));
    EXPECT_GT(onTheWay, 0) << QJsonDocument(ended).toJson().toStdString();
    EXPECT_TRUE(window_->toast()->text().startsWith("Stream ended. (")) << window_->toast()->text().toStdString();
    EXPECT_TRUE(window_->toast()->text().endsWith(
        QString(" (%1 frames dropped on the way to the server)").arg(onTheWay)))
        << window_->toast()->text().toStdString() << "\n" << QJsonDocument(ended).toJson().toStdString();
}

// The stream goes to nginx through a relay of the test's own at 40 % of its video's rate: the link,
// not the machine, drops frames. Told while live (a toast, the LIVE menu's row), and at the end
// the summary counts exactly the frames nginx never got.
TEST_F(LostFrames, AStreamOverALinkSlowerThanItsVideoSaysSoAndCountsTheFramesTheServerMissed) {
    testing_support::RtmpServer nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    // A small canvas keeps the encode light on a busy machine, so that only the link limits the
    // stream: the core's rate for it, which the start's answer shows is the one sent.
    constexpr qint64 videoKbps = 2500;
    tandra::testing::ThrottledRelay relay(nginx.port(), videoKbps * 1000 * 4 / 10);
    ASSERT_NE(relay.port(), 0);
    destinations::storeSavedPlatforms(QJsonArray{QJsonObject{
        {"id", "nginx-n"},
        {"platform", "custom"},
        {"name", "Narrow"},
        {"server", QString("rtmp://127.0.0.1:%1/live").arg(relay.port())}}});
    ASSERT_TRUE(takeCoreString(core_stream_key_set("nginx-n", "narrow")).isEmpty());
    QSettings().setValue("destinations/on", QStringList{"platform:nginx-n"});
    ASSERT_NO_FATAL_FAILURE(open(false));
    const QString canvas = client_.readers().mainCanvas().value("id").toString();
    ASSERT_TRUE(client_.transact(
        "Small canvas", QJsonArray{QJsonObject{{"cmd", "set_canvas_resolution"}, {"canvas", canvas}, {"w", 640}, {"h", 360}},
                                   QJsonObject{{"cmd", "set_canvas_fps"}, {"canvas", canvas},
                                               {"fps", QJsonObject{{"num", 30}, {"den", 1}}}}}));
    LiveControl* live = window_->live();
    QStringList toasts;
    QObject::connect(window_->toast(), &Toast::messageShown, window_->toast(),
                     [&toasts](const QString& text) { toasts << text; });
    ASSERT_NO_FATAL_FAILURE(goLive());
    const QJsonArray results = live->lastAnswer().value("results").toArray();
    ASSERT_EQ(results.size(), 1) << QJsonDocument(live->lastAnswer()).toJson().toStdString();
    ASSERT_EQ(number(results.first().toObject(), "kbps"), videoKbps)
        << QJsonDocument(live->lastAnswer()).toJson().toStdString();

    // Told once it has lasted: as a toast, and in the LIVE menu's row.
    const QString note = " of frames dropped on the way to the server";
    const auto toldNote = [&] {
        return std::ranges::any_of(toasts, [&](const QString& text) {
            return text.startsWith("Narrow: ") && text.endsWith(note);
        });
    };
    ASSERT_TRUE(eventually(toldNote)) << toasts.join(" | ").toStdString() << "\n"
                                      << QJsonDocument(live->liveStatus()).toJson().toStdString();
    const QJsonObject status = live->liveStatus();
    const QString shown = QJsonDocument(status).toJson();
    EXPECT_EQ(status.value("state").toString(), "live") << shown.toStdString();
    const QStringList rows = menuRows(status);
    ASSERT_EQ(rows.size(), 1) << shown.toStdString();
    EXPECT_TRUE(rows.first().startsWith("Narrow · live, ")) << rows.first().toStdString();
    EXPECT_TRUE(rows.first().contains(QString(", %1 frames dropped\n").arg(number(status, "lost_frames"))))
        << rows.first().toStdString() << "\n" << shown.toStdString();
    EXPECT_TRUE(rows.first().endsWith(note)) << rows.first().toStdString();

    live->stopLive(false);
    ASSERT_TRUE(eventually([&] { return !live->isLiveOrStarting() && live->lastAnswer().contains("canvases"); }));
    const QJsonObject ended = live->lastAnswer().value("canvases").toArray().first().toObject();
    const QString endShown = QJsonDocument(ended).toJson();
    // What the relay still held reaches nginx before it stops.
    ASSERT_TRUE(eventually([&] { return !relay.relaying(); }));
    nginx.quit();
    const ffprobe::Probed atServer = ffprobe::probe_file(nginx.recording("narrow").toStdString());
    ASSERT_TRUE(atServer.opened) << atServer.complaints;
    ASSERT_GT(atServer.video_frames, 0u);
    // Of the frames the encoder made, those nginx never got: all counted as dropped on the way,
    // but for any dropped before the stream first went live ("start_dropped", which counts the
    // sound packets dropped then with them).
    const qint64 atServerFrames = static_cast<qint64>(atServer.video_frames);
    const qint64 encoded = number(ended, "encoder_frames") + number(ended, "encoder_repeated");
    const qint64 missing = encoded - atServerFrames;
    const qint64 dropped = number(ended, "frames_dropped");
    EXPECT_EQ(number(ended, "video_frames"), atServerFrames) << endShown.toStdString();
    EXPECT_GT(dropped, 0) << endShown.toStdString();
    EXPECT_LE(dropped, missing) << atServerFrames << " frames at the server\n" << endShown.toStdString();
    EXPECT_GE(dropped, missing - number(ended, "start_dropped"))
        << atServerFrames << " frames at the server\n" << endShown.toStdString();
    // The summary counts them all, from the stop's own answer.
    const QString summary = window_->toast()->text();
    EXPECT_TRUE(summary.startsWith("Stream ended. (")) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(QString(" (%1 frames dropped on the way to the server)").arg(dropped)))
        << summary.toStdString() << "\n" << atServerFrames << " frames at the server\n"
        << toasts.join(" | ").toStdString() << "\n" << endShown.toStdString();
}

// How long the tests below hold a start: longer than a late start needs to be told.
constexpr int kStartHeldMs = static_cast<int>(recordingtext::kLateStartMs) + 1500;

// "hh:mm:ss" and "M:SS": when a reply's first picture went out, and how long after the click.
QString firstPictureAt(const QJsonObject& reply) {
    return QDateTime::fromMSecsSinceEpoch(number(reply, "first_picture_ms")).toString("hh:mm:ss");
}
QString firstPictureAfter(const QJsonObject& reply) {
    const qint64 seconds = number(reply, "first_picture_after_ms") / 1000;
    return QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The link takes nothing for seconds after Go live. Once the stream's first picture went out, the
// LIVE row, its tool tip and a toast (once) say when it began and how long after the click, the
// LIVE timer counts from then, and the summary at the end says it too, all from the core's own
// status and stop answer.
TEST_F(LostFrames, AStreamThatBeginsLongAfterGoLiveSaysWhenItReallyBegan) {
    testing_support::RtmpServer nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    tandra::testing::ThrottledRelay relay(nginx.port(), 50'000'000);
    ASSERT_NE(relay.port(), 0);
    relay.hold(true);
    destinations::storeSavedPlatforms(QJsonArray{QJsonObject{
        {"id", "nginx-l"},
        {"platform", "custom"},
        {"name", "Late"},
        {"server", QString("rtmp://127.0.0.1:%1/live").arg(relay.port())}}});
    ASSERT_TRUE(takeCoreString(core_stream_key_set("nginx-l", "late")).isEmpty());
    QSettings().setValue("destinations/on", QStringList{"platform:nginx-l"});
    ASSERT_NO_FATAL_FAILURE(open(false));
    LiveControl* live = window_->live();
    QToolButton* liveButton = button("LiveButton");
    QStringList toasts;
    QObject::connect(window_->toast(), &Toast::messageShown, window_->toast(),
                     [&toasts](const QString& text) { toasts << text; });
    QElapsedTimer sinceRelease;
    QTimer::singleShot(kStartHeldMs, window_.get(), [&] {
        relay.hold(false);
        sinceRelease.start();
    });
    ASSERT_NO_FATAL_FAILURE(goLive());
    ASSERT_TRUE(eventually([&] {
        const QJsonObject status = live->liveStatus();
        return status.value("state").toString() == "live" && status.value("first_picture_ms").isDouble();
    })) << QJsonDocument(live->liveStatus()).toJson().toStdString();
    ASSERT_TRUE(sinceRelease.isValid());

    const QJsonObject status = live->liveStatus();
    const QString shown = QJsonDocument(status).toJson();
    EXPECT_GE(number(status, "first_picture_after_ms"), recordingtext::kLateStartMs) << shown.toStdString();
    const QString at = firstPictureAt(status);
    const QString after = firstPictureAfter(status);
    const QStringList rows = menuRows(status);
    ASSERT_EQ(rows.size(), 1) << shown.toStdString();
    EXPECT_TRUE(rows.first().startsWith(QString("Late · live since %1, %2 after Go live").arg(at, after)))
        << rows.first().toStdString() << "\n" << shown.toStdString();
    ASSERT_TRUE(eventually([&] {
        return liveButton->toolTip().contains(QString("\nOn air since %1, %2 after Go live").arg(at, after));
    })) << liveButton->toolTip().toStdString();
    // The timer counts from the first picture sent: never more than the time since the link let
    // it go, though the click came seconds before.
    const QString timer = liveButton->text();
    const QStringList parts = timer.mid(QString("LIVE ").size()).split(':');
    ASSERT_TRUE(timer.startsWith("LIVE ") && parts.size() == 2) << timer.toStdString();
    EXPECT_LE(parts.at(0).toLongLong() * 60 + parts.at(1).toLongLong(), sinceRelease.elapsed() / 1000)
        << timer.toStdString();
    // Told once, however many times the status is read.
    const qint64 reads = sinceRelease.elapsed();
    ASSERT_TRUE(eventually([&] { return sinceRelease.elapsed() > reads + 2500; }));
    const QString told = QString("Late began %1 after Go live: its first picture went out at %2.").arg(after, at);
    EXPECT_EQ(toasts.count(told), 1) << toasts.join(" | ").toStdString();

    live->stopLive(false);
    ASSERT_TRUE(eventually([&] { return !live->isLiveOrStarting() && live->lastAnswer().contains("canvases"); }));
    const QJsonObject ended = live->lastAnswer().value("canvases").toArray().first().toObject();
    EXPECT_EQ(number(ended, "first_picture_after_ms"), number(status, "first_picture_after_ms"));
    const QString summary = window_->toast()->text();
    EXPECT_TRUE(summary.startsWith(
        QString("Stream ended. (Late began at %1, %2 after Go live)").arg(firstPictureAt(ended), firstPictureAfter(ended))))
        << summary.toStdString() << "\n" << QJsonDocument(ended).toJson().toStdString();
}

// The encoder program starts only seconds after Record (held until the test lets it go), so the
// first picture is drawn and written long after the click: once it is, the tool tip and a toast
// (once) say when and how long after the click, and so does the summary, from the core's own status
// and stop answer. (An encoder that starts but takes its pictures late is no late start: the file
// holds the first picture from the click on.)
TEST_F(LostFrames, ARecordingThatBeginsLongAfterRecordSaysWhenItReallyBegan) {
    ASSERT_NO_FATAL_FAILURE(open(false));
    const QString release = tools_.filePath("release");
    const QString held = tools_.filePath("held-x264");
    QFile script(held);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral(R"(#!/usr/bin/python3
import os, sys, time
while not os.path.exists(%2):
    time.sleep(0.02)
os.execv(%1, [%1] + sys.argv[1:])
)")
                     .arg(QString::fromUtf8(QJsonDocument(QJsonArray{TANDRA_X264_TEST_PROGRAM})
                                                .toJson(QJsonDocument::Compact))
                              .mid(1)
                              .chopped(1),
                          QString::fromUtf8(QJsonDocument(QJsonArray{release}).toJson(QJsonDocument::Compact))
                              .mid(1)
                              .chopped(1))
                     .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("TANDRA_X264", held.toUtf8());
    LiveControl* live = window_->live();
    QToolButton* record = button("RecordButton");
    QStringList toasts;
    QObject::connect(window_->toast(), &Toast::messageShown, window_->toast(),
                     [&toasts](const QString& text) { toasts << text; });
    QTimer::singleShot(kStartHeldMs, window_.get(), [release] {
        QFile go(release);
        (void)go.open(QIODevice::WriteOnly);
    });
    live->toggleRecording(true);
    ASSERT_TRUE(eventually([&] { return live->isRecording() && !live->recordingWorking(); }))
        << live->recordError().toStdString();
    ASSERT_TRUE(eventually([&] { return record->toolTip().contains("\nWriting since "); }))
        << record->toolTip().toStdString();
    ASSERT_TRUE(eventually([&] {
        return std::ranges::any_of(toasts, [](const QString& text) { return text.startsWith("The recording began "); });
    })) << toasts.join(" | ").toStdString();

    live->toggleRecording(false);
    ASSERT_TRUE(eventually([&] { return !live->isRecording() && !live->recordingWorking(); }));
    const QJsonObject stopped = live->lastAnswer();
    const QString shown = QString::fromUtf8(QJsonDocument(stopped).toJson(QJsonDocument::Compact));
    EXPECT_GE(number(stopped, "first_picture_after_ms"), recordingtext::kLateStartMs) << shown.toStdString();
    const QString at = firstPictureAt(stopped);
    const QString after = firstPictureAfter(stopped);
    const QString told = QString("The recording began %1 after Record: its first picture was written at %2.").arg(after, at);
    EXPECT_EQ(toasts.count(told), 1) << toasts.join(" | ").toStdString() << "\n" << shown.toStdString();
    const QString summary = window_->toast()->text();
    EXPECT_TRUE(summary.startsWith("Saved ")) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QString(") (began at %1, %2 after Record)").arg(at, after)))
        << summary.toStdString() << "\n" << shown.toStdString();
}

}  // namespace
}  // namespace tandra
