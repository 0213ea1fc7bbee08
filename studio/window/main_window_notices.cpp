// What the main window tells the desktop notices, and the banner of a capture that can't keep up.

#include <QJsonArray>
#include <QTime>
#include <QTimer>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "window/chrome/session_banner.h"
#include "window/live/gpu_notice.h"
#include "window/main_window.h"
#include "window/notices/notice_center.h"
#include "window/notices/notice_window.h"
#include "window/status/status_line.h"

namespace tandra {
namespace {

// Whether each audio input of the collection is muted, by source id.
QHash<QString, bool> audioInputMutes(const StateReaders& state) {
    QHash<QString, bool> mutes;
    for (const QJsonValue& value : state.collection().value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        if (source.value("type_id").toString() == QLatin1String("tandra.audio_input")) {
            mutes.insert(source.value("id").toString(),
                         source.value("audio").toObject().value("muted").toBool());
        }
    }
    return mutes;
}

}  // namespace

void MainWindow::watchForNotices() {
    notices::install(this);
    noticedFolder_ = core_.folder();
    noticedProgram_ = core_.readers().programScene();
    noticedMutes_ = audioInputMutes(core_.readers());
    connect(&core_, &CoreClient::changed, this, [this] {
        const QString folder = core_.folder();
        const QString program = core_.readers().programScene();
        // A collection opened is no scene change.
        const bool sameCollection = folder == noticedFolder_;
        const bool changedScene = program != noticedProgram_ && !program.isEmpty();
        noticedFolder_ = folder;
        noticedProgram_ = program;
        if (sameCollection && changedScene && notices::Center::instance()->settings().enabled) {
            notices::Center::instance()->sceneChanged(core_.readers().displayName(program));
        }
        const QHash<QString, bool> mutes = audioInputMutes(core_.readers());
        if (sameCollection) {
            for (auto it = mutes.constBegin(); it != mutes.constEnd(); ++it) {
                const auto before = noticedMutes_.constFind(it.key());
                if (before != noticedMutes_.constEnd() && before.value() != it.value()) {
                    notices::Center::instance()->micChanged(core_.readers().displayName(it.key()),
                                                            it.value());
                }
            }
        }
        noticedMutes_ = mutes;
    });

    // The captures on the program, read once a second from the preview's renderer while it has
    // one (the watch starts no GPU). The clock statistics wait for the clock thread, so they are
    // read off the GUI thread; this window waits for the job before the renderer goes.
    auto* captureTimer = new QTimer(this);
    captureTimer->setInterval(1000);
    connect(captureTimer, &QTimer::timeout, this, [this] {
        TandraRenderer* renderer = mainPreview_ ? mainPreview_->renderer() : nullptr;
        if (!renderer || readingCaptures_) {
            return;
        }
        readingCaptures_ = true;
        offThread(
            this, core_.handle(),
            [renderer] {
                const QJsonObject stats = parseObject(takeCoreString(core_renderer_stats(renderer)));
                return QJsonObject{{"captures", stats.value("captures")}, {"render", stats.value("render")}};
            },
            [this](const QJsonObject& read) {
                readingCaptures_ = false;
                showCaptureNotice(read.value("captures").toObject());
                showRendererHealth(read.value("render").toObject());
            });
    });
    captureTimer->start();
}

void MainWindow::showCaptureNotice(const QJsonObject& captures) {
    const statusline::CaptureNotice notice = statusline::captureNotice(captures);
    if (notice.seq == 0) {
        captureBanner_->hide();
    } else if (notice.seq != shownCaptureNotice_) {
        captureBanner_->showMessage(notice.title, notice.detail);
    }
    notices::Center::instance()->captureNotice(notice.seq, notice.title, notice.brief);
    shownCaptureNotice_ = notice.seq;
}

void MainWindow::showRendererHealth(const QJsonObject& render) {
    const QString key = gpunotice::key(render);
    if (key == shownRendererHealth_) {
        return;
    }
    shownRendererHealth_ = key;
    const gpunotice::Lines lines =
        gpunotice::lines(render, QTime::currentTime().toString(QStringLiteral("h:mm AP")));
    if (lines.title.isEmpty()) {
        rendererBanner_->hide();
    } else {
        rendererBanner_->showMessage(lines.title, lines.detail);
    }
}

}  // namespace tandra
