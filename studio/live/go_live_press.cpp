#include "live/go_live_press.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace tandra::golive {
namespace {

const char* const kSkipKey = "streamInfo/skipOnGoLive";

// A reason as a sentence: a full stop unless it already ends in one or in an ellipsis.
QString sentence(const QString& reason) {
    if (reason.endsWith(QLatin1Char('.')) || reason.endsWith(QChar(0x2026))) {
        return reason;
    }
    return reason + QLatin1Char('.');
}

}  // namespace

Press::Press(Hooks hooks, Ui ui, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), ui_(std::move(ui)) {
    hasStreamInfo_ = static_cast<bool>(hooks_.saveStreamInfo);
}

void Press::press() {
    if (pending_ != 0) {
        return;
    }
    if (!hasStreamInfo_) {
        confirm(QStringLiteral("no stream info to save"));
        return;
    }
    if (hooks_.skipStreamInfo && hooks_.skipStreamInfo()) {
        confirm(QStringLiteral("\"Don't update stream info when going live\" is on, nothing sent"));
        return;
    }
    if (hooks_.streamInfoRead && !hooks_.streamInfoRead()) {
        confirm(QStringLiteral("stream info not read yet, kept as the platforms have it"));
        return;
    }
    if (hooks_.anySavesToLit && !hooks_.anySavesToLit()) {
        confirm(QStringLiteral("no Saves to logo lit, stream info kept as is"));
        return;
    }
    const QString blocker = hooks_.saveBlocker ? hooks_.saveBlocker() : QString();
    if (!blocker.isEmpty()) {
        if (blocker == lastBlocker_) {
            // The same reason twice: the user chose to go live with what the platforms have.
            confirm(QStringLiteral("stream info not saved, kept as the platforms have it"));
            return;
        }
        lastBlocker_ = blocker;
        qInfo().noquote() << "go live: stream info can't be saved yet:" << blocker;
        ui_.setBusy(false);
        ui_.showStatus(
            tr("%1 Press Go live again to go live with what the platforms already have.")
                .arg(sentence(blocker)));
        return;
    }
    lastBlocker_.clear();
    const std::uint64_t token = ++attempt_;
    pending_ = token;
    ui_.setBusy(true);
    ui_.showStatus(tr("Updating the stream info…"));
    qInfo().noquote() << "go live: saving the stream info first";
    QTimer::singleShot(deadlineMs_, this, [this, token] { expire(token); });
    QPointer<Press> self(this);
    hooks_.saveStreamInfo([self, token](const QJsonObject& reply) {
        if (self) {
            self->answered(token, reply);
        }
    });
}

void Press::confirm(const QString& reason) {
    qInfo().noquote() << "go live: confirmed," << reason;
    ui_.proceed();
}

void Press::fail(const QString& message) {
    pending_ = 0;
    // Given up for this window: the next press goes live without saving.
    hasStreamInfo_ = false;
    ui_.setBusy(false);
    ui_.showStatus(
        tr("%1 Press Go live again to go live with what the platforms already have.").arg(message));
}

void Press::expire(std::uint64_t token) {
    if (token != pending_) {
        return;
    }
    qWarning().noquote() << "go live: the stream info didn't answer in"
                         << QString::number(deadlineMs_ / 1000.0) + QLatin1Char('s');
    fail(tr("The stream info didn't finish saving (no answer in %1 s).")
             .arg(std::max(1, deadlineMs_ / 1000)));
}

void Press::answered(std::uint64_t token, const QJsonObject& reply) {
    if (token != pending_) {
        qInfo().noquote() << "go live: the stream info answered after the deadline; left as is";
        return;
    }
    pending_ = 0;
    if (reply.value(QStringLiteral("cancelled")).toBool()) {
        qInfo().noquote() << "go live: category choice cancelled";
        ui_.setBusy(false);
        ui_.showStatus(QString());
        return;
    }
    for (auto it = reply.begin(); it != reply.end(); ++it) {
        for (const QJsonValue& note : it.value().toObject().value(QStringLiteral("notes")).toArray()) {
            if (note.toString() != QLatin1String("already set")) {
                qInfo().noquote() << "go live:" << it.key() + QLatin1Char(':') << note.toString();
            }
        }
    }
    const QJsonObject orbisk = reply.value(QStringLiteral("orbisk")).toObject();
    if (!reply.contains(QStringLiteral("orbisk")) || orbisk.contains(QStringLiteral("ok"))) {
        confirm(QStringLiteral("stream info saved"));
        return;
    }
    QString why = orbisk.value(QStringLiteral("error")).toString().trimmed();
    if (why.isEmpty()) {
        why = tr("it gave no reason");
    }
    while (why.endsWith(QLatin1Char('.'))) {
        why.chop(1);
    }
    qWarning().noquote() << "go live: Orbisk didn't take the stream info:" << why;
    fail(tr("Orbisk didn't take the stream info: %1.").arg(why));
}

bool skipOnGoLive() {
    return QSettings().value(QLatin1String(kSkipKey), false).toBool();
}

void setSkipOnGoLive(bool skip) {
    QSettings().setValue(QLatin1String(kSkipKey), skip);
}

}  // namespace tandra::golive
