#include "window/live/live_control.h"
#include "window/live/live_control_shared.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include "chat/raids/raid_dialog.h"
#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/core_string.h"
#include "diagnostics/crash_setup.h"
#include "diagnostics/quit_watchdog.h"
#include "diagnostics/shutdown.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "window/header_bar.h"
#include "window/live/destinations.h"
#include "window/live/live_recovery.h"
#include "window/live/encoder_options.h"
#include "window/live/end_plan.h"
#include "window/live/live_offers.h"
#include "live/go_live_dialog.h"
#include "live/info/stream_manager_dialog.h"
#include "window/live/stream_delay_dialog.h"
#include "window/live/recording_text.h"
#include "window/main_window.h"
#include "window/notices/notice_center.h"

namespace tandra {
namespace {

// "M:SS" below an hour, else "H:MM:SS".
QString elapsedText(qint64 seconds) {
    if (seconds < 3600) {
        return recordingtext::length(seconds);
    }
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The live status's entries: its "canvases", or the object itself when it has none.
QJsonArray liveEntries(const QJsonObject& status) {
    const QJsonArray canvases = status.value(QStringLiteral("canvases")).toArray();
    if (!canvases.isEmpty()) {
        return canvases;
    }
    return status.isEmpty() ? QJsonArray() : QJsonArray{status};
}

// Every frame an entry's viewers lost so far (on the way out of the encoder and to the server).
qint64 lostFramesOf(const QJsonObject& entry) {
    return static_cast<qint64>(entry.value(QStringLiteral("lost_frames")).toDouble());
}

// A destination's late start: its stream delay's own wait doesn't count.
std::optional<recordingtext::LateStart> lateStartOf(const QJsonObject& entry) {
    return recordingtext::lateStart(
        entry, static_cast<qint64>(entry.value(QStringLiteral("delay_secs")).toDouble()) * 1000);
}

// A loss note's words without its figures ("Slow: the encoder skipped % of frames", "Slow: the
// canvas drew only  of  fps").
QString lossWords(const QString& note) {
    static const QRegularExpression figure(QStringLiteral("[0-9]+(\\.[0-9]+)?"));
    return QString(note).remove(figure);
}

}  // namespace

using namespace livecontrol;

// ---- Going live ----

QJsonObject LiveControl::liveStatus() const {
    return answerOf(core_live_status(core_.handle()));
}

QJsonArray LiveControl::destinationsToStart() const {
    const destinations::Context context{accountName_, core_.readers().mainCanvas(),
                                        core_.readers().activeVerticalCanvas()};
    return destinations::toStart(context);
}

bool LiveControl::isLive() const {
    const QString state = liveStatus().value(QStringLiteral("state")).toString();
    return !state.isEmpty() && state != QLatin1String("stopped") && state != QLatin1String("refused");
}

bool LiveControl::isLiveOrStarting() const {
    return starting_ || stopping_ || isLive();
}

void LiveControl::toggleLive(bool on) {
    if (starting_) {
        qInfo().noquote() << "go live: pressed while the stream is still starting";
        bar_.setLive(true, tr("Starting…"), tr("Connecting to the server"), false);
        window_.showToast(tr("Still going live: waiting for the server to answer."), 6000);
        return;
    }
    if (!on || isLive()) {
        bar_.setLive(true, bar_.property("liveText").toString(), QString(),
                     lastLiveState_ == QLatin1String("reconnecting"));
        QMenu menu(&window_);
        fillLiveMenu(&menu, liveStatus());
        auto* button = bar_.findChild<QToolButton*>(QStringLiteral("LiveButton"));
        const QPoint at = button ? button->mapToGlobal(QPoint(button->width() - menu.sizeHint().width(),
                                                              button->height() + 4))
                                 : QCursor::pos();
        menu.exec(at);
        return;
    }
    if (!renderer()) {
        bar_.setLive(false, {}, {}, false);
        window_.showToast(
            tr("Going live needs the GPU preview, which isn't available on this computer."), 8000);
        return;
    }
    // The account's state first: the service is offered only signed in.
    withAccountState([this] { openGoLiveWindow(); });
}

void LiveControl::openGoLiveWindow() {
    if (auto* open = window_.findChild<GoLiveDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        open->raise();
        open->activateWindow();
        return;
    }
    const QJsonArray records = destinationsToStart();
    if (records.isEmpty()) {
        qInfo().noquote() << "go live: no destination on; the Destinations menu";
        bar_.setLive(false, {}, {}, false);
        window_.showToast(tr("Turn on a destination first."), 6000);
        showDestinations(bar_.findChild<QToolButton*>(QStringLiteral("AccountButton")));
        return;
    }
    QStringList names;
    for (const QJsonValue& one : records) {
        names.append(destinations::recordName(one.toObject()));
    }
    qInfo().noquote() << "go live: the Go live window for" << names.join(QStringLiteral(", "))
                      << (accountName_.isEmpty() ? QStringLiteral("(not signed in to Orbisk)")
                                                 : QString());
    // The button stays off while the window is up: nothing is starting yet.
    bar_.setLive(false, {}, {}, false);
    auto* dialog = new GoLiveDialog(records, &window_);
    const int answer = dialog->exec();
    const QJsonArray chosen = dialog->chosenDestinations();
    // The window counted these out for their missing keys, and the user went live without them.
    QStringList goneWithoutKey;
    for (int i = 0; i < records.size(); ++i) {
        if (dialog->isChosen(i) && dialog->keyMissing(i)) {
            goneWithoutKey.append(dialog->chosenDestination(i).value(QStringLiteral("dest")).toString());
        }
    }
    delete dialog;
    if (answer != QDialog::Accepted || chosen.isEmpty()) {
        qInfo().noquote() << "go live: the Go live window was closed without going live";
        return;
    }
    const QStringList on = destinations::on();
    liveLabel_ = on.isEmpty() ? QString() : destinations::remoteId(on.first());
    agreedWithoutKey_ = goneWithoutKey;
    startLive(chosen, {});
}

void LiveControl::startLive(const QJsonArray& records,
                            std::function<void(const QJsonObject&)> completion) {
    const QStringList agreedWithoutKey = std::exchange(agreedWithoutKey_, {});
    TandraRenderer* drawing = renderer();
    if (!drawing || records.isEmpty()) {
        const QJsonObject reply{{"error", drawing ? tr("nothing to start")
                                                  : tr("Going live needs the GPU preview")}};
        if (completion) {
            completion(reply);
        }
        bar_.setLive(false, {}, {}, false);
        return;
    }
    starting_ = true;
    bar_.setLive(true, tr("Starting…"), tr("Connecting to the server"), false);
    QStringList names;
    for (const QJsonValue& one : records) {
        names.append(destinations::recordName(one.toObject()));
    }
    qInfo().noquote() << "go live: starting" << names.join(QStringLiteral(", "));
    const int seq = ++startSeq_;
    QTimer::singleShot(kStartNoticeMs, this, [this, seq] {
        if (starting_ && startSeq_ == seq) {
            qWarning().noquote() << "go live: no answer from the start in 30 s; still waiting";
            window_.showToast(tr("Still connecting: the server hasn't answered in 30 seconds."),
                              15000);
        }
    });
    QSettings settings;
    const bool keepInfo = settings.value(QStringLiteral("streamInfo/skipOnGoLive"), false).toBool();
    const QJsonObject options = encoderOptions();
    const QJsonObject x264 = options.value(QStringLiteral("x264")).toObject();
    const QString encoder = options.value(QStringLiteral("encoder")).toString();
    const int delay = streamDelaySecs();
    QJsonArray completed;
    for (const QJsonValue& one : records) {
        QJsonObject made = one.toObject();
        if (keepInfo) {
            made.insert(QStringLiteral("stream_info"), QStringLiteral("keep"));
        }
        if (delay > 0) {
            made.insert(QStringLiteral("delay_secs"), delay);
        }
        if (!encoder.isEmpty()) {
            made.insert(QStringLiteral("encoder"), encoder);
        }
        if (!x264.isEmpty()) {
            made.insert(QStringLiteral("x264"), x264);
        }
        completed.append(made);
    }
    TandraCore* handle = core_.handle();
    const QByteArray text = compact(completed);
    offThread(
        this, handle,
        [handle, drawing, text, agreedWithoutKey] {
            QJsonObject reply = answerOf(core_live_start(handle, drawing, text.constData()));
            const QJsonArray results = reply.value(QStringLiteral("results")).toArray();
            bool started = false;
            for (const QJsonValue& one : results) {
                started = started || one.toObject().value(QStringLiteral("ok")).toBool();
            }
            QStringList errors;
            QJsonArray needsKey;
            for (const QJsonValue& one : results) {
                const QJsonObject result = one.toObject();
                const bool keyless = result.value(QStringLiteral("needs_key")).toBool();
                // Live elsewhere, a destination the user chose to go without says nothing more.
                if (started && keyless &&
                    agreedWithoutKey.contains(result.value(QStringLiteral("dest")).toString())) {
                    continue;
                }
                if (!result.value(QStringLiteral("ok")).toBool()) {
                    errors.append(result.value(QStringLiteral("error")).toString());
                }
                if (keyless) {
                    needsKey.append(result);
                }
            }
            if (!started) {
                reply = QJsonObject{{"error", errors.isEmpty()
                                                  ? reply.value(QStringLiteral("error")).toString()
                                                  : errors.join(QStringLiteral("; "))}};
            }
            // What the completion needs rides in the answer object.
            return QJsonObject{{"reply", reply},
                               {"errors", QJsonArray::fromStringList(errors)},
                               {"needs_key", needsKey},
                               {"started", started}};
        },
        [this, completion, completed](const QJsonObject& packed) {
            QStringList errors;
            for (const QJsonValue& one : packed.value(QStringLiteral("errors")).toArray()) {
                errors.append(one.toString());
            }
            liveStarted(packed.value(QStringLiteral("reply")).toObject(), errors,
                        packed.value(QStringLiteral("needs_key")).toArray(),
                        packed.value(QStringLiteral("started")).toBool(), completion, completed);
        });
}

void LiveControl::liveStarted(const QJsonObject& reply, const QStringList& errors,
                              const QJsonArray& needsKey, bool started,
                              const std::function<void(const QJsonObject&)>& completion,
                              const QJsonArray& records) {
    lastAnswer_ = reply;
    if (completion) {
        completion(reply);
    }
    starting_ = false;
    const QString error = reply.value(QStringLiteral("error")).toString();
    if (started && !errors.isEmpty()) {
        qWarning().noquote() << "go live: live, but not everywhere:" << errors.join(QStringLiteral("; "));
    } else if (started) {
        qInfo().noquote() << "go live: live";
    } else {
        qWarning().noquote() << "go live: couldn't go live:" << error;
    }
    if (!started && recovering_) {
        recovering_ = false;
        endLiveRecovery();
        showRecoveryNotice(tr("Studio restarted after a crash"),
                           tr("Studio crashed at %1 and restarted, but couldn't go live again: %2\n\nPress "
                              "Go live to try again. The crash report is in Help › Show Log Files.")
                               .arg(liverecovery::timeText(crash::previousCrashTime()), error),
                           false);
    }
    if (!started) {
        liveLabel_.clear();
        publishRemoteState();
        bar_.setLive(false, {}, {}, false);
        center()->destinationStopped(QString(), error);
        if (completion) {
            window_.showToast(tr("Couldn't go live: %1").arg(error), 10000);
        } else {
            askForKeys(error, needsKey, false);
        }
        emit liveChanged();
        return;
    }
    if (needsKey.isEmpty() || completion) {
        if (!errors.isEmpty()) {
            window_.showToast(
                tr("Couldn't start every destination: %1").arg(errors.join(QStringLiteral("; "))),
                10000);
        }
    } else {
        askForKeys(errors.join(QStringLiteral("; ")), needsKey, true);
    }
    for (const QString& one : errors) {
        center()->destinationStopped(QString(), one);
    }
    QStringList names;
    for (const QJsonValue& one : records) {
        names.append(destinations::recordName(one.toObject()));
    }
    center()->liveStarted(names.join(QStringLiteral(", ")));
    writeLiveRecovery(records);
    if (recovering_) {
        recovering_ = false;
        bool service = false;
        for (const QJsonValue& one : records) {
            service = service ||
                      one.toObject().value(QStringLiteral("kind")).toString() == QLatin1String("orbisk");
        }
        showRecoveryNotice(liverecovery::noticeTitle(liverecovery::Outcome::liveAgain),
                           liverecovery::noticeText(liverecovery::Outcome::liveAgain,
                                                    liverecovery::timeText(crash::previousCrashTime()),
                                                    static_cast<int>(recovery_.recoveries.size()), false,
                                                    service),
                           true);
    }
    publishRemoteState();
    lastLiveState_.clear();
    refusedTold_.clear();
    encoderTold_.clear();
    lateTold_.clear();
    liveEncoderRestartsSeen_ = 0;
    if (!liveTimer_) {
        liveTimer_ = new QTimer(this);
        liveTimer_->setInterval(kLivePollMs);
        connect(liveTimer_, &QTimer::timeout, this, &LiveControl::refreshLive);
    }
    liveTimer_->start();
    refreshLive();
    emit liveChanged();
}

void LiveControl::tellOnce(const QString& key, const QString& text, int msec) {
    if (encoderTold_.contains(key)) {
        return;
    }
    encoderTold_.append(key);
    window_.showToast(text, msec);
}

void LiveControl::refreshLive() {
    if (starting_) {
        return;
    }
    const QJsonObject status = liveStatus();
    if (status.isEmpty()) {
        if (liveTimer_ && liveTimer_->isActive()) {
            liveEnded();
        }
        return;
    }
    const QString state = status.value(QStringLiteral("state")).toString();
    const QJsonArray canvases = status.value(QStringLiteral("canvases")).toArray();
    streamDelay_ = status.value(QStringLiteral("delay_secs")).toInt();
    // Every status read counts: a destination that stopped on its own still lost what it lost.
    lastLiveStatus_ = recordingtext::withRunLosses(lastLiveStatus_, status);
    if (state == QLatin1String("stopping") || ending_) {
        ending_ = true;
        // Until the core has moved the stream to its delay's end, the delay itself is what's left.
        showEnding(status.contains(QStringLiteral("stopping_in"))
                       ? status.value(QStringLiteral("stopping_in")).toInt()
                       : endingSecs_);
        if (state == QLatin1String("stopped")) {
            liveEnded();
        }
        return;
    }
    QString where = status.value(QStringLiteral("destination")).toString();
    if (canvases.size() >= 2) {
        QStringList parts;
        for (const QJsonValue& one : canvases) {
            const QJsonObject entry = one.toObject();
            const QString name = entry.value(QStringLiteral("destination")).toString();
            parts.append(entry.value(QStringLiteral("canvas")).toString() == QLatin1String("vertical")
                             ? tr("%1 (vertical)").arg(name)
                             : name);
        }
        where = parts.join(QStringLiteral(" + "));
        if (state != QLatin1String("refused") && state != QLatin1String("stopped")) {
            for (const QJsonValue& one : canvases) {
                const QJsonObject entry = one.toObject();
                const QString entryState = entry.value(QStringLiteral("state")).toString();
                const QString name = entry.value(QStringLiteral("destination")).toString();
                const QString entryError = entry.value(QStringLiteral("error")).toString();
                const bool refused = entryState == QLatin1String("refused");
                if ((refused || (entryState == QLatin1String("stopped") && !entryError.isEmpty())) &&
                    !refusedTold_.contains(name)) {
                    refusedTold_.append(name);
                    center()->destinationStopped(name, entryError);
                    window_.showToast((refused ? tr("%1 refused the stream: %2")
                                               : tr("%1 stopped streaming: %2"))
                                          .arg(name, entryError),
                                      12000);
                }
            }
        }
    }
    const QString error = status.value(QStringLiteral("error")).toString();
    if (state == QLatin1String("refused") || (state == QLatin1String("stopped") && !error.isEmpty())) {
        center()->destinationStopped(where, error);
        stopLive();
        window_.showToast((state == QLatin1String("refused") ? tr("%1 refused the stream: %2")
                                                              : tr("%1 stopped streaming: %2"))
                              .arg(where, error),
                          12000);
        return;
    }
    const QString fellBack = status.value(QStringLiteral("encoder_fell_back_from")).toString();
    const QString skipped = status.value(QStringLiteral("encoder_skipped_hardware")).toString();
    const QString stalled = status.value(QStringLiteral("encoder_stalled")).toString();
    if (!fellBack.isEmpty()) {
        tellOnce(QStringLiteral("fell_back"),
                 tr("Your graphics card's encoder (%1) didn't start, so Tandra Studio switched to "
                    "software encoding (x264). You're live. It starts on software encoding next "
                    "time too; Settings › Graphics cards can try the card again.")
                     .arg(fellBack),
                 15000);
    } else if (!skipped.isEmpty()) {
        tellOnce(QStringLiteral("skipped"),
                 tr("Streaming with software encoding (x264): your graphics card's encoder (%1) "
                    "didn't start last time. Settings › Graphics cards can try the card again.")
                     .arg(skipped),
                 10000);
    } else if (!stalled.isEmpty()) {
        tellOnce(QStringLiteral("stalled"),
                 tr("The video encoder stopped answering, so nothing is reaching %1. End the "
                    "stream and go live again with Settings › Graphics cards › Encode on set to "
                    "Software (x264).")
                     .arg(where),
                 20000);
    }
    const QString encoderError = status.value(QStringLiteral("encoder_error")).toString();
    if (!encoderError.isEmpty()) {
        stopLive();
        window_.showToast(tr("The stream stopped: %1").arg(encoderError), 15000);
        return;
    }
    const qint64 restarts = static_cast<qint64>(status.value(QStringLiteral("encoder_restarts")).toDouble());
    if (restarts > liveEncoderRestartsSeen_) {
        liveEncoderRestartsSeen_ = restarts;
        window_.showToast(tr("The x264 encoder stopped and was restarted; you're still live. (%1)")
                              .arg(status.value(QStringLiteral("encoder_note")).toString()),
                          10000);
    }
    // A destination whose encoder can't keep up says so once, until it keeps up again.
    const QJsonArray entries = liveEntries(status);
    QStringList lostLines;
    QString lateLines;
    for (const QJsonValue& one : entries) {
        const QJsonObject entry = one.toObject();
        const QString name = entry.value(QStringLiteral("destination")).toString();
        // A destination whose first picture went out long after the click says when it began:
        // once as a toast, always in the tool tip.
        if (const std::optional<recordingtext::LateStart> late = lateStartOf(entry)) {
            lateLines += entries.size() > 1
                             ? tr("\n%1 on air since %2, %3 after Go live").arg(name, late->at, late->after)
                             : tr("\nOn air since %1, %2 after Go live").arg(late->at, late->after);
            const QString id = entry.value(QStringLiteral("destination_id")).toString();
            const QString key = id.isEmpty() ? name : id;
            if (!lateTold_.contains(key)) {
                lateTold_.append(key);
                window_.showToast(tr("%1 began %2 after Go live: its first picture went out at %3.")
                                      .arg(name.isEmpty() ? tr("The stream") : name, late->after, late->at),
                                  10000);
            }
        }
        const QString note = entry.value(QStringLiteral("lost_note")).toString();
        const qint64 lost = lostFramesOf(entry);
        if (lost > 0 && !entry.value(QStringLiteral("frames_published")).isDouble()) {
            lostLines.append(entries.size() > 1
                                 ? tr("\n%1: %2 frames dropped so far").arg(name).arg(lost)
                                 : tr("\n%1 frames dropped so far").arg(lost));
        }
        if (note.isEmpty()) {
            lostTold_.remove(name);
            continue;
        }
        lostLines.append(QStringLiteral("\n") + note);
        // Told again when a new cause comes (the encoder, the way to the server), not when
        // only its share changes.
        const QString words = lossWords(note);
        if (lostTold_.value(name) != words) {
            window_.showToast(note, 10000);
        }
        lostTold_.insert(name, words);
    }
    const bool reconnecting = state == QLatin1String("reconnecting");
    const QString elapsed = elapsedText(static_cast<qint64>(status.value(QStringLiteral("seconds")).toDouble()));
    QString text;
    QString tooltip;
    if (reconnecting) {
        text = tr("Reconnecting…");
        tooltip = tr("The connection to %1 dropped; trying again.").arg(where);
        const int attempt = status.value(QStringLiteral("reconnect_attempt")).toInt();
        if (attempt > 0) {
            tooltip += tr("\nReconnect attempt %1").arg(attempt);
        }
    } else if (state == QLatin1String("live")) {
        text = tr("LIVE %1").arg(elapsed);
        tooltip = tr("Live on %1 for %2").arg(where, elapsed);
        tooltip += lateLines;
        const QJsonValue loss = status.value(QStringLiteral("loss"));
        if (loss.isDouble()) {
            tooltip += tr("\nLoss %1%").arg(loss.toDouble() * 100, 0, 'f', 1);
        }
        const QJsonValue bps = status.value(QStringLiteral("send_bps"));
        if (bps.isDouble()) {
            tooltip += tr("\nSending %1 Mb/s at %2 fps")
                           .arg(bps.toDouble() / 1'000'000, 0, 'f', 1)
                           .arg(status.value(QStringLiteral("fps")).toDouble(), 0, 'f', 0);
        }
        const QJsonValue published = status.value(QStringLiteral("frames_published"));
        if (published.isDouble()) {
            tooltip += tr("\nFrames published %1, dropped %2")
                           .arg(static_cast<qint64>(published.toDouble()))
                           .arg(static_cast<qint64>(status.value(QStringLiteral("lost_frames")).toDouble()));
        }
        tooltip += lostLines.join(QString());
        pollViewers();
        tooltip += remotestate::watchingLines(serviceViewers_, otherViewers_, where);
        tooltip += tr("\nClick for its destinations and End stream");
    } else {
        text = tr("Connecting…");
        tooltip = tr("Connecting to %1").arg(where);
    }
    if (state == QLatin1String("live") && lastLiveState_ != QLatin1String("live") &&
        lastLiveState_ != QLatin1String("reconnecting")) {
        qInfo().noquote() << "live: on air to" << where;
    }
    if (state == QLatin1String("live") || reconnecting) {
        const QJsonValue loss = status.value(QStringLiteral("loss"));
        const bool struggling = reconnecting || (loss.isDouble() && loss.toDouble() >= 0.05);
        center()->streamHealth(static_cast<qint64>(status.value(QStringLiteral("lost_frames")).toDouble()),
                               struggling);
    }
    if (reconnecting && state != lastLiveState_) {
        window_.showToast(tr("The connection to %1 dropped. Studio is reconnecting.").arg(where), 6000);
    } else if (!reconnecting && lastLiveState_ == QLatin1String("reconnecting") &&
               state == QLatin1String("live")) {
        window_.showToast(tr("Back live on %1.").arg(where), 4000);
    }
    lastLiveState_ = state;
    bar_.setProperty("liveText", text);
    bar_.setLive(true, text, tooltip, reconnecting);
}

void LiveControl::liveEnded() {
    endLiveRecovery();
    stopping_ = false;
    ending_ = false;
    endingSecs_ = 0;
    stoppingIds_.clear();
    if (liveTimer_) {
        liveTimer_->stop();
    }
    lastLiveState_.clear();
    refusedTold_.clear();
    encoderTold_.clear();
    liveLabel_.clear();
    serviceViewers_ = -1;
    otherViewers_ = {};
    lastViewersPoll_ = 0;
    publishRemoteState();
    bar_.setProperty("liveText", QString());
    bar_.setLive(false, {}, {}, false);
    const QString summary = recordingtext::streamEndSummary(lastLiveStatus_);
    lastLiveStatus_ = {};
    lostTold_.clear();
    lateTold_.clear();
    window_.showToast(summary, summary == tr("Stream ended.") ? 4000 : 8000);
    center()->streamEnded();
    emit liveChanged();
}

void LiveControl::fillLiveMenu(QMenu* menu, const QJsonObject& status) {
    menu->setObjectName(QStringLiteral("LiveMenu"));
    auto* header = new QLabel((ending_ ? tr("Ending") : tr("Live on")).toUpper());
    header->setObjectName(QStringLiteral("SectionLabel"));
    header->setContentsMargins(12, 8, 12, 2);
    auto* headerAction = new QWidgetAction(menu);
    headerAction->setDefaultWidget(header);
    menu->addAction(headerAction);
    // The label shows the name as it is (plain text); the action's text, which a menu reads for
    // its mnemonics, carries each "&" doubled.
    const auto addRow = [menu](const QString& text, bool live) {
        auto* label = new QLabel(text);
        label->setObjectName(live ? QStringLiteral("LiveRow") : QStringLiteral("LiveRowTrouble"));
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(12, 4, 12, 4);
        auto* row = new QWidgetAction(menu);
        row->setObjectName(QStringLiteral("LiveRow"));
        row->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        row->setDefaultWidget(label);
        menu->addAction(row);
    };
    const QJsonArray entries = liveEntries(status);
    QMenu* reconnect = nullptr;
    for (const QJsonValue& one : entries) {
        const QJsonObject entry = one.toObject();
        const QString state = entry.value(QStringLiteral("state")).toString();
        const int attempt = entry.value(QStringLiteral("reconnect_attempt")).toInt();
        const QString error = entry.value(QStringLiteral("error")).toString();
        QString word;
        if (state == QLatin1String("live")) {
            const std::optional<recordingtext::LateStart> late = lateStartOf(entry);
            word = late ? tr("live since %1, %2 after Go live").arg(late->at, late->after) : tr("live");
        } else if (state == QLatin1String("reconnecting")) {
            word = attempt < 1 ? tr("reconnecting") : tr("reconnecting (attempt %1)").arg(attempt);
        } else if (state == QLatin1String("refused")) {
            word = tr("refused: %1").arg(error);
        } else if (state == QLatin1String("stopped")) {
            word = error.isEmpty() ? tr("stopped") : tr("stopped: %1").arg(error);
        } else if (state == QLatin1String("stopping")) {
            word = tr("ending in %1")
                       .arg(StreamDelayDialog::durationText(
                           std::max(1, entry.value(QStringLiteral("stopping_in")).toInt())));
        } else {
            word = tr("connecting");
        }
        const qint64 lost = lostFramesOf(entry);
        const bool sending = state == QLatin1String("live") || state == QLatin1String("reconnecting");
        if (lost > 0 && sending) {
            word = tr("%1, %2 frames dropped").arg(word).arg(lost);
        }
        const QString name = entry.value(QStringLiteral("destination")).toString();
        // While its viewers lose many frames, the row says why under its state.
        const QString note = entry.value(QStringLiteral("lost_note")).toString();
        if (sending && !note.isEmpty()) {
            word += QLatin1Char('\n') + recordingtext::noteOf(note, name);
        }
        const QString id = entry.value(QStringLiteral("destination_id")).toString();
        if (!id.isEmpty() && stoppingIds_.contains(id)) {
            word = tr("ending…");
        }
        addRow(name.isEmpty() ? word : tr("%1 · %2").arg(name, word),
               state == QLatin1String("live"));
        if (!ending_ && !id.isEmpty() && state != QLatin1String("refused") &&
            state != QLatin1String("stopped") && state != QLatin1String("stopping") &&
            !stoppingIds_.contains(id)) {
            if (!reconnect) {
                reconnect = new QMenu(tr("Reconnect"), menu);
                reconnect->setObjectName(QStringLiteral("Reconnect"));
            }
            const QString shown = entry.value(QStringLiteral("destination")).toString();
            QString label = shown.isEmpty() ? id : shown;
            QAction* action = reconnect->addAction(label.replace(QLatin1Char('&'), QStringLiteral("&&")));
            connect(action, &QAction::triggered, this, [this, id, shown] {
                const QByteArray text = id.toUtf8();
                const QJsonObject reply = answerOf(core_live_reconnect(core_.handle(), text.constData()));
                const QString name = shown.isEmpty() ? id : shown;
                if (reply.contains(QStringLiteral("error"))) {
                    window_.showToast(tr("Couldn't reconnect to %1: %2")
                                          .arg(name, reply.value(QStringLiteral("error")).toString()),
                                      8000);
                } else {
                    window_.showToast(tr("Reconnecting to %1. Everything else carries on.").arg(name), 5000);
                }
                refreshLive();
            });
        }
    }
    if (entries.isEmpty()) {
        addRow(tr("Connecting…"), false);
    }
    if (!ending_) {
        menu->addSeparator();
        if (reconnect) {
            menu->addMenu(reconnect);
        }
        QAction* add = menu->addAction(tr("Add destination…"));
        add->setObjectName(QStringLiteral("AddDestination"));
        connect(add, &QAction::triggered, this, [this] {
            showDestinations(bar_.findChild<QToolButton*>(QStringLiteral("AccountButton")));
        });
        // The title, category and tags can change on every platform while the stream runs.
        QAction* info = menu->addAction(tr("Stream info…"));
        info->setObjectName(QStringLiteral("StreamInfo"));
        connect(info, &QAction::triggered, this, [this] {
            StreamManagerDialog manager(&window_);
            manager.exec();
        });
        const QList<endplan::Row> plan = endplan::rows(status, accountName_);
        const QStringList raids = endplan::raidPlatforms(plan, endplan::raidCapable(plan));
        {
            QAction* raid = menu->addAction(tr("Raid…"));
            raid->setObjectName(QStringLiteral("Raid"));
            connect(raid, &QAction::triggered, this, [this, raids] {
                if (raids.isEmpty()) {
                    window_.showToast(liveoffers::noRaidText(), 4000);
                    return;
                }
                // From the menu: the raid goes out and the stream carries on.
                auto* dialog = new chat::RaidDialog(chat::RaidDialog::Mode::Live, raids, &window_);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                connect(dialog, &QDialog::finished, this, [this, dialog] {
                    if (!dialog->resultSummary().isEmpty()) {
                        window_.showToast(dialog->resultSummary(), 9000);
                    }
                });
                dialog->show();
            });
        }
    } else {
        delete reconnect;
    }
    menu->addSeparator();
    QAction* end = menu->addAction(ending_ ? tr("End it now…") : tr("End stream…"));
    end->setObjectName(QStringLiteral("EndStream"));
    connect(end, &QAction::triggered, this, [this] { askEndStream({}); });
}



}  // namespace tandra
