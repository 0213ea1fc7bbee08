#include "selftest/harness/check_verdicts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QPixmap>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include "core/core_client.h"
#include "ffi/tandra_core.h"

namespace tandra::selftest {
namespace {

constexpr int kWaitSliceMs = 10;
constexpr int kRaidStepFailed = 4;

}  // namespace

void recordMultiSelectStep(bool& ok, bool passed, const QString& step) {
    if (!passed) {
        qWarning().noquote() << "multi-select: failed:" << step;
    }
    ok = ok && passed;
}

int reportRaidStepFailure(const QString& message) {
    std::fprintf(stderr, "raid-step: FAIL %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    return kRaidStepFailed;
}

void waitPumpingEvents(int ms) {
    const int rounds = ms / kWaitSliceMs;
    for (int round = 0; round < rounds; ++round) {
        QCoreApplication::processEvents();
        QThread::msleep(kWaitSliceMs);
    }
}

QJsonObject jsonObjectOf(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text != nullptr ? text : "")).object();
}

QJsonObject readCoreReply(char* text) {
    const QJsonObject object = jsonObjectOf(text);
    if (text != nullptr) {
        core_free_string(text);
    }
    return object;
}

QJsonObject raidStatus() {
    return readCoreReply(core_raid_request("status", "{}"));
}

void snapshotModalDialog(bool& saved, const QString& path) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
        return;
    }
    saved = dialog->grab().save(path);
    dialog->reject();
}

void reportRefusals(CoreClient& client, QObject* context, const QString& prefix) {
    QObject::connect(&client, &CoreClient::commitRejected, context, [prefix](const QString& message) {
        qWarning().noquote() << prefix + QStringLiteral(": refused:") << message;
    });
}

int viewerMixScrollVerdict(int before, int after, int maximum) {
    const bool held = std::abs(after - before) <= 2;
    std::printf("viewer-mix-scroll: %s (before %d, after %d, max %d)\n", held ? "ok" : "FAIL", before, after, maximum);
    std::fflush(stdout);
    return held ? 0 : 4;
}

int freshLogFail(const QString& reason) {
    qInfo().noquote() << QStringLiteral("fresh-log-check: FAIL ") + reason;
    return 1;
}

void checkAskedOnce(int asked, QStringList& failures, const std::function<void(int step)>& next) {
    if (asked == 1) {
        if (next) {
            next(0);
        }
        return;
    }
    failures << QStringLiteral("the closed dialog was asked again by itself (%1 times)").arg(asked);
    reportChooseAgainFailures(failures);
}

void reportChooseAgainFailures(const QStringList& failures) {
    if (failures.isEmpty()) {
        return;
    }
    QString text = QStringLiteral("choose-again: FAIL");
    for (const QString& failure : failures) {
        text += QStringLiteral("\n  ") + failure;
    }
    qInfo().noquote() << text;
}

}  // namespace tandra::selftest
