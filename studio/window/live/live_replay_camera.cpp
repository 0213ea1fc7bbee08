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
#include "window/live/recording_text.h"
#include "window/live/replay_settings_dialog.h"
#include "window/main_window.h"
#include "window/notices/notice_center.h"

namespace tandra {
using namespace livecontrol;

// ---- Replay buffer ----

void LiveControl::toggleReplay(bool on) {
    if (replayWorking_) {
        bar_.setReplay(replayOn_, tr("Working…"), tr("Waiting for the replay buffer to answer"));
        return;
    }
    TandraRenderer* drawing = renderer();
    if (!drawing) {
        bar_.setReplay(false, {}, {});
        window_.showToast(
            tr("The replay buffer needs the GPU preview, which isn't available on this computer."),
            8000);
        return;
    }
    replayWorking_ = true;
    TandraCore* handle = core_.handle();
    if (!on) {
        bar_.setReplay(true, tr("Working…"), tr("Stopping the replay buffer"));
        offThread(
            this, handle, [drawing] { return answerOf(core_replay_stop(drawing)); },
            [this](const QJsonObject& reply) {
                replayWorking_ = false;
                lastAnswer_ = reply;
                replayOn_ = false;
                if (replayTimer_) {
                    replayTimer_->stop();
                }
                bar_.setReplay(false, {}, {});
                window_.showToast(tr("Replay buffer turned off in Studio"), 4000);
                emit replayChanged();
            });
        return;
    }
    QSettings settings;
    QJsonObject request = encoderOptions();
    request.insert(QStringLiteral("seconds"), settings.value(QStringLiteral("replay/seconds"), 30).toInt());
    request.insert(QStringLiteral("canvas"),
                   settings.value(QStringLiteral("replay/canvas"), QStringLiteral("main")).toString());
    const QString pattern = settings.value(QStringLiteral("replay/name_pattern")).toString();
    if (!pattern.isEmpty()) {
        request.insert(QStringLiteral("name"), QJsonObject{{"pattern", pattern}});
    }
    if (settings.contains(QStringLiteral("replay/max_mb"))) {
        request.insert(QStringLiteral("max_mb"), settings.value(QStringLiteral("replay/max_mb")).toInt());
    }
    bar_.setReplay(true, tr("Working…"), tr("Starting the replay buffer"));
    const QByteArray text = compact(request);
    offThread(
        this, handle,
        [drawing, handle, text] {
            return answerOf(core_replay_start(drawing, handle, text.constData()));
        },
        [this](const QJsonObject& reply) {
            replayWorking_ = false;
            lastAnswer_ = reply;
            if (!reply.value(QStringLiteral("ok")).toBool()) {
                replayOn_ = false;
                bar_.setReplay(false, {}, {});
                window_.showToast(tr("Couldn't start the replay buffer: %1")
                                      .arg(reply.value(QStringLiteral("error")).toString()),
                                  8000);
                emit replayChanged();
                return;
            }
            replayOn_ = true;
            window_.showToast(tr("Replay buffer turned on in Studio"), 4000);
            if (!replayTimer_) {
                replayTimer_ = new QTimer(this);
                replayTimer_->setInterval(kReplayPollMs);
                connect(replayTimer_, &QTimer::timeout, this, &LiveControl::refreshReplay);
            }
            replayTimer_->start();
            refreshReplay();
            emit replayChanged();
        });
}

void LiveControl::refreshReplay() {
    TandraRenderer* drawing = window_.mainPreview() ? renderer() : nullptr;
    if (!drawing || replayWorking_) {
        return;
    }
    const QJsonObject status = answerOf(core_replay_status(drawing));
    if (status.isEmpty()) {
        replayOn_ = false;
        if (replayTimer_) {
            replayTimer_->stop();
        }
        bar_.setReplay(false, {}, {});
        return;
    }
    const int seconds = status.value(QStringLiteral("seconds")).toInt();
    const QString rides = status.value(QStringLiteral("rides")).toString();
    const QString encode = rides == QLatin1String("recording") ? tr("the recording's encode")
                           : rides == QLatin1String("stream") ? tr("the stream's encode")
                                                              : tr("its own encode (a recording joins it)");
    const QString tooltip =
        tr("Keeps the last %1 s; holds %2 s (%3 MB) now, about %4 MB when full; rides on %5")
            .arg(seconds)
            .arg(status.value(QStringLiteral("buffered_seconds")).toDouble(), 0, 'f', 0)
            .arg(status.value(QStringLiteral("bytes")).toDouble() / 1'000'000, 0, 'f', 1)
            .arg(status.value(QStringLiteral("memory_estimate_bytes")).toDouble() / 1'000'000, 0, 'f', 0)
            .arg(encode);
    bar_.setReplay(true, tr("Replay %1 s").arg(seconds), tooltip);
}

void LiveControl::saveReplay() {
    TandraRenderer* drawing = renderer();
    if (!drawing) {
        return;
    }
    offThread(
        this, core_.handle(), [drawing] { return answerOf(core_save_replay(drawing, nullptr)); },
        [this](const QJsonObject& reply) {
            lastAnswer_ = reply;
            if (!reply.value(QStringLiteral("ok")).toBool()) {
                window_.showToast(tr("Couldn't save a replay: %1")
                                      .arg(reply.value(QStringLiteral("error")).toString()),
                                  8000);
                return;
            }
            const QString path = reply.value(QStringLiteral("path")).toString();
            QString files = QDir::toNativeSeparators(path);
            const QString vertical = reply.value(QStringLiteral("vertical_path")).toString();
            if (!vertical.isEmpty()) {
                files += QStringLiteral("; ") + QDir::toNativeSeparators(vertical);
            }
            window_.showToast(tr("Saved a %1 s replay: %2")
                                  .arg(reply.value(QStringLiteral("seconds")).toDouble(), 0, 'f', 1)
                                  .arg(files),
                              8000);
            center()->replaySaved(path);
            refreshReplay();
        });
}

void LiveControl::replaySettings() {
    ReplaySettingsDialog dialog(core_, renderer(), &window_);
    dialog.exec();
}

// ---- Virtual camera ----

void LiveControl::toggleCamera(bool on) {
    const QString scene = core_.readers().displayName(core_.readers().programScene());
    if (cameraWorking_) {
        bar_.setCamera(cameraOn_, scene);
        return;
    }
    TandraRenderer* drawing = on ? renderer() : nullptr;
    if (on && !drawing) {
        bar_.setCamera(false, {});
        window_.showToast(
            tr("The virtual camera needs the GPU preview, which isn't available on this computer."),
            8000);
        return;
    }
    cameraWorking_ = true;
    TandraCore* handle = core_.handle();
    offThread(
        this, handle,
        [on, handle, drawing] {
            if (!on) {
                return answerOf(core_vcam_stop(handle));
            }
            const QJsonObject ready = answerOf(core_vcam_ready());
            if (ready.contains(QStringLiteral("error"))) {
                return ready;
            }
            return answerOf(core_vcam_start(handle, drawing));
        },
        [this, on, scene](const QJsonObject& reply) {
            cameraWorking_ = false;
            lastAnswer_ = reply;
            if (on && !reply.value(QStringLiteral("ok")).toBool()) {
                cameraOn_ = false;
                bar_.setCamera(false, {});
                window_.showToast(tr("Couldn't start the virtual camera: %1")
                                      .arg(reply.value(QStringLiteral("error")).toString()),
                                  8000);
            } else {
                cameraOn_ = on;
                bar_.setCamera(on, scene);
            }
            emit cameraChanged();
        });
}

void LiveControl::watchCameraScene() {
    const QString folder = core_.folder();
    const QString scene = core_.readers().vcamScene();
    if (folder == lastCollectionFolder_ && !lastCameraScene_.isEmpty() && scene.isEmpty() &&
        core_.readers().scene(lastCameraScene_).isEmpty()) {
        window_.showToast(tr("“%1” was deleted, so the virtual camera sends what's on air now. "
                             "Undo brings both back.")
                              .arg(lastCameraSceneName_),
                          8000);
    }
    lastCameraScene_ = scene;
    lastCameraSceneName_ = scene.isEmpty() ? QString() : core_.readers().displayName(scene);
    lastCollectionFolder_ = folder;
}

}  // namespace tandra
