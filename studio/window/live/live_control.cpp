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

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/core_string.h"
#include "diagnostics/quit_watchdog.h"
#include "diagnostics/shutdown.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "window/header_bar.h"
#include "window/live/destinations.h"
#include "window/live/destinations_menu.h"
#include "window/live/encoder_options.h"
#include "window/live/session_watch.h"
#include "window/chrome/session_banner.h"
#include "window/live/recording_text.h"
#include "window/main_window.h"
#include "window/notices/notice_center.h"

namespace tandra {
using namespace livecontrol;

LiveControl::LiveControl(MainWindow& window, CoreClient& core, HeaderBar& bar)
    : QObject(&window), window_(window), core_(core), bar_(bar), account_(account::windowService()) {
    connect(&bar_, &HeaderBar::recordToggled, this, &LiveControl::toggleRecording);
    connect(&bar_, &HeaderBar::recordPauseToggled, this, &LiveControl::pauseRecording);
    connect(&bar_, &HeaderBar::recordingSettingsRequested, this, &LiveControl::recordingSettings);
    connect(&bar_, &HeaderBar::replayToggled, this, &LiveControl::toggleReplay);
    connect(&bar_, &HeaderBar::replaySaveRequested, this, &LiveControl::saveReplay);
    connect(&bar_, &HeaderBar::replaySettingsRequested, this, &LiveControl::replaySettings);
    connect(&bar_, &HeaderBar::cameraToggled, this, &LiveControl::toggleCamera);
    connect(&bar_, &HeaderBar::liveToggled, this, &LiveControl::toggleLive);
    connect(&bar_, &HeaderBar::destinationsClicked, this, &LiveControl::showDestinations);
    connect(&bar_, &HeaderBar::streamDelayRequested, this, &LiveControl::streamDelaySettings);
    destinationsMenu_ = new DestinationsMenu(window_, core_);
    connect(destinationsMenu_, &DestinationsMenu::destinationsChanged, this,
            &LiveControl::refreshDestinations);
    connect(destinationsMenu_, &DestinationsMenu::signOutRequested, this, &LiveControl::signOut);
    // After the menu has closed.
    connect(destinationsMenu_, &DestinationsMenu::connectRequested, this,
            &LiveControl::connectAccount, Qt::QueuedConnection);
    refreshDestinations();
    recoveryPath_ = liverecovery::filePath(window_.dataFolder());
    if (SessionBanner* banner = window_.signInBanner()) {
        sessionWatch_ = new SessionWatch(window_, *this, *banner,
                                         account_.available ? account_.status : SessionWatch::AccountState{});
    }
    QTimer::singleShot(0, this, &LiveControl::openAccount);
    installGoLiveProviders();
    connect(&core_, &CoreClient::changed, this, &LiveControl::refreshRecoveryOnAir);
    connect(&core_, &CoreClient::changed, this, &LiveControl::watchCameraScene);
    QTimer::singleShot(0, this, &LiveControl::checkRecoveryAtStart);
}

LiveControl::~LiveControl() = default;

TandraRenderer* LiveControl::renderer() const {
    return window_.renderer();
}

// ---- The quit ----

bool LiveControl::anythingOnAir() const {
    return starting_ || recording_ || recordWorking_ || replayOn_ || cameraOn_ ||
           (liveTimer_ && liveTimer_->isActive());
}

bool LiveControl::confirmQuit() {
    // An end the system asked for has nobody to answer: what is on air ends without a question.
    if (!shutdown::refusable()) {
        return true;
    }
    const bool live = starting_ || (liveTimer_ && liveTimer_->isActive()) || isLive();
    if (!live && !recording_ && !recordWorking_) {
        return true;
    }
    const QString text = live && recording_ ? tr("You're live and recording. Quit, and end the stream and the recording?")
                         : live             ? tr("You're live. Quit and end the stream?")
                                            : tr("You're recording. Quit and stop the recording?");
    QMessageBox box(QMessageBox::Question, tr("Quit Tandra Studio?"), text,
                    QMessageBox::NoButton, &window_);
    box.setObjectName(QStringLiteral("QuitWhileLive"));
    QPushButton* quit = box.addButton(tr("Quit"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == quit;
}

void LiveControl::stopForQuit(int boundMs) {
    // Whatever happens next, a crash from here on must not bring the stream back.
    shutdown::beginQuit();
    endLiveRecovery();
    TandraCore* handle = core_.handle();
    TandraRenderer* drawing = window_.mainPreview() ? window_.mainPreview()->renderer() : nullptr;
    // A start or stop in flight finishes first.
    waitForCoreJobs(handle);
    const bool live = isLive();
    const bool recording = recording_;
    const bool replay = replayOn_ && drawing;
    const bool camera = cameraOn_;
    if (!live && !recording && !replay && !camera) {
        return;
    }
    if (liveTimer_) {
        liveTimer_->stop();
    }
    if (recordTimer_) {
        recordTimer_->stop();
    }
    if (replayTimer_) {
        replayTimer_->stop();
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Registered under the handle: past the bound the quit goes on, and the window's end and the
    // core's close wait for these stops instead of pulling the renderer and the handle from under
    // them (the quit's watchdog ends a stop that hangs).
    onOwnThread(handle, "tandra-quit-stop", [=] {
        if (live) {
            shutdown::step(QStringLiteral("ending the stream"));
            // A quit doesn't wait for a stream delay to play out.
            const QJsonObject reply = answerOf(core_live_stop_now(handle));
            if (reply.contains(QStringLiteral("error"))) {
                qWarning().noquote() << "go live: ending for the quit:"
                                     << reply.value(QStringLiteral("error")).toString();
            } else {
                qInfo().noquote() << QStringLiteral("go live: ended for the quit (%1 destination(s))")
                                         .arg(reply.value(QStringLiteral("canvases")).toArray().size());
            }
        }
        if (recording) {
            shutdown::step(QStringLiteral("stopping the recording"));
            answerOf(core_record_stop(handle));
        }
        if (replay) {
            shutdown::step(QStringLiteral("stopping the replay buffer"));
            answerOf(core_replay_stop(drawing));
        }
        if (camera) {
            shutdown::step(QStringLiteral("stopping the virtual camera"));
            answerOf(core_vcam_stop(handle));
        }
        if (live && core_live_end_notices_pending() > 0) {
            shutdown::step(QStringLiteral("telling the platforms the stream ended"));
            if (core_live_end_notices_wait(kEndNoticesWaitMs) > 0) {
                qWarning().noquote()
                    << "go live: the end of the stream wasn't answered in 3 s; quitting anyway "
                       "(the platform notices by itself)";
            }
        }
        done->set_value();
    });
    if (finished.wait_for(std::chrono::milliseconds(boundMs)) != std::future_status::ready) {
        qWarning().noquote() << QStringLiteral(
                                    "shutdown: the outputs didn't stop in %1 ms; quitting anyway")
                                    .arg(boundMs);
    }
    recording_ = false;
    replayOn_ = false;
    cameraOn_ = false;
    bar_.setRecording(false, {}, {});
    bar_.setReplay(false, {}, {});
    bar_.setCamera(false, {});
    bar_.setLive(false, {}, {}, false);
}

}  // namespace tandra
