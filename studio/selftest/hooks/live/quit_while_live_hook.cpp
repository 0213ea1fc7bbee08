#include "selftest/hooks/live/quit_while_live_hook.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "selftest/harness/check_verdicts.h"
#include "selftest/harness/run_steps.h"
#include "selftest/harness/steps.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kGoLiveAfterMs = 1500;
constexpr int kPollMs = 250;
constexpr int kFramesOutBeforeQuit = 30;
constexpr qint64 kLiveWithinMs = 30000;
constexpr int kQuitAnswerPollMs = 100;

// "Quit" on the window's question whether to quit while live.
void answerQuitWhileLive(QWidget* question) {
    auto* box = qobject_cast<QMessageBox*>(question);
    if (box == nullptr) {
        return;
    }
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::DestructiveRole) {
            button->click();
            return;
        }
    }
}

QJsonObject liveStatusOf(MainWindow* main) {
    TandraCore* core = main != nullptr ? main->coreClient().handle() : nullptr;
    return core != nullptr ? readCoreReply(core_live_status(core)) : QJsonObject();
}

void pollLiveFrames(QPointer<MainWindow> main, QTimer* poll, const QElapsedTimer& since, int afterMs) {
    const QJsonObject status = liveStatusOf(main);
    switch (livePollStep(status, since.elapsed())) {
        case LivePoll::Wait:
            return;
        case LivePoll::Quit:
            poll->stop();
            QTimer::singleShot(afterMs, main.data(), [main] {
                // A quit while live asks first, as it asks a user; the quit goes on as theirs does.
                handOverModal(qApp, WindowMatch{"QMessageBox", QStringLiteral("QuitWhileLive")}, kQuitAnswerPollMs,
                              answerQuitWhileLive);
                quitWhenLive(main != nullptr ? main->coreClient().handle() : nullptr);
            });
            return;
        case LivePoll::GiveUp:
            poll->stop();
            qWarning().noquote() << "quit-live: not live with frames going out in 30 s:"
                                 << QString::fromUtf8(QJsonDocument(status).toJson(QJsonDocument::Compact));
            endRun(4);
            return;
    }
}

void watchQuitLive(QPointer<MainWindow> main, int afterMs, const QJsonObject& reply) {
    if (main == nullptr) {
        return;
    }
    if (!startedLive(reply)) {
        qWarning().noquote() << "quit-live: couldn't go live:" << reply.value(QStringLiteral("error")).toString();
        endRun(3);
        return;
    }
    auto* poll = new QTimer(main);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(poll, &QTimer::timeout, poll, [main, poll, since, afterMs] {
        pollLiveFrames(main, poll, *since, afterMs);
    });
    poll->start(kPollMs);
}

void goLiveForQuitTest(QPointer<MainWindow> main, int afterMs) {
    if (main == nullptr || main->live() == nullptr) {
        return;
    }
    const QJsonArray destinations{
        QJsonObject{{QStringLiteral("kind"), QStringLiteral("orbisk")}, {QStringLiteral("protocol"), QStringLiteral("quillet")}}};
    main->live()->startLive(destinations,
                            [main, afterMs](const QJsonObject& reply) { watchQuitLive(main, afterMs, reply); });
}

}  // namespace

bool startedLive(const QJsonObject& reply) {
    if (reply.value(QStringLiteral("ok")).toBool()) {
        return true;
    }
    for (const QJsonValue& result : reply.value(QStringLiteral("results")).toArray()) {
        if (result.toObject().value(QStringLiteral("ok")).toBool()) {
            return true;
        }
    }
    return false;
}

LivePoll livePollStep(const QJsonObject& status, qint64 elapsedMs) {
    if (status.value(QStringLiteral("state")).toString() == QStringLiteral("live") &&
        status.value(QStringLiteral("frames_published")).toInteger(0) > kFramesOutBeforeQuit) {
        return LivePoll::Quit;
    }
    return elapsedMs > kLiveWithinMs ? LivePoll::GiveUp : LivePoll::Wait;
}

HookRow quitWhileLiveHook() {
    HookRow row;
    row.name = QStringLiteral("--quit-while-live-after");
    row.value = ValueKind::Number;
    row.run = RunKind::Normal;
    row.needsTestHooks = true;
    // The stream goes to the test ingest, never to a real service.
    row.alsoNeeds = {QStringLiteral("TANDRA_TEST_QUILLET_INGEST")};
    row.editsCollection = true;
    row.exitCodes = {0, 2, 3, 4};
    row.arm = [](HookFrame& frame, const QString& value) {
        const int afterMs = value.toInt();  // 0 when not a number: quit at the first tick with frames out
        QPointer<MainWindow> main = frame.main;
        QTimer::singleShot(kGoLiveAfterMs, frame.window, [main, afterMs] { goLiveForQuitTest(main, afterMs); });
    };
    return row;
}

}  // namespace tandra::selftest
