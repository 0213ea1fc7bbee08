// The window's side of live recovery: the record of what is live, going live again after a crash,
// the offer to after a stop while live, and the notices that say how it went.

#include "window/live/live_control.h"
#include "window/live/live_control_shared.h"
#include "window/live/on_air.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

#include "core/core_client.h"
#include "diagnostics/crash_setup.h"
#include "diagnostics/restart_guard.h"
#include "window/live/live_recovery.h"
#include "window/main_window.h"
#include "window/notices/notice_center.h"

namespace tandra {
using namespace livecontrol;

namespace {

QString destinationCount(qsizetype count) {
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("destination")
                                                             : QStringLiteral("destinations"));
}

QString recordId(const QJsonObject& record) {
    const QJsonValue dest = record.value(QStringLiteral("dest"));
    if (dest.isString() && !dest.toString().isEmpty()) {
        return dest.toString();
    }
    if (dest.isObject()) {
        return dest.toObject().value(QStringLiteral("id")).toString();
    }
    return record.value(QStringLiteral("kind")).toString() == QLatin1String("orbisk")
               ? QStringLiteral("orbisk")
               : QStringLiteral("custom");
}

}  // namespace

void LiveControl::writeLiveRecovery(const QJsonArray& records) {
    if (recoveryPath_.isEmpty()) {
        return;
    }
    QJsonArray stripped;
    for (const QJsonValue& one : records) {
        stripped.append(liverecovery::stripDestination(one.toObject()));
    }
    recovery_.live = true;
    recovery_.since = QDateTime::currentMSecsSinceEpoch();
    recovery_.collection = core_.folder();
    recovery_.destinations = stripped;
    recovery_.programScene = core_.readers().programScene();
    recovery_.onAir = liverecovery::onAirSnapshot(core_.readers());
    if (!liverecovery::save(recoveryPath_, recovery_)) {
        qWarning().noquote() << "live recovery: couldn't write" << recoveryPath_;
    }
    updateRecoveryArming();
}

void LiveControl::updateRecoveryArming() {
    const bool wanted = liverecovery::shouldRestart(recovery::restartEnabled(), recovery_,
                                                    QDateTime::currentMSecsSinceEpoch());
    const bool possible = crash::armRestart(wanted, {QStringLiteral("--recovered-from-crash")});
    const bool armed = wanted && possible;
    if (wanted && !possible && !cantRestartNoted_) {
        cantRestartNoted_ = true;
        qInfo().noquote() << "live recovery: Studio can't restart itself after a crash here"
                          << (qEnvironmentVariableIsSet("FLATPAK_ID")
                                  ? QStringLiteral("(inside Flatpak, the sandbox ends with a crashed Studio)")
                                  : QStringLiteral("(no crash helper)"));
    }
    if (armed != recoveryArmed_) {
        recoveryArmed_ = armed;
        qInfo().noquote() << (armed ? "live recovery: armed (a crash now restarts Studio and goes live again)"
                                    : "live recovery: not armed (a crash now restarts nothing)");
    }
}

void LiveControl::recoveryToggled(bool on) {
    qInfo().noquote() << "live recovery: after a crash while live, Studio"
                      << (on ? "restarts and goes live again" : "stays closed");
    updateRecoveryArming();
}

void LiveControl::addToLiveRecovery(const QJsonArray& records, const QJsonArray& started) {
    if (!recovery_.live) {
        return;
    }
    bool added = false;
    for (const QJsonValue& one : records) {
        const QJsonObject record = one.toObject();
        if (started.contains(QJsonValue(recordId(record)))) {
            recovery_.destinations.append(liverecovery::stripDestination(record));
            added = true;
        }
    }
    if (added) {
        liverecovery::save(recoveryPath_, recovery_);
        updateRecoveryArming();
    }
}

void LiveControl::endLiveRecovery() {
    if (!recovery_.live) {
        return;
    }
    recovery_.live = false;
    recovery_.destinations = QJsonArray();
    recovery_.programScene.clear();
    recovery_.onAir = QJsonObject();
    if (!liverecovery::save(recoveryPath_, recovery_)) {
        qWarning().noquote() << "live recovery: couldn't write" << recoveryPath_;
    }
    updateRecoveryArming();
}

void LiveControl::forgetRecoveryDestination(const QString& liveId) {
    if (!recovery_.live) {
        return;
    }
    QJsonArray kept;
    for (const QJsonValue& one : recovery_.destinations) {
        if (recordId(one.toObject()) != liveId) {
            kept.append(one);
        }
    }
    if (kept.size() != recovery_.destinations.size()) {
        recovery_.destinations = kept;
        liverecovery::save(recoveryPath_, recovery_);
        updateRecoveryArming();
    }
}

void LiveControl::refreshRecoveryOnAir() {
    if (!recovery_.live) {
        return;
    }
    const QString scene = core_.readers().programScene();
    const QJsonObject onAir = liverecovery::onAirSnapshot(core_.readers());
    if (scene != recovery_.programScene || onAir != recovery_.onAir) {
        recovery_.programScene = scene;
        recovery_.onAir = onAir;
        liverecovery::save(recoveryPath_, recovery_);
    }
}

void LiveControl::putBackOnAir(const liverecovery::State& state, const QString& label) {
    QJsonArray commands = liverecovery::putBackCommands(state.onAir, core_.readers());
    if (state.onAir.isEmpty()) {
        // A record of an older studio holds the main program scene alone.
        const QString canvas = core_.readers().mainCanvas().value(QStringLiteral("id")).toString();
        const QString scene = state.programScene;
        if (!scene.isEmpty() && !canvas.isEmpty() && scene != core_.readers().programScene()) {
            commands.append(QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", scene}});
        }
    }
    if (commands.isEmpty()) {
        return;
    }
    const bool committed = core_.transact(label, commands);
    qInfo().noquote() << "live recovery: put back what was on air" << compact(commands)
                      << (committed ? QString() : QStringLiteral("(refused)"));
}

void LiveControl::checkRecoveryAtStart() {
    if (std::exchange(recoveryChecked_, true) || recoveryPath_.isEmpty()) {
        return;
    }
    const auto loaded = liverecovery::load(recoveryPath_);
    if (!loaded) {
        qWarning().noquote() << "live recovery:" << loaded.error();
        return;
    }
    const liverecovery::State& state = *loaded;
    recovery_.recoveries = state.recoveries;
    if (!state.live || state.destinations.isEmpty()) {
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString crashTime = liverecovery::timeText(crash::previousCrashTime());
    if (liverecovery::isCrashRestart()) {
        if (liverecovery::shouldRestart(recovery::restartEnabled(), state, now)) {
            recoverLive(state);
            return;
        }
        // Not going live again: the record ends, and the user hears why.
        recovery_ = state;
        endLiveRecovery();
        const liverecovery::Outcome outcome = recovery::restartEnabled()
                                                  ? liverecovery::Outcome::tooManyRestarts
                                                  : liverecovery::Outcome::restartOff;
        recoveryFollowUp_ = [this, outcome, crashTime] {
            showRecoveryNotice(liverecovery::noticeTitle(outcome),
                               liverecovery::noticeText(outcome, crashTime, 0, false, false), false);
        };
        return;
    }
    if (crash::previousCrashTime() > 0) {
        // It crashed while live and wasn't restarted: off by choice, or it couldn't.
        recovery_ = state;
        endLiveRecovery();
        const liverecovery::Outcome outcome = recovery::restartEnabled()
                                                  ? liverecovery::Outcome::couldNotRestart
                                                  : liverecovery::Outcome::restartOff;
        recoveryFollowUp_ = [this, outcome, crashTime] {
            showRecoveryNotice(liverecovery::noticeTitle(outcome),
                               liverecovery::noticeText(outcome, crashTime, 0, false, false), false);
        };
        return;
    }
    // The stop time is the record's, read now: the offer may come after the record was touched.
    const qint64 stoppedAt = QFileInfo(recoveryPath_).lastModified().toMSecsSinceEpoch();
    recoveryFollowUp_ = [this, state, stoppedAt] { offerLiveAgain(state, stoppedAt); };
}

void LiveControl::showRecoveryFollowUp() {
    checkRecoveryAtStart();
    if (const std::function<void()> followUp = std::exchange(recoveryFollowUp_, nullptr)) {
        followUp();
    }
}

void LiveControl::recoverLive(const liverecovery::State& state) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    recovery_ = state;
    recovery_.recoveries = liverecovery::recentRestarts(state.recoveries, now);
    recovery_.recoveries.append(now);
    liverecovery::save(recoveryPath_, recovery_);
    updateRecoveryArming();
    putBackOnAir(state, tr("Back on air after the crash"));
    qInfo().noquote() << "live recovery: on air:"
                      << core_.readers().displayName(core_.readers().programScene());
    recovering_ = true;
    qInfo().noquote() << "live recovery: going live again to"
                      << destinationCount(state.destinations.size());
    goLiveAgain(state.destinations);
}

void LiveControl::goLiveAgain(const QJsonArray& destinations) {
    const QJsonArray records = liverecovery::keepStreamInfo(destinations);
    bool service = false;
    for (const QJsonValue& one : records) {
        service = service || one.toObject().value(QStringLiteral("kind")).toString() == QLatin1String("orbisk");
    }
    if (!service) {
        startLive(records, {});
        return;
    }
    // The service's stream goes on under the same account: its state first.
    withAccountState([this, records] { startLive(records, {}); });
}

void LiveControl::offerLiveAgain(const liverecovery::State& state, qint64 stopTimeMs) {
    const QString question = liverecovery::offerText(liverecovery::timeText(stopTimeMs));
    qInfo().noquote() << "live recovery: Studio was stopped while live (no end line, no crash); "
                         "offering to go live again to"
                      << destinationCount(state.destinations.size());
    auto* box = new QMessageBox(QMessageBox::Question, tr("You were live"), question,
                                QMessageBox::NoButton, &window_);
    box->setObjectName(QStringLiteral("GoLiveAgainOffer"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setInformativeText(tr("The same destinations, on the scene that was on air. Stream info "
                               "is left as it is on every platform."));
    QPushButton* again = box->addButton(tr("Go live again"), QMessageBox::AcceptRole);
    again->setObjectName(QStringLiteral("GoLiveAgain"));
    box->addButton(tr("Not now"), QMessageBox::RejectRole);
    connect(box, &QMessageBox::buttonClicked, this, [this, state, again](QAbstractButton* clicked) {
        if (clicked != again) {
            qInfo().noquote() << "live recovery: go live again: not now";
            // The stream it offered is over: the record ends.
            recovery_ = state;
            endLiveRecovery();
            return;
        }
        if (isLiveOrStarting()) {
            return;
        }
        qInfo().noquote() << "live recovery: go live again: pressed";
        putBackOnAir(state, tr("Back on air"));
        goLiveAgain(state.destinations);
    });
    box->show();
    box->raise();
    window_.showToast(question, 15000);
}

void LiveControl::showRecoveryNotice(const QString& title, const QString& body, bool information) {
    qInfo().noquote() << "live recovery:" << QString(body).replace(QLatin1Char('\n'), QLatin1Char(' '));
    auto* box = new QMessageBox(information ? QMessageBox::Information : QMessageBox::Warning, title,
                                body, QMessageBox::Ok, &window_);
    box->setObjectName(QStringLiteral("CrashRecoveryNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    box->raise();
    QApplication::alert(&window_, 0);
    window_.showToast(body.section(QLatin1Char('\n'), 0, 0), 15000);
    if (!information) {
        center()->destinationStopped(QString(), title);
    }
}

}  // namespace tandra
