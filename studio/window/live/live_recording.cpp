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
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/core_string.h"
#include "diagnostics/quit_watchdog.h"
#include "diagnostics/shutdown.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "window/header_bar.h"
#include "window/live/destinations.h"
#include "window/live/encoder_options.h"
#include "window/live/recording_settings_dialog.h"
#include "window/live/recording_text.h"
#include "window/main_window.h"
#include "window/notices/notice_center.h"

namespace tandra {
using namespace livecontrol;

// ---- Recording ----

void LiveControl::record(bool on, const QString& canvas) {
    if (recordWorking_) {
        // The answer of the last press decides the button; this press changes nothing.
        bar_.setRecording(recording_, tr("Working…"), tr("Waiting for the recording to answer"));
        return;
    }
    if (on) {
        startRecording(canvas);
    } else {
        stopRecording();
    }
}

void LiveControl::startRecording(const QString& canvas) {
    TandraRenderer* drawing = renderer();
    if (!drawing) {
        bar_.setRecording(false, {}, {});
        recordError_ = tr("Recording needs the GPU preview, which isn't available on this computer.");
        window_.showToast(recordError_, 8000);
        emit recordingChanged();
        return;
    }
    QSettings settings;
    const QString folder = CoreClient::mediaFolder();
    QDir().mkpath(folder);
    const QString path = recordingtext::recordingPath(folder, QDateTime::currentDateTime());
    QJsonObject request = encoderOptions();
    request.insert(QStringLiteral("path"), path);
    request.insert(QStringLiteral("canvas"),
                   canvas.isEmpty()
                       ? settings.value(QStringLiteral("recording/canvas"), QStringLiteral("main"))
                             .toString()
                       : canvas);
    if (settings.value(QStringLiteral("recording/vod_track"), false).toBool()) {
        request.insert(QStringLiteral("vod_track"), true);
    }
    recordWorking_ = true;
    bar_.setRecording(true, tr("Working…"), tr("Starting the recording"));
    TandraCore* handle = core_.handle();
    const QByteArray text = compact(request);
    offThread(
        this, handle,
        [handle, drawing, text] {
            return answerOf(core_record_start(handle, drawing, text.constData()));
        },
        [this, path](const QJsonObject& reply) {
            recordWorking_ = false;
            lastAnswer_ = reply;
            if (!reply.value(QStringLiteral("ok")).toBool()) {
                bar_.setRecording(false, {}, {});
                recordError_ = tr("Couldn't start recording: %1")
                                   .arg(reply.value(QStringLiteral("error")).toString());
                window_.showToast(recordError_, 8000);
                emit recordingChanged();
                return;
            }
            recordError_.clear();
            recording_ = true;
            recordingPath_ = reply.value(QStringLiteral("path")).toString(path);
            recordingPaths_ = reply.value(QStringLiteral("paths")).toArray();
            QStringList shown;
            for (const QJsonValue& one : recordingPaths_) {
                shown.append(QDir::toNativeSeparators(one.toString()));
            }
            recordingPathsText_ = shown.isEmpty() ? QDir::toNativeSeparators(recordingPath_)
                                                  : shown.join(QStringLiteral("; "));
            center()->recordingStarted(recordingPath_);
            recordingStartedAt_ = QDateTime::currentMSecsSinceEpoch();
            recordingEncoder_ = reply.value(QStringLiteral("encoder")).toString();
            separateErrorsShown_.clear();
            encoderRestartsSeen_ = 0;
            recordLostTold_.clear();
            recordLateTold_ = false;
            if (!recordTimer_) {
                recordTimer_ = new QTimer(this);
                recordTimer_->setInterval(kRecordPollMs);
                connect(recordTimer_, &QTimer::timeout, this,
                        &LiveControl::updateRecordingStatus);
            }
            recordTimer_->start();
            updateRecordingStatus();
            emit recordingChanged();
        });
}

void LiveControl::stopRecording() {
    if (recordTimer_) {
        recordTimer_->stop();
    }
    if (!recording_) {
        bar_.setRecording(false, {}, {});
        return;
    }
    recordWorking_ = true;
    bar_.setRecording(true, tr("Working…"), tr("Finishing the recording"));
    TandraCore* handle = core_.handle();
    offThread(
        this, handle, [handle] { return answerOf(core_record_stop(handle)); },
        [this](const QJsonObject& reply) { recordingStopped(reply); });
}

void LiveControl::recordingStopped(const QJsonObject& reply) {
    recordWorking_ = false;
    recording_ = false;
    lastAnswer_ = reply;
    bar_.setRecording(false, {}, {});
    const QJsonValue error = reply.value(QStringLiteral("error"));
    if (!error.isNull() && !error.isUndefined() && !reply.contains(QStringLiteral("frames"))) {
        emit recordingChanged();
        return;
    }
    const double rate = recordingtext::frameRate(reply, core_.readers().mainCanvas());
    const qint64 recorded = recordingtext::seconds(recordingtext::stopFrames(reply), rate);
    const auto count = [&](const char* key) {
        return static_cast<qint64>(reply.value(QLatin1String(key)).toDouble());
    };
    qInfo().noquote() << QStringLiteral(
                             "recording: %1 s of video over %2 s, %3 dropped, %4 repeated, %5 "
                             "skipped, %6 frames")
                             .arg(recorded)
                             .arg((QDateTime::currentMSecsSinceEpoch() - recordingStartedAt_) / 1000)
                             .arg(count("dropped"))
                             .arg(count("repeated"))
                             .arg(count("skipped"))
                             .arg(count("frames"));
    window_.showToast(recordingtext::stopSummary(reply, recordingPathsText_, rate), 8000);
    if (error.toString().isEmpty()) {
        center()->recordingSaved(recordingPath_);
    }
    emit recordingChanged();
}

void LiveControl::pauseRecording(bool paused) {
    if (!recording_ || recordWorking_) {
        bar_.setRecordPaused(false);
        return;
    }
    const QJsonObject reply =
        answerOf(core_record_pause(core_.handle(), paused ? "on" : "off"));
    if (reply.contains(QStringLiteral("error"))) {
        window_.showToast(tr("Couldn't pause the recording: %1")
                              .arg(reply.value(QStringLiteral("error")).toString()),
                          6000);
    }
    updateRecordingStatus();
}

void LiveControl::updateRecordingStatus() {
    if (!recording_ || recordWorking_ || recordPolling_) {
        return;
    }
    // The core's answer waits on its encoders' locks: it is asked on the pool, one call at a
    // time, at most at the timer's pace.
    recordPolling_ = true;
    TandraCore* handle = core_.handle();
    offThread(
        this, handle, [handle] { return answerOf(core_record_status(handle)); },
        [this](const QJsonObject& status) {
            recordPolling_ = false;
            if (recording_ && !recordWorking_) {
                showRecordingStatus(status);
            }
        });
}

void LiveControl::showRecordingStatus(const QJsonObject& status) {
    if (status.isEmpty()) {
        return;
    }
    for (const QJsonValue& one : status.value(QStringLiteral("iso")).toArray()) {
        const QJsonObject iso = one.toObject();
        const QString source = iso.value(QStringLiteral("source")).toString();
        const QString error = iso.value(QStringLiteral("error")).toString();
        if (!error.isEmpty() && !separateErrorsShown_.contains(source)) {
            separateErrorsShown_.append(source);
            window_.showToast(tr("Couldn't record %1 separately: %2")
                                  .arg(iso.value(QStringLiteral("name")).toString(), error),
                              8000);
        }
    }
    if (!status.value(QStringLiteral("error")).toString().isEmpty()) {
        toggleRecording(false);
        return;
    }
    const double rate = recordingtext::frameRate(status, core_.readers().mainCanvas());
    const QString length = recordingtext::length(
        recordingtext::seconds(recordingtext::statusFrames(status), rate));
    const bool paused = status.value(QStringLiteral("paused")).toBool();
    const QString text = paused ? tr("PAUSED %1").arg(length) : tr("REC %1").arg(length);
    const qint64 restarts = static_cast<qint64>(status.value(QStringLiteral("encoder_restarts")).toDouble());
    if (restarts > encoderRestartsSeen_) {
        encoderRestartsSeen_ = restarts;
        window_.showToast(
            tr("The x264 encoder stopped and was restarted; the recording carries on. (%1)")
                .arg(status.value(QStringLiteral("encoder_note")).toString()),
            10000);
    }
    QString tooltip =
        paused ? tr("Paused: resume and the file carries on, with no gap. %1").arg(recordingPathsText_)
               : tr("Recording with %1 to %2")
                     .arg(recordingtext::encoderLabel(recordingEncoder_), recordingPathsText_);
    const qint64 lost = recordingtext::lostFrames(status);
    if (lost > 0) {
        tooltip += tr("\n%1 frames dropped so far").arg(lost);
    }
    // While the encoder can't keep up, the core's note says so: once as a toast, always here.
    const QString lostNote = status.value(QStringLiteral("lost_note")).toString();
    if (!lostNote.isEmpty()) {
        tooltip += QStringLiteral("\n") + lostNote;
        if (recordLostTold_.isEmpty()) {
            window_.showToast(lostNote, 10000);
        }
    }
    recordLostTold_ = lostNote;
    // A recording whose first picture was written long after the click says when it began: once
    // as a toast, always here.
    if (const std::optional<recordingtext::LateStart> late = recordingtext::lateStart(status)) {
        tooltip += tr("\nWriting since %1, %2 after Record").arg(late->at, late->after);
        if (!recordLateTold_) {
            recordLateTold_ = true;
            window_.showToast(tr("The recording began %1 after Record: its first picture was "
                                 "written at %2.")
                                  .arg(late->after, late->at),
                              10000);
        }
    }
    bar_.setRecording(true, text, tooltip);
    bar_.setRecordPaused(paused);
}

void LiveControl::recordingSettings() {
    RecordingSettingsDialog dialog(core_, &window_);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // A new folder is announced by the client as it is stored.
    const QString error = dialog.apply();
    window_.showToast(error.isEmpty() ? tr("Recording settings apply from the next recording.") : error,
                      error.isEmpty() ? 4000 : 8000);
}

}  // namespace tandra
